// The page's calls into the game. Each event is one call that runs to its end: the game never
// waits inside a call (a message box's answer and a pause's end come back later as events of
// their own), so nothing is held back for it, and the page is never blocked.

import { fault, Ev } from './common.js';
import { windows } from './windows.js';

export let core = null;
export let ended = false;
let calling = false;  // a call into the game is under way
const pauses = new Map();  // pause id -> its timer, for the pauses the game waits for
// Start-up, for the figures: when the main window was first shown, and how long the game had
// waited in pauses by then (the title screen's), which the page's own speed leaves out.
export const startup = { mainShown: null, waited: 0 };

// The game's module, once it is loaded.
export function attach(c) { core = c; }

// The program has ended: no event goes to the game any more, and its pauses are let go.
export function end() {
  ended = true;
  for (const t of pauses.values()) clearTimeout(t);
  pauses.clear();
}

// Whether the game has nothing under way: no call, no pause running.
export const idle = () => !calling && !pauses.size;

function call(f) {
  calling = true;
  try {
    f();
  } catch (e) {
    fault(e);
  } finally {
    calling = false;
  }
  // What the page lets the player set beyond what the game set (a radio's dot, a slider's knob)
  // goes back to the game's state once the game has had its say.
  for (const w of windows.values()) w.reassert();
}

// One event to the game. One that the page raises while the game is in a call (a focus change
// as a box opens) goes to the game right after that call.
export function send(type, win = -1, load = -1, ctl = -1, a = 0, b = 0) {
  if (ended || !core) return;
  if (calling) {
    queueMicrotask(() => send(type, win, load, ctl, a, b));
    return;
  }
  call(() => core._zen_event(type, win, load, ctl, a | 0, b | 0));
}

export function start(manualClock) {
  call(() => core._zen_start(manualClock ? 1 : 0));
}

// The port's side of the pauses: the game's pause ends with an event when its time is up.
export const pausePort = {
  zenPause(id, ms) {
    const since = performance.now();
    pauses.set(id, setTimeout(() => {
      pauses.delete(id);
      if (startup.mainShown === null) startup.waited += performance.now() - since;
      send(Ev.Resume, -1, -1, -1, id);
    }, ms));
  },
  zenPauseCancel(id) {
    clearTimeout(pauses.get(id));
    pauses.delete(id);
  },
};
