// The browser front end: draws the game's window data as page elements, one renderer per kind
// of control, and passes the player's clicks and the page's timers to the game. It holds no rule
// of the game: what a click does, and whether it may happen, is the game's to decide.
// This module starts the page and joins its parts (page/): the calls into the game, the message
// boxes, the windows with their renderers and menus, the toolbar and the tests' hook.
import createCore from './zenitron-core.js';
import { fault, cannotStart, setScale } from './page/common.js';
import { attach, end, start, pausePort } from './page/queue.js';
import { boxPort, closeBoxes } from './page/boxes.js';
import { windows, update, screenSize } from './page/windows.js';
import { PictureView, refitAll } from './page/renderers.js';
import { refreshToolbar, setupToolbar, storagePort } from './page/toolbar.js';
import { manualClock, installTestHook } from './page/testhook.js';
import { startLayout } from './page/layout.js';
import { guardLeaving } from './page/leaving.js';
import { installKeys } from './page/keys.js';

// What the game calls on the page.
const port = {
  ...pausePort,
  ...boxPort,
  zenUpdate(json) {
    try { update(JSON.parse(json)); } catch (e) { fault(e); }
  },
  zenQuit() { quit(); },
  ...storagePort,
  zenScreen: screenSize,
};

// ---------------------------------------------------------------------------------------------
// The end of the program: a page cannot close itself, so it says goodbye and offers a new game.

function quit() {
  end();
  for (const w of windows.values()) w.destroy();
  windows.clear();
  closeBoxes();
  refreshToolbar();
  document.getElementById('closing').hidden = false;
  document.getElementById('again').focus();
}

// ---------------------------------------------------------------------------------------------
// Start-up.

async function main() {
  document.fonts.addEventListener('loadingdone', refitAll);
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    for (const w of windows.values()) for (const v of w.controls) if (v instanceof PictureView) v.redraw();
  });
  setupToolbar();
  startLayout(() => windows.values());
  guardLeaving();
  installKeys();
  let core;
  try {
    core = await createCore(port);
  } catch (e) {
    // The WebAssembly did not load (a file missing on the server, the network gone before the
    // page was ever kept for offline use): the player is told what to do, not the runtime's words.
    console.error('zenitron:', e);
    cannotStart('ゲームのプログラム（zenitron-core.wasm）を読み込めませんでした。ネットワークを確かめてページを開き直すか、サイトのファイルがすべて置かれているか確かめてください。');
    return;
  }
  setScale(core._zen_twips_per_pixel());
  attach(core);
  installTestHook();
  Object.assign(core, port);
  start(manualClock);
}

main().catch(fault);
window.addEventListener('error', (e) => fault(e.error || e.message));
window.addEventListener('unhandledrejection', (e) => fault(e.reason));
