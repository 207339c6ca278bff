// Blinking: xterm.js keeps the attribute but draws it steady, so a layer over the
// grid covers each blinking cell's glyph with its background half the time. Only
// the rows just drawn are looked at, and positions are in percent of the grid, so
// nothing here makes the browser lay the page out again. `counted` is told how
// many cells blink whenever that changes (the page offers a way to stop them).
export function addBlinkLayer(terminal, theme, columns, rows, counted = () => {}) {
  const layer = document.createElement('div');
  layer.className = 'soramine-blink';
  layer.setAttribute('aria-hidden', 'true');
  terminal.element.querySelector('.xterm-screen').appendChild(layer);
  const palette = [theme.black, theme.red, theme.green, theme.yellow, theme.blue, theme.magenta, theme.cyan, theme.white];
  function background(cell) {
    if (cell.isBgPalette() && cell.getBgColor() < palette.length) return palette[cell.getBgColor()];
    if (cell.isBgRGB()) return `#${cell.getBgColor().toString(16).padStart(6, '0')}`;
    return theme.background;
  }
  const blinkingByRow = [];
  let cell;
  let total = 0;
  terminal.onRender(({ start, end }) => {
    const buffer = terminal.buffer.active;
    for (let y = start; y <= end; y++) {
      for (const piece of blinkingByRow[y] || []) piece.remove();
      blinkingByRow[y] = [];
      const line = buffer.getLine(buffer.viewportY + y);
      for (let x = 0; line && x < columns; x++) {
        cell = line.getCell(x, cell);
        if (!cell.isBlink() || cell.getWidth() === 0) continue;
        const piece = document.createElement('div');
        piece.style.cssText = `left:${(100 * x) / columns}%;top:${(100 * y) / rows}%;` +
          `width:${(100 * cell.getWidth()) / columns}%;height:${100 / rows}%;background:${background(cell)}`;
        layer.appendChild(piece);
        blinkingByRow[y].push(piece);
      }
    }
    const now = blinkingByRow.reduce((sum, pieces) => sum + (pieces ? pieces.length : 0), 0);
    if (now !== total) counted((total = now));
  });
}
