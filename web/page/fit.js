// The layout and the grid's size. Where the 80x25 grid's text can be at least
// MIN_GRID_FONT_PX CSS px the grid is the main view and the reading view is there
// for screen readers; elsewhere (a phone held upright, a window zoomed in far) the
// reading view, in the browser's own text size, is the main view and the grid a
// small picture above it. Either way the grid keeps 80x25 cells and its font size
// makes it fill its box.
const MIN_GRID_FONT_PX = 16;
const READING_CLASS = 'reading-first';

export function makeFitter(screenBox, fontFamily, columns, rows) {
  const root = document.documentElement;
  let terminal = null;

  // The font size that fills a box, from the font's own measures.
  function sizeFor(room) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = `100px ${fontFamily}`;
    const m = context.measureText('W');
    const height = (m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) || 117;
    const size = 100 * Math.min(room.width / (columns * m.width), room.height / (rows * height));
    return Number.isFinite(size) ? Math.max(0, size) : 0;  // no room at all: the reading view leads
  }
  function chooseLayout() {
    root.classList.remove(READING_CLASS);
    const gridFirst = sizeFor(screenBox.getBoundingClientRect()) >= MIN_GRID_FONT_PX;
    root.classList.toggle(READING_CLASS, !gridFirst);
    return sizeFor(screenBox.getBoundingClientRect());
  }
  // A first size for the terminal, so that fitGrid() rarely has to draw the grid more than once.
  function firstSize() {
    return Math.max(4, Math.floor(chooseLayout() * 2) / 2);
  }
  function fitGrid() {
    const grid = terminal.element.querySelector('.xterm-screen');
    const room = screenBox.getBoundingClientRect();
    for (let i = 0; i < 3 && grid.offsetWidth > 0; i++) {
      const scale = Math.min(room.width / grid.offsetWidth, room.height / grid.offsetHeight);
      const size = Math.max(4, Math.floor(terminal.options.fontSize * scale * 2) / 2);
      if (size === terminal.options.fontSize) break;
      terminal.options.fontSize = size;
    }
  }
  function fit() {
    if (!terminal?.element) return;
    chooseLayout();
    fitGrid();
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
    firstSize,
    fit,
    attach(opened) {
      terminal = opened;
      fit();
    },
  };
}
