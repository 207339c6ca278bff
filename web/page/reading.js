// The reading view: the screen as text, from the program's own screen model. While
// the program writes, the typing layer shows the text as it comes (hidden from
// screen readers); once the program waits for a key the live layer, a polite live
// region, takes the finished screen, so a screen reader hears each screen once and
// whole. A redraw of the same screen ends in the same text and is not announced again.
// A lead the page adds (where the check is, the result in words) comes first.
export function makeReadingView(section) {
  const live = section.querySelector('#reading-live');
  const typing = section.querySelector('#reading-typing');
  let latest = '';
  let lead = '';
  let announced = null;
  let drawPending = false;

  // The lead's paragraph is marked as the page's own (class "lead").
  function paragraphs() {
    const lines = latest.split('\n').filter((line) => line !== '');
    return (lead ? [lead, ...lines] : lines).map((line, i) => {
      const p = document.createElement('p');
      p.textContent = line;
      if (lead && i === 0) p.className = 'lead';
      return p;
    });
  }
  const whole = () => (lead ? `${lead}\n${latest}` : latest);
  function drawTyping() {
    drawPending = false;
    typing.replaceChildren(...paragraphs());
  }
  return {
    get text() { return whole(); },
    // What the page says before the screen's text; shown with the next text.
    setLead(text) {
      lead = text;
    },
    // The program's text after a write.
    update(text) {
      latest = text;
      if (whole() === announced) {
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
      if (whole() !== announced) {
        live.replaceChildren(...paragraphs());
        announced = whole();
      }
      section.classList.remove('typing');
    },
  };
}
