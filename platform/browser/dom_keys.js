// The web page's keys as PC key bytes: the queue DomKeyboard reads.
//
// A keydown becomes the bytes the terminal sends for that key: a printable
// character its UTF-8 bytes, an extended key 0 and its scan code and a
// control key its control code (the table DomKeyboard hands over, from
// dom_key_table.h), Alt+letter 0 and the letter's scan code, Ctrl+letter its
// control code, Ctrl+C the break. The
// numeric pad gives its digits and "." while NumLock is on (the browser then
// names the key by its digit) and the extended keys while it is off. A key
// that gives no byte (a modifier alone, NumLock, CapsLock, F11, F12) is left
// to the browser; every key that gives bytes is taken from it, so F1, F3,
// F10, Backspace and Ctrl+letters do not reach the browser's own commands.
var GavKeys = (function () {
  // KeyboardEvent.key (or "Alt+" and a letter) to its bytes; DomKeyboard
  // fills it from its table (dom_key_table.h).
  const named = new Map();
  const kBreak = -1;
  const kFrameMilliseconds = 16;
  const encoder = new TextEncoder();

  // The bytes a keydown gives, kBreak for the break, or null for none.
  function KeyBytes(event) {
    if (event.metaKey) return null;
    const letter = /^Key([A-Z])$/.exec(event.code);
    if (event.ctrlKey && !event.altKey) {
      if (!letter) return null;
      if (letter[1] === "C") return kBreak;
      return [letter[1].charCodeAt(0) - 0x40];
    }
    if (event.altKey && !event.ctrlKey && letter) return named.get("Alt+" + letter[1]) ?? null;
    if (named.has(event.key)) return named.get(event.key);
    // Alt with another key is the browser's; Ctrl+Alt is AltGr, a character.
    if (event.altKey && !event.ctrlKey) return null;
    // One character (a surrogate pair included) is printable; a longer key
    // value is a key name ("Shift", "NumLock", "F11").
    if ([...event.key].length === 1) return Array.from(encoder.encode(event.key));
    return null;
  }
  const keys = {
    queue: [],
    breakPending: false,
    wake: null,
    define(name, bytes) { named.set(name, bytes); },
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
