// The keyboard and the focus: every key of play pressed while the page's windows have it goes to the game for
// the front window, and nothing else is done with it (no focus moved, no button pressed, no
// window scrolled by the browser); the game's data then says where the focus is. Alt pressed
// and let go alone is F10, as on the desktop. A message box keeps its own keys.

import { Ev } from './common.js';
import { send, ended } from './queue.js';
import { frontWindow } from './windows.js';

const Key = { Tab: 0, Backtab: 1, Left: 2, Right: 3, Up: 4, Down: 5, Enter: 6, Space: 7, Escape: 8, F10: 9,
              PageUp: 10, PageDown: 11, Home: 12, End: 13 };
const KEYS = { ArrowLeft: Key.Left, ArrowRight: Key.Right, ArrowUp: Key.Up, ArrowDown: Key.Down, Enter: Key.Enter,
               ' ': Key.Space, Escape: Key.Escape, F10: Key.F10,
               PageUp: Key.PageUp, PageDown: Key.PageDown, Home: Key.Home, End: Key.End };

function keyOf(e) {
  if (e.ctrlKey || e.metaKey || e.altKey) return undefined;
  if (e.key === 'Tab') return e.shiftKey ? Key.Backtab : Key.Tab;
  if (e.shiftKey && e.key !== 'F10') return undefined;
  return KEYS[e.key];
}

function toGame(k, repeat = false) {
  const w = frontWindow();
  if (w) send(Ev.Key, w.index, w.load, -1, k, repeat ? 1 : 0);
}

export function installKeys() {
  // Nor does a click move the focus: a click on a control that takes it gives it the focus in
  // the game's data, which the page then draws (a scroll bar's knob must still be dragged).
  document.getElementById('desktop').addEventListener('mousedown', (e) => {
    if (!(e.target instanceof HTMLInputElement && e.target.type === 'range') && !e.target.closest('#closing')) e.preventDefault();
  }, true);
  let altAlone = false;
  document.addEventListener('keydown', (e) => {
    altAlone = e.key === 'Alt' && !e.repeat;
    if (document.querySelector('dialog.msgbox[open]')) return;
    // The page's own controls (its toolbar, the closing screen) keep the browser's keys.
    const t = e.target;
    if (ended || (t.closest && (t.closest('#toolbar') || t.closest('#closing')))) return;
    const k = keyOf(e);
    if (k === undefined) return;
    e.preventDefault();
    e.stopPropagation();
    toGame(k, e.repeat);
  }, true);
  // A space let go must not press the focused button a second time, as the browser would.
  document.addEventListener('keyup', (e) => {
    if (e.key === 'Alt' && altAlone) {
      altAlone = false;
      if (!document.querySelector('dialog.msgbox[open]')) {
        e.preventDefault();
        toGame(Key.F10);
      }
      return;
    }
    if (e.key === ' ' && e.target.closest && e.target.closest('#desktop')) e.preventDefault();
  }, true);
}
