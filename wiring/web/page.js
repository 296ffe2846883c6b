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
  return {
    add(bytes) {
      jobs += 1;
      const link = document.createElement("a");
      link.className = "print-job";
      link.download = "gav-print-" + jobs + ".prn";
      link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      link.textContent = "Hard copy " + jobs + " (" + link.download + ", " + bytes.length + " bytes)";
      document.getElementById("print-tray").appendChild(link);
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
