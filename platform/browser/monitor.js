// The page's monitor, #monitor: the one place that sizes and draws the canvas
// for both of the monitor's modes.
//
// Graphics mode is the Hercules page, 720 x 348 dots, each presented page one
// more frame in data-frames. Text mode is the 80 x 25 cells, 720 x 350 dots;
// the text-mode back end hands over two images of the same screen, one with
// the cursor lit and one with it dark, and the monitor shows the one of the
// cursor's phase, redrawing on a timer when the phase turns. Text screens
// are drawn once an animation frame: a burst of writes costs one draw.
var GavMonitor = (function () {
  const kTextWidth = 720;
  const kTextHeight = 350;
  let graphics = false;
  let textImages = null;
  let epoch = null;
  let drawScheduled = false;
  let blinkTimer = null;
  let drawnImage = 0;

  function Canvas() { return document.getElementById("monitor"); }

  function Size(width, height, mode) {
    const monitor = Canvas();
    if (monitor.width !== width || monitor.height !== height) {
      monitor.width = width;
      monitor.height = height;
    }
    monitor.dataset.mode = mode;
  }

  function Put(pointer, width, height) {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4).slice();
    Canvas().getContext("2d").putImageData(new ImageData(bytes, width, height), 0, 0);
  }

  function StopBlink() {
    if (blinkTimer !== null) clearTimeout(blinkTimer);
    blinkTimer = null;
  }

  function DrawText() {
    drawScheduled = false;
    StopBlink();
    if (graphics || textImages === null) return;
    const shownFor = performance.now() - epoch;
    const half = textImages.halfPeriodMs;
    const lit = Math.floor(shownFor / half) % 2 === 0;
    drawnImage = lit ? textImages.lit : textImages.dark;
    Put(drawnImage, kTextWidth, kTextHeight);
    blinkTimer = setTimeout(DrawText, half - (shownFor % half));
  }

  function ScheduleText() {
    if (drawScheduled || graphics) return;
    drawScheduled = true;
    requestAnimationFrame(DrawText);
  }

  return {
    // A new run starts in text mode, whatever the last one ended in (a break
    // in graphics mode leaves its page), and its cursor blinks from its first text.
    newRun() {
      epoch = null;
      textImages = null;
      this.showText();
    },
    showGraphics() {
      graphics = true;
      StopBlink();
      Size(720, 348, "graphics");
    },
    presentPage(pointer, width, height) {
      Put(pointer, width, height);
      const monitor = Canvas();
      monitor.dataset.frames = String(Number(monitor.dataset.frames || 0) + 1);
    },
    showText() {
      graphics = false;
      Size(kTextWidth, kTextHeight, "text");
      const context = Canvas().getContext("2d");
      context.fillStyle = "#000";
      context.fillRect(0, 0, kTextWidth, kTextHeight);
      ScheduleText();
    },
    textScreen(litPointer, darkPointer, halfPeriodMs) {
      if (epoch === null) epoch = performance.now();
      textImages = { lit: litPointer, dark: darkPointer, halfPeriodMs };
      ScheduleText();
    },
  };
})();
