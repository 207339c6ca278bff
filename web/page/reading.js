// The reading view: the screen as text, from the program's own screen model. While
// the program writes, the typing layer shows the text as it comes (hidden from
// screen readers); once the program waits for a key the live layer, a polite live
// region, takes the finished screen, so a screen reader hears each screen once and
// whole. A redraw of the same screen ends in the same text and is not announced again.
export function makeReadingView(section) {
  const live = section.querySelector('#reading-live');
  const typing = section.querySelector('#reading-typing');
  let latest = '';
  let announced = null;
  let drawPending = false;

  function paragraphs(text) {
    return text.split('\n').filter((line) => line !== '').map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    });
  }
  function drawTyping() {
    drawPending = false;
    typing.replaceChildren(...paragraphs(latest));
  }
  return {
    get text() { return latest; },
    // The program's text after a write.
    update(text) {
      latest = text;
      if (text === announced) {
        section.classList.remove('typing');
        return;
      }
      section.classList.add('typing');
      if (!drawPending) {
        drawPending = true;
        requestAnimationFrame(drawTyping);
      }
    },
    // The program waits for a key: the screen is complete.
    settle() {
      if (latest !== announced) {
        live.replaceChildren(...paragraphs(latest));
        announced = latest;
      }
      section.classList.remove('typing');
    },
  };
}
