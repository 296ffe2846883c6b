// The speaker's square wave (WebAudioSpeaker). The audio context is made at
// the visitor's first key or click, as browsers require; before it, a tone is
// only remembered, so one that is still sounding is heard from then on.
var GavSpeaker = (function () {
  let context = null;
  let oscillator = null;
  let hertz = 0;
  function Start() {
    if (!context || hertz === 0 || oscillator) return;
    oscillator = context.createOscillator();
    oscillator.type = "square";
    oscillator.frequency.value = hertz;
    const gain = context.createGain();
    gain.gain.value = 0.1;
    oscillator.connect(gain).connect(context.destination);
    oscillator.start();
  }
  function Stop() {
    if (oscillator) oscillator.stop();
    oscillator = null;
  }
  const speaker = {
    sound(frequency) {
      Stop();
      hertz = frequency;
      Start();
    },
    quiet() {
      hertz = 0;
      Stop();
    },
    // Called at the first key or click.
    unmute() {
      if (context) return;
      const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
      if (!Context) return;
      context = new Context();
      Start();
    },
  };
  return speaker;
})();
