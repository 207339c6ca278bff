// The grid's size. Where the 80x25 grid's text can be at least 16 CSS px the grid
// is the main view and the reading view is there for screen readers; elsewhere (a
// phone, a window zoomed in far) the reading view, in the browser's own text size,
// is the main view and the grid a small picture beside it: soramine.css decides
// which by the window's size, and says so in --reading-first. The grid's box is
// sized by the window alone, so its font size, a function of that box and the
// font's measures, is the same on every screen; a scale then keeps the grid and
// its focus ring wholly inside the box.
const MIN_FONT_PX = 4;
const RING_PX = 5;  // the focus ring's outline and offset, on each side
const READING_CLASS = 'reading-first';  // on the root, for whoever asks which view leads

// `fontFamily()` is the grid's font list now; `placed(readingFirst)` is told the
// layout each time it is chosen.
export function makeFitter(screenBox, readingBox, fontFamily, columns, rows, placed = () => {}) {
  const root = document.documentElement;
  let terminal = null;
  let cell = null;  // a cell's width and height per CSS px of font size

  function measureCell() {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${fontFamily()}`;
    const m = context.measureText('W');
    const height = (m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) || 100;
    return { width: m.width / 100, height: height / 100 };
  }
  // The font size that fills the box, in half pixels, rounded down.
  function sizeFor(room) {
    cell ||= measureCell();
    const size = Math.min((room.width - 2 * RING_PX) / (columns * cell.width),
      (room.height - 2 * RING_PX) / (rows * cell.height));
    return Number.isFinite(size) ? Math.max(0, Math.floor(size * 2) / 2) : 0;
  }
  function chooseLayout() {
    const readingFirst = getComputedStyle(root).getPropertyValue('--reading-first').trim() === '1';
    root.classList.toggle(READING_CLASS, readingFirst);
    // The reading view scrolls in its own box there: the keyboard reaches it too.
    if (readingFirst) readingBox.tabIndex = 0; else readingBox.removeAttribute('tabindex');
    placed(readingFirst);
    return Math.max(MIN_FONT_PX, sizeFor(screenBox.getBoundingClientRect()));
  }
  // The grid as drawn, scaled down where the font's rounding made it larger than its box.
  function scaleGrid() {
    const grid = terminal?.element?.querySelector('.xterm-screen');
    if (!grid || grid.offsetWidth === 0) return;
    const room = screenBox.getBoundingClientRect();
    const scale = Math.min(1, (room.width - 2 * RING_PX) / grid.offsetWidth, (room.height - 2 * RING_PX) / grid.offsetHeight);
    terminal.element.style.setProperty('--grid-scale', Math.max(0, scale).toFixed(4));
  }
  function fit() {
    const size = chooseLayout();
    if (!terminal?.element) return;
    if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
    scaleGrid();
  }
  let pending = false;
  window.addEventListener('resize', () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      fit();
    });
  });
  return {
    // The terminal's first font size, so that it is drawn once at its size.
    firstSize: chooseLayout,
    fit,
    // The page's font has come: its measures replace the stand-in's.
    fontChanged() {
      cell = null;
      fit();
    },
    attach(opened) {
      terminal = opened;
      new ResizeObserver(scaleGrid).observe(terminal.element.querySelector('.xterm-screen'));
      fit();
    },
  };
}
