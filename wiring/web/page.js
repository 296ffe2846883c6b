// The page around gav: which run to start, the page's folder, the rerun
// button, the exit code in words and the print tray.
//
// The query chooses the start: none runs `gav CHART.PIC`, ?open=NAME runs
// `gav NAME`, ?open= (empty) waits for picked files; ?printer=none gives the
// status of no printer. Picked and dropped files go into the current folder
// (/gav, in memory) under their own names, images that are not pictures as
// the picture gavtool import makes of them (STEM.PIC); with no run going the
// first of them starts one.
var GavTray = (function () {
  let jobs = 0;

  // The printed page's greys as an image: drawn into a canvas of the page's
  // pixels, then made a PNG the visitor can open large or print.
  function PreviewImage(page, image, link) {
    const canvas = document.createElement("canvas");
    canvas.width = page.width;
    canvas.height = page.height;
    const context = canvas.getContext("2d");
    const picture = context.createImageData(page.width, page.height);
    for (let at = 0; at < page.pixels.length; at += 1) {
      const grey = page.pixels[at];
      picture.data.set([grey, grey, grey, 255], at * 4);
    }
    context.putImageData(picture, 0, 0);
    canvas.toBlob((png) => {
      const url = URL.createObjectURL(png);
      image.src = url;
      link.href = url;
    }, "image/png");
  }

  // Prints one job's page through the browser's print dialog: the page's
  // print style shows only the preview marked for printing.
  function PrintPreview(image) {
    for (const marked of document.querySelectorAll(".print-preview.printing")) {
      marked.classList.remove("printing");
    }
    image.classList.add("printing");
    window.print();
  }

  return {
    add(bytes, page) {
      jobs += 1;
      const entry = document.createElement("div");
      entry.className = "print-entry";
      const link = document.createElement("a");
      link.className = "print-job";
      link.download = "gav-print-" + jobs + ".prn";
      link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      link.textContent = "Hard copy " + jobs + " (" + link.download + ", " + bytes.length + " bytes)";
      const large = document.createElement("a");
      large.className = "print-preview-link";
      large.target = "_blank";
      large.title = "The printed page of hard copy " + jobs + ", large";
      const image = document.createElement("img");
      image.className = "print-preview";
      image.alt = "The page hard copy " + jobs + " prints";
      image.width = page.width;
      image.height = page.height;
      large.appendChild(image);
      const print = document.createElement("button");
      print.type = "button";
      print.textContent = "Print the page";
      print.addEventListener("click", (event) => {
        event.currentTarget.blur();
        PrintPreview(image);
      });
      entry.append(link, large, print);
      document.getElementById("print-tray").appendChild(entry);
      PreviewImage(page, image, large);
    },
  };
})();

var GavPage = (function () {
  const kFolder = "/gav";
  const kDefaultPicture = "CHART.PIC";
  // What an exit code says, for the line beside the monitor.
  const kExitWords = {
    0: "gav ended normally",
    1: "the graphics mode could not start",
    2: "file not found",
    3: "path not found",
    4: "too many open files",
    5: "access denied",
    6: "invalid handle",
    8: "insufficient memory",
    100: "read past end of file (the picture is too short)",
    161: "read fault",
    162: "general failure",
    203: "not enough memory for the picture",
    255: "broken off with Ctrl+C",
  };
  const query = new URLSearchParams(location.search);
  const noPrinter = query.get("printer") === "none";
  let running = false;
  let lastArgument = kDefaultPicture;

  function State(text) { document.getElementById("run-state").textContent = text; }

  async function Run(argument) {
    if (running) return;
    running = true;
    lastArgument = argument;
    const monitor = document.getElementById("monitor");
    delete monitor.dataset.exitCode;
    State("gav " + argument);
    let code;
    try {
      // An argument of blanks and control characters is none, as in a command tail.
      const first = /[^\x00-\x20]/.test(argument) ? argument : "";
      code = await Module.ccall("GavRun", "number", ["string", "number"],
                                [first, noPrinter ? 1 : 0], { async: true });
    } catch (error) {
      running = false;
      State("gav stopped: " + error);
      return;
    }
    running = false;
    monitor.dataset.exitCode = String(code);
    const words = kExitWords[code] || "gav ended";
    State("Exit code " + code + ": " + words + ".");
  }

  function Message(text) { document.getElementById("page-message").textContent = text; }

  // The browser's decoding of an image file, or null when it is no image
  // the browser reads.
  async function DecodedImage(file) {
    const url = URL.createObjectURL(file);
    try {
      const image = new Image();
      image.src = url;
      await new Promise((loaded, failed) => { image.onload = loaded; image.onerror = failed; });
      return image;
    } catch {
      return null;
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  // The picture gavtool import makes of an image file (its RGBA as the
  // browser decodes it, without colour management), or null for a file the
  // browser cannot decode. Throws the reason an image is refused.
  async function ImportedPicture(file) {
    const image = await DecodedImage(file);
    if (image === null) return null;
    const width = image.naturalWidth;
    const height = image.naturalHeight;
    // The size is checked before the pixels are decoded, so a huge image costs no memory.
    if (!Module._GavImportableSize(width, height)) {
      throw new Error(file.name + ": the image is " + width + " x " + height +
                      " pixels, too large to import");
    }
    const bitmap = await createImageBitmap(file, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const rgba = context.getImageData(0, 0, width, height).data;
    const kPictureBytes = 32768;
    const input = Module._malloc(rgba.length);
    const output = Module._malloc(kPictureBytes);
    try {
      HEAPU8.set(rgba, input);
      const problem = Module._GavImportRgba(input, width, height, output);
      if (problem !== 0) throw new Error(file.name + ": " + UTF8ToString(problem));
      return HEAPU8.slice(output, output + kPictureBytes);
    } finally {
      Module._free(input);
      Module._free(output);
    }
  }

  // A .PIC file (any case) goes in as it is; an image the browser decodes
  // becomes STEM.PIC; any other file goes in unchanged.
  async function FolderEntry(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (/\.pic$/i.test(file.name)) return { name: file.name, bytes };
    const picture = await ImportedPicture(file);
    if (picture === null) return { name: file.name, bytes };
    const stem = file.name.replace(/\.[^.]*$/, "");
    return { name: stem.toUpperCase() + ".PIC", bytes: picture };
  }

  async function AddFiles(files) {
    const names = [];
    const problems = [];
    for (const file of files) {
      try {
        const entry = await FolderEntry(file);
        FS.writeFile(kFolder + "/" + entry.name, entry.bytes);
        names.push(entry.name);
      } catch (error) {
        problems.push(error.message);
      }
    }
    Message(problems.join("\n"));
    if (names.length > 0 && !running) Run(names[0]);
  }

  function Start() {
    FS.chdir(kFolder);
    GavKeys.listen(document);
    for (const kind of ["keydown", "pointerdown"]) {
      document.addEventListener(kind, () => GavSpeaker.unmute(), { capture: true });
    }
    document.getElementById("open-files").addEventListener("change", (event) => {
      AddFiles(Array.from(event.target.files));
    });
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      AddFiles(Array.from(event.dataTransfer.files));
    });
    document.getElementById("rerun").addEventListener("click", (event) => {
      event.currentTarget.blur();
      Run(lastArgument);
    });
    const open = query.has("open") ? query.get("open") : kDefaultPicture;
    if (open === "") {
      State("Pick or drop pictures to start gav.");
      return;
    }
    Run(open);
  }
  return { start: Start, run: Run };
})();

var Module = {
  // Only gav writes on the page; the runtime's own messages stay out of it.
  print() {},
  printErr() {},
  onRuntimeInitialized() { GavPage.start(); },
};
