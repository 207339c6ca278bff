// The reading view: the screen as text, from the program's own screen model. While
// the program writes, the typing layer shows the text as it comes (hidden from
// screen readers); once the program waits for a key the live layer, a polite live
// region, takes the finished screen, so a screen reader hears each screen once and
// whole. A redraw of the same screen ends in the same text and is not announced again.
// A lead the page adds (how to start, where the check is, the result in words) comes first.
export function makeReadingView(section) {
  const live = section.querySelector('#reading-live');
  const typing = section.querySelector('#reading-typing');
  // The page's own lead, a line of its own before the screen's text and a polite
  // live region of its own; its first text (how to start) is in the page itself,
  // drawn with its first frame.
  const leadLine = section.querySelector('#reading-lead');
  let latest = '';
  let announced = null;
  let drawPending = false;

  function paragraphs() {
    return latest.split('\n').filter((line) => line !== '').map((line) => {
      const p = document.createElement('p');
      p.textContent = line;
      return p;
    });
  }
  function drawTyping() {
    drawPending = false;
    typing.replaceChildren(...paragraphs());
  }
  return {
    get text() { return latest; },
    // What the page says before the screen's text (where the check is, the result in words).
    setLead(text) {
      if (leadLine.textContent !== text) leadLine.textContent = text;
      leadLine.hidden = text === '';
    },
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
        live.replaceChildren(...paragraphs());
        announced = latest;
      }
      section.classList.remove('typing');
    },
  };
}
