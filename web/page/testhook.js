// The tests' hook: with ?test in the address the page's clock is manual (the timers do not run;
// the tests advance the clock), and window.zenitron lets a test drive and watch the game.

import { Ev } from './common.js';
import { idle, startup, ended, send, core } from './queue.js';
import { windows } from './windows.js';

const params = new URLSearchParams(location.search);
export const manualClock = params.has('test');  // the tests' hook: a clock that only the page advances

export function installTestHook() {
  window.zenitron = {
    // For the tests: advances the manual clock, as the driver's wait does.
    advance: (ms) => send(Ev.Advance, -1, -1, -1, ms),
    idle,
    startup: () => ({ ...startup }),
    ended: () => ended,
    // Whether the market's timer is stopped (by a dialog, a menu title, or before a game).
    paused: () => {
      const main = windows.get(0);
      return !main || ![...main.timers.values()].some((t) => t.name === 'Timer1');
    },
  };
  if (!manualClock) return;
  Object.assign(window.zenitron, {
    // What a test asks of the game that a player could not (web/testhook.h): the driver's own
    // commands, where a control is, the transcript; answered at once, while the game is idle.
    request: (line) => JSON.parse(core.ccall('zen_test', 'string', ['string'], [line])),
    // An event of the page's own kind straight to the game: a timer's event, or an action that
    // a page has no element for (a window manager's maximise, a menu entry's shortcut).
    event: (type, win, load, ctl, a = 0) => send(type, win, load, ctl, a),
    Ev,
  });
}
