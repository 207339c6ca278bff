// The row of on-screen keys, drawn from what the program says its screen takes
// (app/page_keys through the web entry); and the typed text as the program's keys
// (an input method's full-width digits and letters are the keys on the keyboard).
export const ENTER = '\r';

const keyName = (key) => (key === ENTER ? 'Enter' : key);

// Draws the buttons for `keys` ([key, label] pairs) in `box`, only when they
// change, so focus stays on a kept button.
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
