// Nothing lost on leaving: while a game has progress that is not saved, closing or reloading the
// tab asks first (the browser's own question), and the back button is the main window's close
// box (the game's own 「保存せずに終了してよろしいですか？」) instead of leaving the page.
// Progress is what the save keeps and a reload would lose: the money held, in yen or in dollars,
// since the game started, was saved, or was loaded. A market that only moves loses nothing the
// player did.

import { Ev } from './common.js';
import { send } from './queue.js';
import { windows } from './windows.js';

let baseline = null;     // the holdings when the game started or was last saved or loaded
let playing = false;

function main() {
  for (const v of windows.values()) if (v.props.n === 'Form1') return v;
  return null;
}

// A game is under way when the game lets it be saved.
function inGame(view) {
  const save = view && view.controls.find((c) => c && c.props.n === 'datasave');
  return !!(save && save.props.en);
}

function holdings(view) {
  return view.controls.filter((c) => c && (c.props.n === 'enhyouji' || c.props.n === 'doruhyouji'))
    .map((c) => c.props.t).join('\n');
}

export function unsaved() {
  const view = main();
  return !!view && playing && inGame(view) && holdings(view) !== baseline;
}

// After every update of the windows: a game is under way from the moment the player can play it
// (its main window takes input: the level is chosen, or the save loaded), with the money it
// starts with as its baseline, until it can no longer be saved; the back button is caught while
// there is something to lose.
export function watchProgress() {
  const view = main();
  if (!inGame(view)) {
    playing = false;
  } else if (!playing && view.props.en) {
    playing = true;
    baseline = holdings(view);
  }
  if (unsaved() && !(history.state && history.state.zenitron)) history.pushState({ zenitron: true }, '');
}

// The save was written or read: what the game shows once the game has had its say is saved.
export function stored() {
  setTimeout(() => {
    const view = main();
    if (view && inGame(view)) baseline = holdings(view);
  }, 0);
}

export function guardLeaving() {
  window.addEventListener('beforeunload', (e) => {
    if (!unsaved()) return;
    e.preventDefault();
    e.returnValue = '';
  });
  window.addEventListener('popstate', () => {
    const view = main();
    if (!unsaved()) {
      // Back with nothing to lose: on past the entry that held the game.
      if (!(history.state && history.state.zenitron)) history.back();
      return;
    }
    history.pushState({ zenitron: true }, '');
    send(Ev.Close, view.index, view.load);
  });
}
