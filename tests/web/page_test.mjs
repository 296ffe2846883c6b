// gav.html as a visitor uses it: opened from file:// in Debian's chromium
// (headless), driven with keys, read back from the canvas, the console text
// and the print tray, and compared with what gavtool makes of the same
// pictures (the expected full view and window, the mode-1 stream).
//
//   node page_test.mjs PAGE GAVTOOL SAMPLES GAV
//
// GAV is the Linux gav of the same build. Exits 77 (skipped) when the page,
// gavtool, gav or chromium is missing.
import { test as nodeTest, after, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { deflateSync } from "node:zlib";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";

const kChromium = "/usr/bin/chromium";
// A case that hangs fails on its own instead of holding the whole run.
const test = (name, body) => nodeTest(name, { timeout: 60000 }, body);
const kSkipped = 77;
const [pagePath, gavtool, samples, linuxGav] = process.argv.slice(2);
for (const [what, path] of [["gav.html", pagePath], ["gavtool", gavtool], ["gav", linuxGav],
                            ["chromium", kChromium]]) {
  if (!path || !existsSync(path)) {
    console.log(`skipped: ${what} not found (${path ?? "no path given"})`);
    process.exit(kSkipped);
  }
}
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  console.log("skipped: playwright-core not installed (npm ci in tests/web)");
  process.exit(kSkipped);
}

const work = mkdtempSync(join(tmpdir(), "gav-web-"));
const pageUrl = pathToFileURL(pagePath).href;
let browser;

before(async () => {
  browser = await chromium.launch({
    executablePath: kChromium,
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update",
           "--disable-sync", "--no-first-run"],
  });
});
after(async () => { await browser?.close(); });

function Gavtool(...words) { execFileSync(gavtool, words, { stdio: ["ignore", "ignore", "inherit"] }); }

// gavtool's export of a sample in a view ("full" or "window:X,Y") as a PNG of
// the page's dots, one dot a pixel.
function ExportedView(picture, view) {
  const output = join(work, `${picture}-${view.replace(/[:,]/g, "-")}.png`);
  if (!existsSync(output)) Gavtool("export", "--view", view, "--square-dots", join(samples, picture), output);
  return output;
}

// The greys of a PNG (or of the image at a URL of the page), decoded by the
// browser into a canvas of its size: the red of each pixel.
async function ImageGreys(page, source) {
  return page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const greys = [];
    let coloured = 0;
    for (let at = 0; at < rgba.length; at += 4) {
      if (rgba[at] !== rgba[at + 1] || rgba[at] !== rgba[at + 2] || rgba[at + 3] !== 255) coloured += 1;
      greys.push(rgba[at]);
    }
    return { width: canvas.width, height: canvas.height, greys, coloured };
  }, source);
}

// The lit dots of a PNG that gavtool exported, as one byte (0 or 1) a dot,
// decoded by the browser into a canvas of the same size.
async function ExpectedDots(page, pngPath) {
  const url = "data:image/png;base64," + readFileSync(pngPath).toString("base64");
  const { width, height, greys } = await ImageGreys(page, url);
  return { width, height, dots: greys.map((grey) => (grey > 127 ? 1 : 0)).join("") };
}

// The monitor's backing store as the same dots; every pixel must be pure
// black or pure white.
async function MonitorDots(page) {
  return page.evaluate(() => {
    const monitor = document.getElementById("monitor");
    const rgba = monitor.getContext("2d").getImageData(0, 0, monitor.width, monitor.height).data;
    const dots = [];
    let impure = 0;
    for (let at = 0; at < rgba.length; at += 4) {
      const lit = rgba[at] === 255 && rgba[at + 1] === 255 && rgba[at + 2] === 255;
      const dark = rgba[at] === 0 && rgba[at + 1] === 0 && rgba[at + 2] === 0;
      if (!lit && !dark) impure += 1;
      dots.push(lit ? 1 : 0);
    }
    return { width: monitor.width, height: monitor.height, dots: dots.join(""), impure };
  });
}

async function Open(query = "") {
  const page = await browser.newPage();
  await page.goto(pageUrl + query);
  return page;
}

const Frames = (page) => page.$eval("#monitor", (m) => Number(m.dataset.frames));
async function AwaitFrames(page, count) {
  await page.waitForFunction((n) => Number(document.getElementById("monitor").dataset.frames) >= n,
                             count);
}
async function AwaitExit(page) {
  await page.waitForFunction(() => document.getElementById("monitor").dataset.exitCode !== undefined);
  return page.$eval("#monitor", (m) => Number(m.dataset.exitCode));
}
const ConsoleText = (page) => page.$eval("#console-text", (pre) => pre.textContent);

test("the page without a query shows the full view of CHART.PIC", async () => {
  const expected = ExportedView("CHART.PIC", "full");
  const page = await Open();
  await AwaitFrames(page, 1);
  assert.equal(await page.$eval("#monitor", (m) => m.dataset.mode), "graphics");
  const shown = await MonitorDots(page);
  const want = await ExpectedDots(page, expected);
  assert.equal(shown.impure, 0);
  assert.deepEqual([shown.width, shown.height], [720, 348]);
  assert.deepEqual([want.width, want.height], [720, 348]);
  assert.ok(shown.dots === want.dots, "the canvas differs from gavtool's full view");
  await page.close();
});

test("5 shows the centre window, Del the full view again, Esc then Q ends with 0", async () => {
  const window = ExportedView("CHART.PIC", "window:30,29");
  const full = ExportedView("CHART.PIC", "full");
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.keyboard.press("5");
  await AwaitFrames(page, 2);
  const centre = await MonitorDots(page);
  assert.ok(centre.dots === (await ExpectedDots(page, window)).dots,
            "the canvas after 5 differs from gavtool's centre window");
  await page.keyboard.press("Delete");
  await AwaitFrames(page, 3);
  assert.ok((await MonitorDots(page)).dots === (await ExpectedDots(page, full)).dots,
            "the canvas after Del differs from the full view");
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "text");
  await page.keyboard.press("q");
  assert.equal(await AwaitExit(page), 0);
  assert.match(await page.$eval("#run-state", (p) => p.textContent), /Exit code 0: gav ended normally/);
  assert.doesNotMatch(await ConsoleText(page), /Remember/, "more than one viewing key: no closing hint");
  await page.close();
});

test("Esc as the only viewing key, then Q: the closing hint ends the run", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "text");
  await page.keyboard.press("q");
  assert.equal(await AwaitExit(page), 0);
  const rows = (await ConsoleText(page)).split("\n");
  assert.equal(rows.length, 25);
  assert.ok(rows.includes("Remember !   You can get help, if you just type GAV at DOS prompt."),
            "the closing hint is a row of the console text");
  await page.close();
});

test("?open=SCENE.PIC starts gav SCENE.PIC", async () => {
  const page = await Open("?open=SCENE.PIC");
  await AwaitFrames(page, 1);
  assert.ok((await MonitorDots(page)).dots === (await ExpectedDots(page, ExportedView("SCENE.PIC", "full"))).dots,
            "the canvas differs from gavtool's full view of SCENE.PIC");
  assert.equal(await page.title(), "gav SCENE.PIC");
  await page.close();
});

// The Linux gav's console text for an argument, without a terminal or a
// window (GAV_DISPLAY=none): its console is then standard error, one line a
// screen row.
function LinuxConsoleLines(argument) {
  const result = spawnSync("setsid", ["-w", linuxGav, argument], {
    stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, GAV_DISPLAY: "none" }, timeout: 20000,
  });
  const text = result.stdout.toString() + result.stderr.toString();
  return text.split("\n").map((line) => line.replace(/ +$/, "")).join("\n").replace(/\n+$/, "");
}

// A blank argument is none (the help text); an option writes its text: both
// as the Linux gav writes them.
for (const query of [{ name: "?open=%20", argument: " " }, { name: "?open=--help", argument: "--help" }]) {
  test(`${query.name} writes what the Linux gav writes and ends with 0`, async () => {
    const page = await Open(query.name);
    assert.equal(await AwaitExit(page), 0);
    const shown = (await ConsoleText(page)).replace(/\n+$/, "");
    assert.equal(shown, LinuxConsoleLines(query.argument));
    await page.close();
  });
}

test("?open= starts nothing until a file is picked", async () => {
  const page = await Open("?open=");
  await page.waitForFunction(() => document.getElementById("run-state").textContent.startsWith("Pick"));
  await page.waitForTimeout(300);
  assert.equal(await Frames(page), 0);
  assert.equal(await page.$eval("#monitor", (m) => m.dataset.exitCode), undefined);
  await page.close();
});

// Drops a file on the page as a visitor drags one from the desktop.
async function DropFile(page, name, bytes) {
  await page.evaluate(async ([fileName, base64]) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    document.body.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, [name, Buffer.from(bytes).toString("base64")]);
  await page.waitForFunction((path) => FS.analyzePath(path).exists, "/gav/" + name);
}

test("the file menu lists the page's folder, a dropped picture with the samples, and opens the one typed", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  await DropFile(page, "DROPPED.PIC", readFileSync(join(samples, "SCENE.PIC")));
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "text");
  assert.deepEqual(await page.$eval("#monitor", (m) => [m.width, m.height]), [720, 350]);
  await page.keyboard.press("d");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("console-text").textContent.includes("DROPPED.PIC"));
  const listing = await ConsoleText(page);
  for (const name of ["CHART.PIC", "RAMP.PIC", "SCENE.PIC", "DROPPED.PIC"]) assert.match(listing, new RegExp(name));
  assert.doesNotMatch(listing, /HERC\.BGI/);
  await page.keyboard.type("dropped.pic");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "graphics");
  await AwaitFrames(page, 2);
  assert.ok((await MonitorDots(page)).dots === (await ExpectedDots(page, ExportedView("SCENE.PIC", "full"))).dots,
            "the dropped picture is shown");
  await page.close();
});

// From the viewing: Esc, then A (Another file), then each key's character as
// a keydown of that key alone, as a keyboard of another layout sends it.
async function TypeAnotherFile(page, keys) {
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "text");
  await page.keyboard.press("a");
  for (const key of keys) {
    await page.evaluate((k) => document.dispatchEvent(new KeyboardEvent("keydown", { key: k })), key);
  }
}

test("a typed character outside ASCII reaches the line input as its UTF-8 bytes", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  // Found only if the typed name's bytes are the UTF-8 of the file's name.
  await DropFile(page, "é画.PIC", readFileSync(join(samples, "RAMP.PIC")));
  await TypeAnotherFile(page, ["é", "画"]);
  // The text mode shows a character as its code page 437 glyph, "?" where the page lacks one.
  await page.waitForFunction(() => document.getElementById("console-text").textContent.includes("é?"));
  await page.keyboard.type(".PIC");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "graphics");
  await AwaitFrames(page, 2);
  assert.ok((await MonitorDots(page)).dots === (await ExpectedDots(page, ExportedView("RAMP.PIC", "full"))).dots,
            "the picture named with the typed characters is shown");
  await page.close();
});

test("the rerun button runs gav again once it has ended", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.keyboard.press("Control+KeyC");
  assert.equal(await AwaitExit(page), 255);
  assert.match(await page.$eval("#run-state", (p) => p.textContent), /Exit code 255: broken off with Ctrl\+C/);
  await page.click("#rerun");
  await AwaitFrames(page, 2);
  assert.equal(await page.$eval("#monitor", (m) => m.dataset.exitCode), undefined);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "text");
  await page.keyboard.press("q");
  assert.equal(await AwaitExit(page), 0);
  await page.close();
});

// A keydown as the browser sends it, dispatched on the document; true when
// the page took the key from the browser.
function SendKey(page, init) {
  return page.evaluate((fields) => {
    const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...fields });
    document.dispatchEvent(event);
    return event.defaultPrevented;
  }, init);
}

// The navigation keys of the pad with NumLock off, the grey ones and the pad's
// digits with NumLock on, each with the window it shows (shell/viewing_keys.h).
const kWindowKeys = [
  { name: "pad 7 with NumLock on", key: { key: "7", code: "Numpad7" }, view: "window:0,0" },
  { name: "pad 9 with NumLock off", key: { key: "PageUp", code: "Numpad9" }, view: "window:60,0" },
  { name: "pad 4 with NumLock off", key: { key: "ArrowLeft", code: "Numpad4" }, view: "window:0,29" },
  { name: "grey Right", key: { key: "ArrowRight", code: "ArrowRight" }, view: "window:60,29" },
  { name: "grey End", key: { key: "End", code: "End" }, view: "window:0,58" },
  { name: "pad 2 with NumLock off", key: { key: "ArrowDown", code: "Numpad2" }, view: "window:30,58" },
  { name: "pad 3 with NumLock on", key: { key: "3", code: "Numpad3" }, view: "window:60,58" },
];
for (const row of kWindowKeys) {
  test(`${row.name} shows ${row.view}`, async () => {
    const page = await Open();
    await AwaitFrames(page, 1);
    assert.equal(await SendKey(page, row.key), true, "the page takes the key");
    await AwaitFrames(page, 2);
    assert.ok((await MonitorDots(page)).dots ===
              (await ExpectedDots(page, ExportedView("CHART.PIC", row.view))).dots,
              `the canvas differs from gavtool's ${row.view}`);
    await page.close();
  });
}

test("keys faster than gav takes them are kept, in order", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.evaluate(() => {
    for (const key of ["7", "9", "1", "3"]) document.dispatchEvent(new KeyboardEvent("keydown", { key }));
  });
  await AwaitFrames(page, 5);
  assert.ok((await MonitorDots(page)).dots ===
            (await ExpectedDots(page, ExportedView("CHART.PIC", "window:60,58"))).dots,
            "the last key's window is shown");
  await page.waitForTimeout(200);
  assert.equal(await Frames(page), 5, "one frame a key");
  await page.close();
});

test("a modifier or a key gav does not read is no key and stays the browser's", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  const kNoKeys = [
    { key: "Shift", code: "ShiftLeft", shiftKey: true }, { key: "Control", code: "ControlLeft", ctrlKey: true },
    { key: "Alt", code: "AltLeft", altKey: true }, { key: "Meta", code: "MetaLeft", metaKey: true },
    { key: "NumLock", code: "NumLock" }, { key: "CapsLock", code: "CapsLock" }, { key: "F12", code: "F12" },
  ];
  for (const key of kNoKeys) assert.equal(await SendKey(page, key), false, `${key.key} stays the browser's`);
  // Any key byte makes the viewing loop present a frame; 5 is the first.
  await page.keyboard.press("5");
  await AwaitFrames(page, 2);
  await page.waitForTimeout(200);
  assert.equal(await Frames(page), 2);
  await page.close();
});

test("keys the browser would act on are taken from it", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  const kTaken = [
    { key: "F3", code: "F3" }, { key: "F10", code: "F10" }, { key: "Backspace", code: "Backspace" },
    { key: "l", code: "KeyL", ctrlKey: true }, { key: "Tab", code: "Tab" }, { key: "/", code: "Slash" },
    { key: "x", code: "KeyX", altKey: true }, { key: "@", code: "KeyQ", ctrlKey: true, altKey: true },
  ];
  for (const key of kTaken) assert.equal(await SendKey(page, key), true, `${key.key} is taken`);
  await page.close();
});

test("Ctrl+C is the break: the run ends with 255", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.keyboard.press("Control+KeyC");
  assert.equal(await AwaitExit(page), 255);
  await page.close();
});

test("F1 gives a print job whose bytes are gavtool's mode-1 stream", async () => {
  const expected = join(work, "chart-mode1.prn");
  Gavtool("print", "--mode", "1", "-o", expected, join(samples, "CHART.PIC"));
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.keyboard.press("F1");
  await page.waitForSelector("a.print-job");
  const job = await page.$eval("a.print-job", async (link) => ({
    name: link.download,
    href: link.href,
    bytes: Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())),
  }));
  assert.equal(job.name, "gav-print-1.prn");
  assert.match(job.href, /^blob:/);
  assert.ok(Buffer.from(job.bytes).equals(readFileSync(expected)), "the job differs from gavtool print");
  await page.close();
});

test("each print job has a preview: the page gavtool preview --dpi 72 draws of its stream", async () => {
  const page = await Open();
  await AwaitFrames(page, 1);
  await page.keyboard.press("F1");
  await page.waitForSelector("a.print-job");
  await page.waitForFunction(() => {
    const image = document.querySelector("img.print-preview");
    return image && image.src.startsWith("blob:") && image.complete && image.naturalWidth > 0;
  });
  const job = await page.$eval("a.print-job", async (link) =>
    Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())));
  const stream = join(work, "tray-job.prn");
  writeFileSync(stream, Buffer.from(job));
  const expectedPng = join(work, "tray-job-72.png");
  Gavtool("preview", "--dpi", "72", stream, expectedPng);
  const source = await page.$eval("img.print-preview", (image) => image.src);
  assert.equal(await page.$eval("a.print-preview-link", (link) => link.href), source,
               "the link opens the preview's own image");
  const shown = await ImageGreys(page, source);
  const expected = await ImageGreys(page, "data:image/png;base64," + readFileSync(expectedPng).toString("base64"));
  // A letter sheet at 72 dots an inch.
  assert.deepEqual([shown.width, shown.height], [612, 792]);
  assert.equal(shown.coloured, 0, "every pixel is an opaque grey");
  // The top left corner lies in the margin: bare paper.
  assert.equal(shown.greys[0], 255);
  // Ink lies only where the head prints: from the left margin, 1/4 inch
  // (18 pixels) in, across 8 inches (576 pixels).
  let leftmost = shown.width;
  let rightmost = -1;
  shown.greys.forEach((grey, at) => {
    if (grey === 255) return;
    leftmost = Math.min(leftmost, at % shown.width);
    rightmost = Math.max(rightmost, at % shown.width);
  });
  assert.ok(rightmost >= 0, "the preview has ink");
  assert.ok(leftmost >= 18 && rightmost < 18 + 576, `ink from x ${leftmost} to ${rightmost}`);
  const differing = shown.greys.findIndex((grey, at) => grey !== expected.greys[at]);
  assert.equal(differing, -1, `pixel ${differing} differs from gavtool preview`);
  await page.close();
});

// An image the page's own canvas encodes (so the browser surely decodes
// it): width x height pixels of a colour, or a grey, gradient.
async function CanvasImage(page, type, width, height, grey) {
  return Buffer.from(await page.evaluate(async ([kind, w, h, onlyGrey]) => {
    const canvas = document.createElement("canvas");
    canvas.width = w;
    canvas.height = h;
    const context = canvas.getContext("2d");
    const pixels = context.createImageData(w, h);
    for (let y = 0; y < h; y += 1) {
      for (let x = 0; x < w; x += 1) {
        const red = (x * 255 / (w - 1)) | 0;
        const colour = onlyGrey ? [red, red, red] : [red, (y * 255 / (h - 1)) | 0, (x * y) % 256];
        pixels.data.set([...colour, 255], (y * w + x) * 4);
      }
    }
    context.putImageData(pixels, 0, 0);
    const blob = await new Promise((done) => canvas.toBlob(done, kind, 0.9));
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  }, [type, width, height, grey]));
}

const FolderFile = (page, name) =>
  page.evaluate((path) => (FS.analyzePath(path).exists ? Array.from(FS.readFile(path)) : null),
                "/gav/" + name);

for (const [name, type, grey, picture] of [["colour.png", "image/png", false, "COLOUR.PIC"],
                                           ["grey.jpg", "image/jpeg", true, "GREY.PIC"]]) {
  test(`a picked ${name} becomes ${picture}, the bytes gavtool import makes of it`, async () => {
    const page = await Open("?open=");
    const image = await CanvasImage(page, type, 300, 200, grey);
    const imagePath = join(work, name);
    writeFileSync(imagePath, image);
    const expected = join(work, "expected-" + picture);
    Gavtool("import", imagePath, expected);
    await page.setInputFiles("#open-files", imagePath);
    await AwaitFrames(page, 1);
    assert.match(await page.$eval("#run-state", (state) => state.textContent), new RegExp("gav " + picture));
    const bytes = await FolderFile(page, picture);
    assert.ok(bytes !== null, `${picture} is not in the folder`);
    assert.ok(Buffer.from(bytes).equals(readFileSync(expected)), `${picture} differs from gavtool import`);
    await page.close();
  });
}

test("a picked export of CHART.PIC gives back CHART.PIC itself", async () => {
  const exported = join(work, "chart-export.png");
  Gavtool("export", join(samples, "CHART.PIC"), exported);
  const page = await Open("?open=");
  await page.setInputFiles("#open-files", exported);
  await AwaitFrames(page, 1);
  const bytes = await FolderFile(page, "CHART-EXPORT.PIC");
  assert.ok(bytes !== null && Buffer.from(bytes).equals(readFileSync(join(samples, "CHART.PIC"))),
            "the picture differs from CHART.PIC");
  await page.close();
});

// A PNG of width x height one-bit grey pixels, all black: small however large.
function BlackPng(width, height) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (kind, data) => {
    const body = Buffer.concat([Buffer.from(kind, "latin1"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([1, 0, 0, 0, 0], 8);  // one bit of grey, no interlace
  const row = Buffer.alloc(1 + Math.ceil(width / 8));
  const rows = Buffer.alloc(row.length * height);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk("IHDR", header), chunk("IDAT", deflateSync(rows, { level: 9 })),
                        chunk("IEND", Buffer.alloc(0))]);
}

test("a 20000 x 20000 image is refused with a message beside the monitor", async () => {
  const imagePath = join(work, "huge.png");
  writeFileSync(imagePath, BlackPng(20000, 20000));
  const page = await Open("?open=");
  await page.setInputFiles("#open-files", imagePath);
  await page.waitForFunction(() => document.getElementById("page-message").textContent !== "");
  assert.equal(await page.$eval("#page-message", (message) => message.textContent),
               "huge.png: the image is 20000 x 20000 pixels, too large to import");
  assert.equal(await FolderFile(page, "HUGE.PIC"), null);
  assert.equal(await page.$eval("#monitor", (m) => m.dataset.exitCode), undefined, "no run started");
  await page.close();
});

test("F10 during a hard copy ends it: the stream's first band, then its closing line spacing", async () => {
  const expected = join(work, "chart-mode1.prn");
  if (!existsSync(expected)) Gavtool("print", "--mode", "1", "-o", expected, join(samples, "CHART.PIC"));
  const whole = readFileSync(expected);
  const page = await Open();
  await AwaitFrames(page, 1);
  // Both keys are in the queue before the copy starts: its first abort test finds F10.
  await page.evaluate(() => {
    for (const key of ["F1", "F10"]) document.dispatchEvent(new KeyboardEvent("keydown", { key, code: key }));
  });
  await page.waitForSelector("a.print-job");
  const bytes = await page.$eval("a.print-job", async (link) =>
    Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())));
  assert.ok(bytes.length > 0 && bytes.length < whole.length,
            `the job has ${bytes.length} of the stream's ${whole.length} bytes`);
  // The copy stops after the band at whose end F10 is found, and still sets
  // the line spacing back (the stream's last two bytes).
  const job = Buffer.from(bytes);
  const closing = whole.subarray(whole.length - 2);
  assert.ok(job.subarray(0, job.length - 2).equals(whole.subarray(0, job.length - 2)),
            "the job begins as the whole stream does");
  assert.ok(job.subarray(job.length - 2).equals(closing), "the job ends as the whole stream does");
  assert.deepEqual([...job.subarray(job.length - 4, job.length - 2)], [0x0d, 0x0a], "a band ends before the closing");
  await page.close();
});

test("?printer=none: F1 gives no print job", async () => {
  const page = await Open("?printer=none");
  await AwaitFrames(page, 1);
  await page.keyboard.press("F1");
  // The readiness test's alert takes its time; a frame after it shows that F1 is done.
  await page.keyboard.press("5");
  await AwaitFrames(page, 2);
  assert.equal(await page.$$eval("a.print-job", (links) => links.length), 0);
  await page.close();
});

test("?printer=none: F1 sounds the two 1500 Hz pulses through Web Audio and takes their 150 ms", async () => {
  const page = await browser.newPage();
  // Every square wave the page starts, as the visitor's speakers get it.
  await page.addInitScript(() => {
    globalThis.tonesStarted = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...when) {
      globalThis.tonesStarted.push({ type: this.type, hertz: this.frequency.value, at: performance.now() });
      return start.apply(this, when);
    };
  });
  await page.goto(pageUrl + "?printer=none");
  await AwaitFrames(page, 1);
  await page.keyboard.press("F1");
  const pressed = await page.evaluate(() => performance.now());
  await page.keyboard.press("5");
  await AwaitFrames(page, 2);
  const framed = await page.evaluate(() => performance.now());
  const tones = await page.evaluate(() => globalThis.tonesStarted);
  assert.deepEqual(tones.map((t) => [t.type, t.hertz]), [["square", 1500], ["square", 1500]]);
  assert.ok(tones[1].at - tones[0].at >= 95, `the second pulse starts ${tones[1].at - tones[0].at} ms after the first`);
  assert.ok(framed - pressed >= 145, `the next frame comes ${framed - pressed} ms after F1`);
  await page.close();
});

// The text mode's glyphs as the build generated them (tools/make_text_font.cpp
// writes text_font_table.cpp beside gavtool's folder): 256 glyphs of 14 rows,
// bit 7 the leftmost dot.
function GeneratedGlyphs() {
  const source = readFileSync(join(dirname(dirname(gavtool)), "text_font_table.cpp"), "utf8");
  const glyphs = [...source.matchAll(/\{\{([^}]*)\}\},\s*\/\/ ([0-9A-F]{2})h/g)]
    .map((match) => match[1].split(",").map((byte) => parseInt(byte, 16)));
  assert.equal(glyphs.length, 256);
  return glyphs;
}

// A cell's 14 dot rows of 9 dots, as "0"/"1" strings: a printable ASCII
// glyph in the first eight, the ninth dark.
function ExpectedCell(glyphs, character) {
  return glyphs[character.charCodeAt(0)].map((row) => row.toString(2).padStart(8, "0") + "0");
}
function ShownCell(shown, row, column) {
  const rows = [];
  for (let line = 0; line < 14; ++line) {
    const at = (row * 14 + line) * shown.width + column * 9;
    rows.push(shown.dots.slice(at, at + 9));
  }
  return rows;
}
const kCursorRows = ["111111111", "111111111"];

// Text mode is drawn once an animation frame: two frames later the canvas holds the last screen.
const AwaitDrawn = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// Every cell of the console text that holds a printable ASCII character (or
// nothing: a blank) against the generated glyph; the cursor's cell may have
// its underline on. Returns the cells compared and the cursor's cell, if lit.
function CompareTextScreen(shown, rows, glyphs) {
  let compared = 0;
  let cursor = null;
  for (let row = 0; row < 25; ++row) {
    const characters = [...(rows[row] ?? "")];
    for (let column = 0; column < 80; ++column) {
      const character = characters[column] ?? " ";
      if (!/^[\x20-\x7E]$/.test(character)) continue;
      const want = ExpectedCell(glyphs, character);
      const got = ShownCell(shown, row, column);
      compared += 1;
      if (got.join() === want.join()) continue;
      assert.equal(cursor, null, `cell ${row},${column} ("${character}") differs, after the cursor at ${cursor}`);
      assert.deepEqual(got.slice(0, 12), want.slice(0, 12), `cell ${row},${column} ("${character}")`);
      assert.deepEqual(got.slice(12), kCursorRows, `cell ${row},${column}: the cursor's underline`);
      cursor = `${row},${column}`;
    }
  }
  return { compared, cursor };
}

test("a picture that is too short reports run-time error 100", async () => {
  const short = join(work, "SHORT.PIC");
  writeFileSync(short, Buffer.alloc(1000, 0x11));
  const page = await Open("?open=");
  await page.waitForFunction(() => typeof FS !== "undefined" && document.getElementById("run-state").textContent.startsWith("Pick"));
  await page.setInputFiles("#open-files", short);
  assert.equal(await AwaitExit(page), 100);
  assert.match(await ConsoleText(page), /Runtime error 100 at /);
  // The report is on the monitor too, in text mode.
  await AwaitDrawn(page);
  assert.equal(await page.$eval("#monitor", (m) => m.dataset.mode), "text");
  const rows = (await ConsoleText(page)).split("\n");
  assert.ok(CompareTextScreen(await MonitorDots(page), rows, GeneratedGlyphs()).compared >= 1900);
  await page.close();
});

test("the generated glyph table holds the VGA letter A and a blank space", () => {
  const glyphs = GeneratedGlyphs();
  assert.deepEqual(ExpectedCell(glyphs, "A"), [
    "000000000", "000000000", "000000000", "000100000", "001110000", "011011000", "110001100",
    "110001100", "111111100", "110001100", "110001100", "110001100", "000000000", "000000000"]);
  assert.deepEqual(ExpectedCell(glyphs, " "), Array(14).fill("000000000"));
});

test("the help text is the text mode on the canvas: 720 x 350, each cell its glyph", async () => {
  const glyphs = GeneratedGlyphs();
  const page = await Open("?open=%20");
  assert.equal(await AwaitExit(page), 0);
  await AwaitDrawn(page);
  assert.equal(await page.$eval("#monitor", (m) => m.dataset.mode), "text");
  const shown = await MonitorDots(page);
  assert.deepEqual([shown.width, shown.height, shown.impure], [720, 350, 0]);
  const rows = (await ConsoleText(page)).split("\n");
  assert.ok(rows.some((row) => /[A-Za-z]{3}/.test(row)), "the help text is on the screen");
  const { compared } = CompareTextScreen(shown, rows, glyphs);
  assert.ok(compared >= 1900, `only ${compared} of 2000 cells are plain ASCII`);
  await page.close();
});

test("the file menu in text mode: its cells, and the cursor's underline blinking in one cell", async () => {
  const glyphs = GeneratedGlyphs();
  const page = await Open();
  await AwaitFrames(page, 1);
  const frames = await Frames(page);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => document.getElementById("monitor").dataset.mode === "text");
  await AwaitDrawn(page);
  const rows = (await ConsoleText(page)).split("\n");
  // Over four phases of 267 ms the canvas shows the cursor both lit and dark.
  const cursors = new Set();
  for (let sample = 0; sample < 12; ++sample) {
    const shown = await MonitorDots(page);
    assert.deepEqual([shown.width, shown.height], [720, 350]);
    cursors.add(CompareTextScreen(shown, rows, glyphs).cursor);
    await page.waitForTimeout(90);
  }
  assert.equal(cursors.size, 2, `the cursor's cells seen: ${[...cursors]}`);
  assert.ok(cursors.has(null), "the cursor is dark in one phase");
  assert.equal(await Frames(page), frames, "text mode presents no frame");
  await page.close();
});

test("a line-drawing byte's ninth dot column repeats its eighth, another byte's stays dark", async () => {
  const glyphs = GeneratedGlyphs();
  const page = await Open();
  await AwaitFrames(page, 1);
  // U+2500 is the code page's C4h, U+00E9 its 82h.
  await TypeAnotherFile(page, ["\u2500", "\u00e9"]);
  await page.waitForFunction(() => document.getElementById("console-text").textContent.includes("\u2500\u00e9"));
  await AwaitDrawn(page);
  const rows = (await ConsoleText(page)).split("\n");
  const row = rows.findIndex((text) => text.includes("\u2500\u00e9"));
  const column = [...rows[row].slice(0, rows[row].indexOf("\u2500\u00e9"))].length;
  const shown = await MonitorDots(page);
  const Bits = (byte) => byte.toString(2).padStart(8, "0");
  assert.deepEqual(ShownCell(shown, row, column), glyphs[0xc4].map((dots) => Bits(dots) + Bits(dots)[7]));
  assert.deepEqual(ShownCell(shown, row, column + 1), glyphs[0x82].map((dots) => Bits(dots) + "0"));
  assert.ok(glyphs[0xc4].some((dots) => (dots & 1) === 1), "the line reaches the eighth column");
  await page.close();
});
