// The tests' hook: with ?test in the address the page's clock is manual (the timers do not run;
// the tests advance the clock), and window.zenitron lets a test drive and watch the game.

import { Ev } from './common.js';
import { busy, queue, startup, ended, send } from './queue.js';
import { windows } from './windows.js';

const params = new URLSearchParams(location.search);
export const manualClock = params.has('test');  // the tests' hook: a clock that only the page advances

export function installTestHook() {
  window.zenitron = {
    // For the tests: advances the manual clock, as the driver's wait does.
    advance: (ms) => send(Ev.Advance, -1, -1, -1, ms),
    idle: () => !busy && !queue.length,
    startup: () => ({ ...startup }),
    ended: () => ended,
    // Whether the market's timer is stopped (by a dialog, a menu title, or before a game).
    paused: () => {
      const main = windows.get(0);
      return !main || ![...main.timers.values()].some((t) => t.name === 'Timer1');
    },
  };
}
