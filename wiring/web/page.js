// The page around gav: which run to start, the page's folder, the rerun
// button, the exit code in words and the print tray.
//
// The query chooses the start: none runs `gav CHART.PIC`, ?open=NAME runs
// `gav NAME`, ?open= (empty) waits for picked files; ?printer=none gives the
// status of no printer. Picked and dropped files go into the current folder
// (/gav, in memory) under their own names; with no run going the first of
// them starts one.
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

  async function AddFiles(files) {
    const names = [];
    for (const file of files) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile(kFolder + "/" + file.name, bytes);
      names.push(file.name);
    }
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
