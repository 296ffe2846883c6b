// The web page's keys as PC key bytes: the queue DomKeyboard reads.
//
// A keydown becomes the bytes the terminal sends for that key: a printable
// character its UTF-8 bytes, an extended key 0 and its scan code, a control
// key its control code, Ctrl+letter its control code, Ctrl+C the break. The
// numeric pad gives its digits and "." while NumLock is on (the browser then
// names the key by its digit) and the extended keys while it is off. A key
// that gives no byte (a modifier alone, NumLock, CapsLock, F11, F12) is left
// to the browser; every key that gives bytes is taken from it, so F1, F3,
// F10, Backspace and Ctrl+letters do not reach the browser's own commands.
var GavKeys = (function () {
  // The extended keys by KeyboardEvent.key: the grey keys, the pad with
  // NumLock off (its 5 is "Clear") and F1 to F10.
  const kExtended = {
    Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4b, Clear: 0x4c,
    ArrowRight: 0x4d, End: 0x4f, ArrowDown: 0x50, PageDown: 0x51, Insert: 0x52,
    Delete: 0x53, F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40,
    F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44,
  };
  // The keys with a control code of their own.
  const kControl = { Enter: 0x0d, Backspace: 0x08, Tab: 0x09, Escape: 0x1b };
  const kBreak = -1;
  const kFrameMilliseconds = 16;
  const encoder = new TextEncoder();

  // The bytes a keydown gives, kBreak for the break, or null for none.
  function KeyBytes(event) {
    if (event.metaKey) return null;
    if (event.ctrlKey && !event.altKey) {
      const letter = /^Key([A-Z])$/.exec(event.code);
      if (!letter) return null;
      if (letter[1] === "C") return kBreak;
      return [letter[1].charCodeAt(0) - 0x40];
    }
    if (event.key in kExtended) return [0, kExtended[event.key]];
    if (event.key in kControl) return [kControl[event.key]];
    if (event.altKey) return null;
    // One character (a surrogate pair included) is printable; a longer key
    // value is a key name ("Shift", "NumLock", "F11").
    if ([...event.key].length === 1) return Array.from(encoder.encode(event.key));
    return null;
  }

  const keys = {
    queue: [],
    breakPending: false,
    wake: null,
    reset() {
      this.queue.length = 0;
      this.breakPending = false;
    },
    waiting() { return this.breakPending || this.queue.length > 0; },
    lastTurn: 0,
    turnDue() { return performance.now() - this.lastTurn >= kFrameMilliseconds; },
    // A macrotask later, so queued input events run first.
    turn() {
      return new Promise((resolve) => setTimeout(() => {
        this.lastTurn = performance.now();
        resolve();
      }, 0));
    },
    // The next byte or the break, once there is one.
    next() {
      return new Promise((resolve) => {
        const take = () => {
          this.lastTurn = performance.now();
          if (this.breakPending) return resolve(kBreak);
          resolve(this.queue.shift());
        };
        if (this.waiting()) return take();
        this.wake = take;
      });
    },
    // Queues the bytes of a key; true when the key was one gav reads.
    press(bytes) {
      if (bytes === null) return false;
      if (bytes === kBreak) {
        this.breakPending = true;
      } else {
        this.queue.push(...bytes);
      }
      const wake = this.wake;
      this.wake = null;
      if (wake) wake();
      return true;
    },
    // Takes the keys of the target (the page's document).
    listen(target) {
      target.addEventListener("keydown", (event) => {
        if (event.isComposing) return;
        if (this.press(KeyBytes(event))) event.preventDefault();
      });
    },
  };
  return keys;
})();
