// gav.html as a visitor uses it: opened from file:// in Debian's chromium
// (headless), driven with keys, read back from the canvas, the console text
// and the print tray, and compared with what gavtool makes of the same
// pictures (the expected full view and window, the mode-1 stream).
//
//   node page_test.mjs PAGE GAVTOOL SAMPLES
//
// Exits 77 (skipped) when the page, gavtool or chromium is missing.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const kChromium = "/usr/bin/chromium";
const kSkipped = 77;
const [pagePath, gavtool, samples] = process.argv.slice(2);
for (const [what, path] of [["gav.html", pagePath], ["gavtool", gavtool], ["chromium", kChromium]]) {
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

// The lit dots of a PNG that gavtool exported, as one byte (0 or 1) a dot,
// decoded by the browser into a canvas of the same size.
async function ExpectedDots(page, pngPath) {
  const url = "data:image/png;base64," + readFileSync(pngPath).toString("base64");
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const rgba = context.getImageData(0, 0, image.width, image.height).data;
    const dots = [];
    for (let at = 0; at < rgba.length; at += 4) dots.push(rgba[at] > 127 ? 1 : 0);
    return { width: image.width, height: image.height, dots: dots.join("") };
  }, url);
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
  const expected = join(work, "chart-full.png");
  Gavtool("export", "--view", "full", "--square-dots", join(samples, "CHART.PIC"), expected);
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
  const window = join(work, "chart-centre.png");
  const full = join(work, "chart-full.png");
  Gavtool("export", "--view", "window:30,29", "--square-dots", join(samples, "CHART.PIC"), window);
  Gavtool("export", "--view", "full", "--square-dots", join(samples, "CHART.PIC"), full);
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

test("a picture that is too short reports run-time error 100", async () => {
  const short = join(work, "SHORT.PIC");
  writeFileSync(short, Buffer.alloc(1000, 0x11));
  const page = await Open("?open=");
  await page.waitForFunction(() => typeof FS !== "undefined" && document.getElementById("run-state").textContent.startsWith("Pick"));
  await page.setInputFiles("#open-files", short);
  assert.equal(await AwaitExit(page), 100);
  assert.match(await ConsoleText(page), /Runtime error 100 at /);
  await page.close();
});
