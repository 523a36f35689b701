// The toolbar: the save file to and from disk, so a game moves between the browser and the
// desktop game both ways. Loading one is the game's own 続きからはじめる reading that file.
// The save itself lives in the browser's storage.

import { Ev } from './common.js';
import { core, ended, send } from './queue.js';
import { stored } from './leaving.js';

const SAVE_KEY = 'zenitron2/ztron102.dat';  // the save's bytes, one character per byte
const SAVE_MAX = 1 << 20;  // no save file comes near this; the game refuses anything bigger
let offered = null;    // the bytes of a file from disk, until the game has read them
let canLoad = false;   // the game's load command can be given now

function storedSave() {
  try {
    return localStorage.getItem(SAVE_KEY);
  } catch (e) {
    return undefined;  // storage not allowed here
  }
}

function bytesToString(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return s;
}

function note(text) { document.getElementById('note').textContent = text; }

export function refreshToolbar() {
  const s = storedSave();
  document.getElementById('download').disabled = !s;
  document.getElementById('upload').disabled = ended || !canLoad || !!offered;
}

export function setupToolbar() {
  document.getElementById('download').addEventListener('click', () => {
    const s = storedSave();
    if (!s) return;
    const bytes = Uint8Array.from(s, (c) => c.charCodeAt(0) & 0xff);
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    a.download = 'ztron102.dat';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  });
  const file = document.getElementById('uploadfile');
  document.getElementById('upload').addEventListener('click', () => file.click());
  file.addEventListener('change', async () => {
    const f = file.files[0];
    file.value = '';
    if (!f || offered) return;
    // One byte past the largest save is enough for the game to refuse an oversized file.
    offered = new Uint8Array(await f.slice(0, SAVE_MAX + 1).arrayBuffer());
    note('');
    refreshToolbar();
    send(Ev.Import);
  });
  refreshToolbar();
}

// The game's load command can be given now, or no longer.
export function loadable(can) {
  canLoad = can;
  refreshToolbar();
}

// The port's side of the storage and of the import of a file from disk.
export const storagePort = {
  zenStoreSize() {
    const s = storedSave();
    // A value of characters above U+00FF is no save of this page's, which keeps one byte a
    // character: refused rather than cut to bytes.
    return s === undefined ? -2 : s === null ? -1 : /[^\x00-\xff]/.test(s) ? -3 : s.length;
  },
  zenStoreCopy(to) {
    stored();
    const s = storedSave() || '';
    const heap = core.HEAPU8;
    for (let i = 0; i < s.length; i++) heap[to + i] = s.charCodeAt(i) & 0xff;
  },
  zenStoreWrite(from, length) {
    try {
      localStorage.setItem(SAVE_KEY, bytesToString(core.HEAPU8.subarray(from, from + length)));
    } catch (e) {
      return 1;
    }
    stored();
    refreshToolbar();
    return 0;
  },
  zenImportSize() { return offered ? offered.length : -1; },
  zenImportCopy(to) {
    stored();
    core.HEAPU8.set(offered, to);
  },
  zenImportDone(result) {
    offered = null;
    note(['セーブデータを読み込みました。', '', 'ゲームの途中では読み込めません。ページを開き直してから読み込んでください。',
          '読み込みましたが、このブラウザーには保存できませんでした。'][result] || '');
    refreshToolbar();
  },
};
