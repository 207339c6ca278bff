// The page around the program: an xterm.js terminal of the old console's 80x25
// cells, the reading view of the same screen as text, the keys the current screen
// takes, where the check is and its result, the bell, and the bridge the program's
// web console talks to (terminal/web/web_platform.cpp): write, has input, complete,
// wait for input, take input, wants reading, reading, hurrying, report, items, ended.
import { addBlinkLayer } from './blink.js';
import { makeBell } from './bell.js';
import { makeFitter } from './fit.js';
import { halfWidthKeys, showKeys } from './keys.js';
import { makeReadingView } from './reading.js';
import { makeSummary, progressText, resultSentence } from './summary.js';
import { Terminal } from './xterm.js';

{
  const COLUMNS = 80;
  const ROWS = 25;
  // The grid in the fonts the style sheet lists: the systems' first, the page's own
  // once the first screen is up.
  const fontList = (name) => getComputedStyle(document.documentElement).getPropertyValue(name).trim();
  const FONT_FAMILY = fontList('--fonts');
  const STAND_IN_FAMILY = fontList('--stand-in-fonts');
  const FONT_TEST = '16px "Soramine Gothic"';
  // The eight colours of the old console; the blue lightened a little to read on black.
  const THEME = {
    background: '#000000', foreground: '#e8e8e8', cursor: '#e8e8e8', cursorAccent: '#000000',
    black: '#000000', red: '#ff2020', green: '#20e020', yellow: '#ffff40',
    blue: '#3050ff', magenta: '#ff40ff', cyan: '#40ffff', white: '#ffffff',
  };
  // Kept in the tab's own session storage, so a reload, Back and Forward keep them;
  // nothing outlives the tab.
  const BLINK_KEPT = 'soramine-blink';  // the visitor's choice
  const PATH_KEPT = 'soramine-path';    // the keys from the main menu to the screen now
  const RESULT_TIME_KEPT = 'soramine-result-time';
  const WRONG_KEY = 'このキーは、この画面では使えません。';
  // How to start, said first on the main menu's text too (where the text leads, the line above gives way to it).
  const HOW_TO_START = document.getElementById('how').textContent;

  const root = document.documentElement;
  const $ = (id) => document.getElementById(id);
  const screenBox = $('screen');
  const readingBox = $('reading');
  const keysBox = $('keys');
  const soundBox = $('sound');
  const blinkBox = $('blink');
  const progressLine = $('progress');

  let gridFamily = STAND_IN_FAMILY;
  const fitter = makeFitter(screenBox, readingBox, () => gridFamily, COLUMNS, ROWS, placeSummary);
  const terminal = new Terminal({
    cols: COLUMNS,
    rows: ROWS,
    fontFamily: gridFamily,
    fontSize: fitter.firstSize(),
    lineHeight: 1,
    theme: THEME,
    screenReaderMode: false,  // the reading view speaks for the screen
    scrollback: 0,
    cursorBlink: false,
    allowProposedApi: false,
  });
  const reading = makeReadingView(readingBox);
  const summary = makeSummary($('summary'), $('doctor').querySelector('.doctor-line').textContent);
  const ring = makeBell($('bell'), soundBox);
  let replaying = null;  // the kept keys being typed in again after a reload, until the program has taken them
  let quietWrites = 0;   // writes of that typing-in still to be drawn
  terminal.onBell(() => { if (quietWrites === 0) ring(); });

  // The result's summary beside the grid, or below the text where the text leads.
  function placeSummary(readingFirst) {
    const box = $('summary');
    const home = readingFirst ? readingBox : $('view');
    if (box.parentElement !== home) home.append(box);
  }

  // --- Keys: typed into the terminal, pasted, or pressed on the row of keys. ---
  const encoder = new TextEncoder();
  let pending = [];  // byte chunks not yet taken by the program
  let wake = null;   // resolves the program's wait for input
  function feed(text) {
    pending.push(encoder.encode(text));
    if (wake) wake(true);
  }
  // Typed or pasted text; an input method's text arrives only once committed.
  terminal.onData((text) => feed(halfWidthKeys(text)));
  // Ctrl+C copies and Ctrl+V pastes, as everywhere in a browser; Tab moves the focus.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key === 'Tab') return false;
    const plainCtrl = event.ctrlKey && !event.altKey && !event.metaKey;
    return !(plainCtrl && ['c', 'C', 'v', 'V'].includes(event.key));
  });
  // A held key counts once: its repeats reach neither the terminal nor the page's
  // controls (each new press still counts).
  document.addEventListener('keydown', (event) => {
    if (!event.repeat || event.key === 'Tab') return;
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);
  // An on-screen key gives the keyboard focus to the terminal, so a physical
  // keyboard types on at once, but asks for no soft keyboard: a tap on the grid or
  // the text asks for one again.
  function press(key) {
    feed(key);
    terminal.textarea.setAttribute('inputmode', 'none');
    terminal.focus();
  }
  // A letter or digit typed while a button or a box of the page has the focus is
  // the program's key all the same (Space and Enter work the control).
  document.addEventListener('keydown', (event) => {
    if (event.target === terminal.textarea || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    if (event.target.closest?.('dialog')) return;  // the dialog's own keys
    // Enter as the program's key too, as before it runs, but where it presses a control it is that control's.
    const key = event.key === 'Enter' ? '\r' : event.key;
    if (key.length !== 1 || key === ' ') return;
    if (key === '\r' && event.target.closest?.('a[href], button, input, select, summary, textarea')) return;
    event.preventDefault();
    feed(halfWidthKeys(key));
    terminal.focus();
  });
  // A tap (not a swipe, which scrolls) on the grid or the text asks for the soft keyboard.
  for (const area of [screenBox, readingBox]) {
    area.addEventListener('click', (event) => {
      if (event.target.closest('button, a, #summary')) return;
      terminal.textarea?.removeAttribute('inputmode');
      terminal.focus();
    });
  }

  // --- Where the check is, and its result. ---
  let lead = '';  // said before the screen's text in the reading view
  function showProgress(report) {
    const item = report.screen === 'quiz-item' ? report.item : 0;
    progressLine.hidden = !item;
    progressLine.textContent = item ? progressText(item) : '';
    const result = report.screen === 'result' && report.score !== undefined;
    if (result) {
      let time = Number(sessionStorage.getItem(RESULT_TIME_KEPT));
      if (!time) sessionStorage.setItem(RESULT_TIME_KEPT, String((time = Date.now())));
      summary.show({ score: report.score, unknown: report.unknown, time });
    } else {
      summary.hide();
      sessionStorage.removeItem(RESULT_TIME_KEPT);
    }
    lead = item ? progressText(item) : result ? resultSentence(report.score) : report.screen === 'main-menu' ? HOW_TO_START : '';
    reading.setLead(lead);
  }
  function keepPath(path) {
    if (path) sessionStorage.setItem(PATH_KEPT, path); else sessionStorage.removeItem(PATH_KEPT);
    $('start-over').hidden = !path;
    if (replaying !== null && (path === replaying || !replaying.startsWith(path))) replaying = null;
  }
  let saidTimer = 0;
  function sayWrongKey() {
    const said = $('said');
    said.textContent = '';
    clearTimeout(saidTimer);
    saidTimer = setTimeout(() => { said.textContent = WRONG_KEY; }, 50);  // a new text each time, heard again
  }

  // --- What the program tells the page. ---
  let menuShown = false;
  let readingWanted = true;
  const host = {
    // What is written while a kept check is typed in again rings no bell.
    write(bytes) {
      if (replaying === null) return terminal.write(bytes);
      quietWrites++;
      return terminal.write(bytes, () => quietWrites--);
    },
    hasInput: () => pending.length > 0,
    // The program waits for a key with none typed ahead: the screen is complete.
    complete() {
      reading.settle();
      if (!menuShown) {
        menuShown = true;
        $('loading').hidden = true;
        askForOwnFont();
      }
    },
    // The page reads the text once a frame while a screen comes.
    wantsReading: () => readingWanted,
    reading(text) {
      reading.update(text);
      readingWanted = false;
      requestAnimationFrame(() => { readingWanted = true; });
    },
    hurrying: () => replaying !== null,
    // What the program knows beside its screen (app/page_report): a key it read, or the screen now.
    report(report) {
      if ('key' in report) {
        if (!report.taken && replaying === null) sayWrongKey();
        return;
      }
      root.dataset.screen = report.screen;
      showKeys(keysBox, report.keys, press);
      showProgress(report);
      keepPath(report.path);
    },
    items(list) {
      summary.setItems(list);
    },
    // Resolves true once input is there, or false after limitMs.
    waitForInput(limitMs) {
      if (pending.length > 0) return Promise.resolve(true);
      return new Promise((resolve) => {
        const timer = Number.isFinite(limitMs) ? setTimeout(() => done(false), limitMs) : 0;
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
    // The program has ended (true) or started again (false). Keys typed while the
    // closing note came up are let go, as the terminal build lets them go at its end.
    ended(yes) {
      if (yes) pending = [];
      $('restart').hidden = !yes;
    },
  };

  // --- Blinking: on, as the screen asks, unless the visitor stops it. ---
  function showBlinking() {
    root.classList.toggle('still', !blinkBox.checked);
  }
  blinkBox.checked = sessionStorage.getItem(BLINK_KEPT) !== 'off';
  blinkBox.addEventListener('change', () => {
    sessionStorage.setItem(BLINK_KEPT, blinkBox.checked ? 'on' : 'off');
    showBlinking();
  });
  showBlinking();

  // --- The page's own controls: when to see a doctor and the sources, starting over, a new build. ---
  const info = $('info');
  $('info-open').addEventListener('click', () => info.showModal());
  $('info-close').addEventListener('click', () => info.close());
  $('start-over').addEventListener('click', () => {
    sessionStorage.removeItem(PATH_KEPT);
    sessionStorage.removeItem(RESULT_TIME_KEPT);
    location.reload();
  });
  $('update-close').addEventListener('click', () => { $('update').hidden = true; });

  function openTerminal() {
    // From here on keys go to the terminal; those typed before are the program's
    // first, after the keys this tab kept from before a reload.
    document.removeEventListener('keydown', window.soramineKeepKey, true);
    const kept = sessionStorage.getItem(PATH_KEPT);
    if (kept) {
      replaying = kept;
      feed(kept);
    }
    if (window.soramineEarlyKeys?.length) feed(halfWidthKeys(window.soramineEarlyKeys.join('')));
    terminal.open(screenBox);
    terminal.element.querySelector('.xterm-rows').setAttribute('aria-hidden', 'true');  // the reading view reads it out
    terminal.textarea.setAttribute('aria-label', 'キー入力（文章は「画面の文章」で読めます）');
    addBlinkLayer(terminal, THEME, COLUMNS, ROWS, (count) => $('blink-control').classList.toggle('unused', count === 0));
    fitter.attach(terminal);
    if (!document.activeElement || document.activeElement === document.body) terminal.focus();
  }
  openTerminal();
  // The page's own font, asked for once the program's first screen is up: until it
  // comes (or if it never does) the stand-in draws, and when it comes the grid
  // measures its cells again in it. Its failure is no error.
  function askForOwnFont() {
    root.classList.add('own-font');
    if (!document.fonts) return;
    document.fonts.load(FONT_TEST, 'ソ').then((faces) => {
      if (faces.length === 0) return;
      gridFamily = FONT_FAMILY;
      terminal.options.fontFamily = gridFamily;  // a new value: xterm.js measures again
      fitter.fontChanged();
    }, () => {});
  }

  window.soramine = { terminal, reading, summary };
  if (typeof createSoramine !== 'function') {
    window.soramineFailed('soramine.js');
  } else {
    createSoramine({
      soramineHost: host,
      // The code index.html began to compile at once.
      instantiateWasm(imports, receive) {
        window.soramineWasm
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch(() => window.soramineFailed('soramine.wasm'));
        return {};
      },
      onAbort: () => window.soramineFailed('soramine.wasm'),
    }).catch(() => window.soramineFailed('soramine.wasm'));
  }
}
