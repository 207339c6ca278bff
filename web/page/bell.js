// The bell: a small mark beside the options lights, never the whole screen, and
// at most three times a second however fast bells come (bells in between are
// shown once, at the next allowed moment). The tone only when the user asked for it.
const MIN_GAP_MS = 340;  // three a second at most
const LIT_MS = 160;

export function makeBell(mark, soundBox) {
  let audio = null;
  let lastShown = -Infinity;
  let waiting = 0;  // a timer for bells that came too soon

  function tone() {
    audio = audio || new AudioContext();
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.frequency.value = 880;
    gain.gain.setValueAtTime(0.15, audio.currentTime);
    gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + 0.12);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + 0.12);
  }
  function show() {
    waiting = 0;
    lastShown = performance.now();
    mark.classList.add('on');
    setTimeout(() => mark.classList.remove('on'), LIT_MS);
    if (soundBox.checked) tone();
  }
  soundBox.addEventListener('change', () => {
    if (soundBox.checked && !audio) audio = new AudioContext();  // made on the click, as browsers ask
  });
  return function ring() {
    if (waiting) return;
    const wait = lastShown + MIN_GAP_MS - performance.now();
    if (wait <= 0) show(); else waiting = setTimeout(show, wait);
  };
}
