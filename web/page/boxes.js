// Message boxes: modal dialogs with the Japanese buttons; Enter takes the default, Escape the
// box's cancel.

import { el, uiText, Ev } from './common.js';
import { send } from './queue.js';
import { focusFront } from './windows.js';

const Answer = { Ok: 0, Cancel: 1, Yes: 2, No: 3 };
const BUTTONS = [  // by the game's kind of box: [text, answer], the default first, then Escape's
  { list: [['OK', Answer.Ok]], escape: Answer.Ok },
  { list: [['OK', Answer.Ok], ['キャンセル', Answer.Cancel]], escape: Answer.Cancel },
  { list: [['はい', Answer.Yes], ['いいえ', Answer.No]], escape: Answer.No },
];
const boxes = new Map();    // message box id -> its dialog

function openBox(id, title, text, kind) {
  const choice = BUTTONS[kind] || BUTTONS[0];
  const d = el('dialog', 'msgbox', document.body);
  d.setAttribute('aria-labelledby', `box${id}t`);
  d.setAttribute('aria-describedby', `box${id}x`);
  const t = el('div', 'wtitle', d);
  t.id = `box${id}t`;
  t.textContent = uiText(title);
  const body = el('div', 'msgbody', d);
  const x = el('p', 'msgtext', body);
  x.id = `box${id}x`;
  x.textContent = uiText(text);
  const row = el('div', 'msgbuttons', body);
  // The answer goes to the game as an event; the game closes the box (zenBoxClose).
  let taken = false;
  const take = (a) => {
    if (taken) return;
    taken = true;
    d.close();
    send(Ev.Answer, -1, -1, -1, id, a);
  };
  choice.list.forEach(([label, a], i) => {
    const b = el('button', 'btn', row);
    b.type = 'button';
    b.textContent = label;
    b.dataset.answer = label;
    if (i === 0) b.autofocus = true;
    b.addEventListener('click', () => take(a));
  });
  d.addEventListener('cancel', (e) => { e.preventDefault(); take(choice.escape); });
  boxes.set(id, d);
  d.showModal();
  d.querySelector('button').focus();
}

export function closeBox(id) {
  const d = boxes.get(id);
  if (d) { if (d.open) d.close(); d.remove(); }
  boxes.delete(id);
  // The focus back in the window in front, where the game's data has it.
  focusFront();
}

// Every box still open, closed (the program has ended).
export function closeBoxes() {
  for (const [id] of boxes) closeBox(id);
}

// The port's side of the boxes: the game opens one, and closes it once it has the answer (or
// has ended).
export const boxPort = {
  zenBoxOpen(id, title, text, buttons) { openBox(id, title, text, buttons); },
  zenBoxClose: closeBox,
};
