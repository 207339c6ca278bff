// Beside the result: the score in one sentence, the items answered 知らない, each
// opening to the text its screen showed, when to see a doctor, and ways to keep it
// (print, copy as text, the system's share sheet). Everything stays on the device
// unless the visitor shares it.
export const ITEM_COUNT = 20;

// What each item asks about, in the page's own words (the program's screens give
// the explanation and the question themselves).
const TOPICS = [
  '胆石症という病気', '胆石の種類', '頻度の高い胆石', '年齢と胆石のできやすさ', 'コレステロール胆石の成り立ち',
  'コレステロール胆石のでき方', '胆石ができるしくみ', '胆石症のふつうの症状', '胆石症の診察', '確かな診断のための検査',
  '胆石を確かめる検査の種類', '体の反応や胆じゅうを調べる検査', '胆石症の治療法', '手術による治療', '食事だけでは治らないこと',
  '胆石溶解剤の効き目', '胆石の種類と食事', '胆石症の予防', '胆石症と胆嚢癌', '胆嚢癌の肝臓への転移',
];

export const itemName = (n) => `第${n}問 ${TOPICS[n - 1] ?? ''}`;
export const progressText = (n) => `質問 ${n} / ${ITEM_COUNT}`;
// "20問中13問を知っている（65.0 %）": the score and the percentage the chart shows.
export const resultSentence = (score) => `${ITEM_COUNT}問中${score}問を知っている（${(5 * score).toFixed(1)} %）`;
export const dateText = (time) => new Intl.DateTimeFormat('ja-JP', { dateStyle: 'long' }).format(new Date(time));

function element(tag, text, attributes = {}) {
  const made = document.createElement(tag);
  if (text !== undefined) made.textContent = text;
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  return made;
}

// One item answered 知らない: its name, a button that opens its text.
function unknownItem(n, item) {
  const entry = element('li');
  const text = element('div', undefined, { class: 'item-text', id: `item-text-${n}` });
  text.hidden = true;
  text.append(element('p', item?.explanation ?? ''), element('p', item?.question ?? ''));
  const open = element('button', itemName(n), { type: 'button', 'aria-expanded': 'false', 'aria-controls': text.id });
  open.addEventListener('click', () => {
    text.hidden = !text.hidden;
    open.setAttribute('aria-expanded', String(!text.hidden));
  });
  entry.append(open, text);
  return entry;
}

// `box` holds the summary's fixed parts (index.html); show() fills it for a result.
export function makeSummary(box, doctorLine) {
  const title = box.querySelector('#summary-title');
  const date = box.querySelector('#summary-date');
  const list = box.querySelector('#unknown-list');
  const allKnown = box.querySelector('#all-known');
  const status = box.querySelector('#summary-status');
  const share = box.querySelector('#share');
  let items = [];
  let shown = null;

  function plainText() {
    const lines = [document.title, dateText(shown.time), resultSentence(shown.score), ''];
    if (shown.unknown.length === 0) {
      lines.push(allKnown.textContent);
    } else {
      lines.push(box.querySelector('#unknown-heading').textContent);
      for (const n of shown.unknown) lines.push(`・${itemName(n)}`);
    }
    lines.push('', doctorLine, '', 'これは知識のセルフテストで、診断ではありません。');
    return lines.join('\n');
  }
  function say(text) {
    status.textContent = text;
  }
  async function copy() {
    try {
      await navigator.clipboard.writeText(plainText());
      say('コピーしました。');
    } catch {
      say('コピーできませんでした。');
    }
  }

  box.querySelector('#print').addEventListener('click', () => window.print());
  box.querySelector('#copy').addEventListener('click', copy);
  share.hidden = typeof navigator.share !== 'function';
  share.addEventListener('click', () => {
    navigator.share({ title: document.title, text: plainText() }).catch(() => {});
  });

  return {
    // The program's items: [{n, explanation, question}].
    setItems(list20) {
      items = list20;
    },
    // A result: {score, unknown: [item numbers], time}.
    show(result) {
      const same = shown && shown.score === result.score && shown.unknown.join() === result.unknown.join();
      shown = result;
      box.hidden = false;
      if (same) return;
      title.textContent = resultSentence(result.score);
      date.textContent = `${dateText(result.time)}の結果`;
      allKnown.hidden = result.unknown.length > 0;
      box.querySelector('#unknown-heading').hidden = result.unknown.length === 0;
      list.replaceChildren(...result.unknown.map((n) => unknownItem(n, items[n - 1])));
      say('');
    },
    hide() {
      box.hidden = true;
    },
    get text() { return shown ? plainText() : ''; },
  };
}
