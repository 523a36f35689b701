// The game and the queue of what happens while it waits.

import { fault } from './common.js';
import { windows } from './windows.js';

export let core = null;
export let busy = false;      // a call into the game is under way (possibly waiting in a box or pause)
export let ended = false;
export const queue = [];      // events that arrived while the game was busy
let waiter = null, waitTimer = 0, pending = false;
// Start-up, for the figures: when the main window was first shown, and how long the game had
// waited in pauses by then (the title screen's), which the page's own speed leaves out.
export const startup = { mainShown: null, waited: 0 };

// The game's module, once it is loaded.
export function attach(c) { core = c; }
// The program has ended: no event goes to the game any more.
export function end() { ended = true; }

export function wake() {
  if (waiter) {
    const w = waiter;
    waiter = null;
    clearTimeout(waitTimer);
    w();
  } else {
    pending = true;
  }
}

// Calls the game with one event, or queues it when the game is busy: a box or a pause that
// waits takes the queued events in order, as a desktop toolkit's nested event loop would.
export function send(type, win = -1, load = -1, ctl = -1, a = 0, b = 0) {
  if (ended || !core) return;
  queue.push([type, win, load, ctl, a | 0, b | 0]);
  if (busy) {
    wake();
    return;
  }
  run(null);
}

const NUMBERS6 = ['number', 'number', 'number', 'number', 'number', 'number'];
export async function run(first) {
  busy = true;
  try {
    if (first) await first();
    while (queue.length && !ended) {
      const ev = queue.shift();
      await core.ccall('zen_event', null, NUMBERS6, ev, { async: true });
    }
  } catch (e) {
    fault(e);
  } finally {
    busy = false;
    afterRun();
  }
}

// What the page lets the player set beyond what the game set (a radio's dot, a slider's knob)
// goes back to the game's state once the game has had its say.
function afterRun() {
  for (const w of windows.values()) w.reassert();
}

// The port's side of the queue: the game waits for the next event, then takes it.
export const queuePort = {
  zenWait(ms) {
    if (pending || queue.length) {
      pending = false;
      return Promise.resolve();
    }
    const since = performance.now();
    return new Promise((resolve) => {
      waiter = () => {
        if (startup.mainShown === null) startup.waited += performance.now() - since;
        resolve();
      };
      const own = waiter;
      if (ms >= 0) waitTimer = setTimeout(() => { if (waiter === own) { waiter = null; own(); } }, ms);
    });
  },
  zenTake(out) {
    if (!queue.length) return 0;
    const ev = queue.shift();
    core.HEAP32.set(ev, out >> 2);
    return 1;
  },
};
