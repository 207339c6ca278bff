// The keys each screen takes, with what each does there, for the row of on-screen
// keys; and the typed text as the program's keys (an input method's full-width
// digits and letters are the keys on the keyboard).
export const ENTER = '\r';

// By the program's screen numbers (app/screen_map: ScreenId, in order).
const SCREEN_KEYS = {
  0: [['1', 'まえがき'], ['2', 'ソラミネ入力'], ['3', '用語解説'], ['4', '終了']],
  1: [[ENTER, 'メニューへ']],
  2: [['a', '始める'], ['b', '用語解説'], ['z', 'メニューへ']],
  3: [['z', 'メニューへ']],
  4: [],
  6: [['t', '用語解説'], ['w', '学習終了']],
  7: [['t', '用語解説'], ['w', '学習終了']],
};
const ANSWER_KEYS = [['1', '知っている'], ['0', '知らない']];
const NEXT_QUESTION_KEYS = [[ENTER, '次の質問']];
export const RESTART_KEYS = [[ENTER, '最初から']];
const QUIZ_RUN = 5;
// The half-width katakana of the next-question prompt ("リターン"): the item waits for Enter, not an answer.
const NEXT_QUESTION_MARK = 'ﾘﾀｰﾝ';

// The keys of a screen; a question item's depend on which of its two prompts it shows.
export function keysFor(screen, text) {
  if (screen === QUIZ_RUN) return text.includes(NEXT_QUESTION_MARK) ? NEXT_QUESTION_KEYS : ANSWER_KEYS;
  return SCREEN_KEYS[screen] || [];
}

const keyName = (key) => (key === ENTER ? 'Enter' : key);

// Draws the buttons for `keys` in `box` (only when they change, so focus stays on a kept button).
export function showKeys(box, keys, press) {
  const signature = JSON.stringify(keys);
  if (box.dataset.keys === signature) return;
  box.dataset.keys = signature;
  const focused = document.activeElement && box.contains(document.activeElement) ? document.activeElement.dataset.key : null;
  box.replaceChildren(...keys.map(([key, label]) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.key = key;
    if (key === ENTER) button.className = 'enter';
    const name = document.createElement('span');
    name.className = 'key';
    name.textContent = keyName(key);
    button.append(name, ` ${label}`);
    button.addEventListener('click', () => press(key));
    return button;
  }));
  const again = focused && box.querySelector(`button[data-key="${CSS.escape(focused)}"]`);
  if (again) again.focus(); else if (focused) box.querySelector('button')?.focus();
}

// ０-９, Ａ-Ｚ and ａ-ｚ (U+FF10.. U+FF5A) are 0xFEE0 above their ASCII keys.
export function halfWidthKeys(text) {
  return text.replace(/[\uff10-\uff19\uff21-\uff3a\uff41-\uff5a]/g, (ch) => String.fromCharCode(ch.charCodeAt(0) - 0xfee0));
}
