// The page around the program: an xterm.js terminal of the old console's 80x25
// cells, the keys, the bell, and the bridge the program's web console talks to
// (terminal/web/web_platform.cpp): write, wait for input, take input, ended.
import { Terminal } from './xterm.js';

{
  const COLUMNS = 80;
  const ROWS = 25;
  const BELL_FLASH_MS = 120;
  // Japanese monospace fonts first (Windows, macOS, Linux, Android), then
  // monospace Latin fonts whose systems fill in Japanese glyphs from their own
  // Japanese fonts (macOS and iOS: Hiragino; Android: Noto Sans CJK).
  const FONT_FAMILY = [
    '"BIZ UDGothic"', '"MS Gothic"', '"Osaka-Mono"', '"Noto Sans Mono CJK JP"', '"IPAGothic"',
    '"TakaoGothic"', '"VL Gothic"', 'Menlo', '"DejaVu Sans Mono"', '"Droid Sans Mono"',
    '"Hiragino Sans"', '"Hiragino Kaku Gothic ProN"', '"Noto Sans CJK JP"', 'monospace',
  ].join(', ');
  // The eight colours of the old console; the blue lightened a little to read on black.
  const THEME = {
    background: '#000000', foreground: '#e8e8e8', cursor: '#e8e8e8', cursorAccent: '#000000',
    black: '#000000', red: '#ff2020', green: '#20e020', yellow: '#ffff40',
    blue: '#3050ff', magenta: '#ff40ff', cyan: '#40ffff', white: '#ffffff',
  };

  const screenBox = document.getElementById('screen');
  const restartLine = document.getElementById('restart');
  const soundBox = document.getElementById('sound');

  // A first guess at the font size that fills the box, from the font's own
  // measures, so that fit() below rarely has to draw the grid more than once.
  function guessFontSize() {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${FONT_FAMILY}`;
    const m = context.measureText('W');
    const height = (m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) || 117;
    const room = screenBox.getBoundingClientRect();
    const size = 100 * Math.min(room.width / (COLUMNS * m.width), room.height / (ROWS * height));
    return Number.isFinite(size) && size > 4 ? Math.floor(size * 2) / 2 : 16;
  }

  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    fontFamily: FONT_FAMILY,
    fontSize: guessFontSize(),
    lineHeight: 1,
    theme: THEME,
    screenReaderMode: true,
    scrollback: 0,
    cursorBlink: false,
    allowProposedApi: false,
  });
  terminal.open(screenBox);

  // --- Fitting: the grid stays 80x25; the font size makes it fill the box. ---
  function fit() {
    const grid = terminal.element.querySelector('.xterm-screen');
    const room = screenBox.getBoundingClientRect();
    for (let i = 0; i < 3 && grid.offsetWidth > 0; i++) {
      const scale = Math.min(room.width / grid.offsetWidth, room.height / grid.offsetHeight);
      const size = Math.max(4, Math.floor(terminal.options.fontSize * scale * 2) / 2);
      if (size === terminal.options.fontSize) break;
      terminal.options.fontSize = size;
    }
  }
  let fitPending = false;
  window.addEventListener('resize', () => {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => {
      fitPending = false;
      fit();
    });
  });
  fit();
  if (document.fonts) document.fonts.ready.then(fit);

  // --- Blinking: xterm.js keeps the attribute but draws it steady, so a layer over
  // the grid covers each blinking cell's glyph with its background half the time.
  // Only the rows just drawn are looked at, and positions are in percent of the
  // grid, so nothing here makes the browser lay the page out again. ---
  const blinkLayer = document.createElement('div');
  blinkLayer.className = 'soramine-blink';
  blinkLayer.setAttribute('aria-hidden', 'true');
  terminal.element.querySelector('.xterm-screen').appendChild(blinkLayer);
  const PALETTE = [THEME.black, THEME.red, THEME.green, THEME.yellow, THEME.blue, THEME.magenta, THEME.cyan, THEME.white];
  function background(cell) {
    if (cell.isBgPalette() && cell.getBgColor() < PALETTE.length) return PALETTE[cell.getBgColor()];
    if (cell.isBgRGB()) return `#${cell.getBgColor().toString(16).padStart(6, '0')}`;
    return THEME.background;
  }
  const blinkingByRow = [];
  let cell;
  terminal.onRender(({ start, end }) => {
    const buffer = terminal.buffer.active;
    for (let y = start; y <= end; y++) {
      for (const piece of blinkingByRow[y] || []) piece.remove();
      blinkingByRow[y] = [];
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; line && x < COLUMNS; x++) {
        cell = line.getCell(x, cell);
        if (!cell.isBlink() || cell.getWidth() === 0) continue;
        const piece = document.createElement('div');
        piece.style.cssText = `left:${(100 * x) / COLUMNS}%;top:${(100 * y) / ROWS}%;` +
          `width:${(100 * cell.getWidth()) / COLUMNS}%;height:${100 / ROWS}%;background:${background(cell)}`;
        blinkLayer.appendChild(piece);
        blinkingByRow[y].push(piece);
      }
    }
  });

  // --- The bell: a flash, and a short tone only when the user asked for sound. ---
  let audio = null;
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
  let flashTimer = 0;
  terminal.onBell(() => {
    screenBox.classList.add('flash');
    clearTimeout(flashTimer);
    flashTimer = setTimeout(() => screenBox.classList.remove('flash'), BELL_FLASH_MS);
    if (soundBox.checked) tone();
  });
  soundBox.addEventListener('change', () => {
    if (soundBox.checked && !audio) audio = new AudioContext();  // made on the click, as browsers ask
    terminal.focus();
  });

  // --- Keys: typed into the terminal or pressed on the row below it. ---
  const encoder = new TextEncoder();
  const pending = [];  // byte chunks not yet taken by the program
  let wake = null;     // resolves the program's wait for input
  function feed(text) {
    pending.push(encoder.encode(text));
    if (wake) wake(true);
  }
  terminal.onData(feed);
  // Ctrl-C copies the selection, as everywhere in a browser; it ends nothing.
  terminal.attachCustomKeyEventHandler((event) =>
    !(event.ctrlKey && !event.altKey && !event.metaKey && (event.key === 'c' || event.key === 'C')));
  for (const button of document.querySelectorAll('#keys button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());  // focus stays where it is
    button.addEventListener('click', () => feed(button.dataset.key));
  }

  // --- The bridge for the program's web console. ---
  const host = {
    write(bytes) {
      terminal.write(bytes);
    },
    // Resolves true once input is there, or false after limitMs (never, when negative).
    waitForInput(limitMs) {
      if (pending.length > 0) return Promise.resolve(true);
      return new Promise((resolve) => {
        const timer = limitMs >= 0 ? setTimeout(() => done(false), limitMs) : 0;
        function done(ready) {
          clearTimeout(timer);
          wake = null;
          resolve(ready);
        }
        wake = done;
      });
    },
    // Up to max bytes of the input, oldest first.
    take(max) {
      const out = new Uint8Array(max);
      let used = 0;
      while (pending.length > 0 && used < max) {
        const chunk = pending[0];
        const part = chunk.subarray(0, max - used);
        out.set(part, used);
        used += part.length;
        if (part.length === chunk.length) pending.shift(); else pending[0] = chunk.subarray(part.length);
      }
      return out.subarray(0, used);
    },
    // The program has ended (true) or started again (false).
    ended(yes) {
      restartLine.hidden = !yes;
    },
  };

  window.soramine = { terminal };
  terminal.focus();
  function stopped(text) {
    restartLine.textContent = text;
    restartLine.hidden = false;
  }
  const cannotLoad = (error) => stopped(`プログラムを読み込めませんでした: ${error}`);
  createSoramine({
    soramineHost: host,
    // The code index.html began to compile at once.
    instantiateWasm(imports, receive) {
      window.soramineWasm
        .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
        .catch(cannotLoad);
      return {};
    },
    onAbort: () => stopped('プログラムが止まりました。ページを読み込み直してください。'),
  }).catch(cannotLoad);
}
