// What a screen reader hears beyond the page's own elements: the news line as it comes, the
// rates and the money held at most once every few seconds (they change three times a tick), the
// value boxes by the captions above or beside them, and the pictures by what they show.

import { Kind, uiText } from './common.js';

const RATES_EVERY = 5000;  // ms between two announcements of the rates
const SPOKEN = { tts: 'TTS', ttb: 'TTB', enhyouji: '手持ちの円', doruhyouji: '手持ちのドル' };
const heard = new Map();    // what was last announced of each
const current = new Map();  // what the main window shows now
let timer = 0, lastSaid = -Infinity, news = '';

function say(text) {
  const live = document.getElementById('live');
  if (!live || !text) return;
  // A new node each time, so the same words said again are announced again.
  const p = document.createElement('p');
  p.textContent = text;
  live.replaceChildren(p);
}

function sayFigures() {
  timer = 0;
  lastSaid = performance.now();
  const parts = [];
  for (const [n, name] of Object.entries(SPOKEN)) {
    const t = current.get(n);
    if (t && heard.get(n) !== t) parts.push(`${name} ${t}`);
  }
  for (const n of Object.keys(SPOKEN)) if (current.get(n)) heard.set(n, current.get(n));
  if (parts.length) say(parts.join('、'));
}

// A caption of the main window was written.
export function written(windowName, name, text) {
  if (windowName !== 'Form1' || !text) return;
  if (name === 'keijiban') {
    // Said once: the blink writes the same news again.
    if (text !== news) say(uiText(text));
    news = text;
    return;
  }
  if (!(name in SPOKEN)) return;
  current.set(name, uiText(text));
  if (!timer) timer = setTimeout(sayFigures, Math.max(0, lastSaid + RATES_EVERY - performance.now()));
}

// The pictures' names, by the picture's name in the window data.
const PICTURES = {
  logo: 'ゼニトロン２',
  logo98: 'ゼニトロン２',
  ueyajirushi: '上向きの矢印',
  shitayajirushi: '下向きの矢印',
  dealer: '怪しい情報屋',
  jouhoya2: '路地裏',
  kubikubi: '解雇の場面',
};
export const pictureName = (pic) => PICTURES[(pic || '').replace(/\(\d+\)$/, '')] || '';

// The value boxes of a window, each named by its caption: a borderless label right above it
// (at most a line's gap, starting near the same left edge) or on its row to its left.
export function labelBoxes(view) {
  const labels = view.controls.filter((v) => v && v.node && v.props.k === Kind.Label);
  for (const box of labels) {
    if (!box.props.bd || box.captioned) continue;
    const b = box.props;
    let best = null, bestGap = Infinity;
    for (const c of labels) {
      const q = c.props;
      if (c === box || q.bd || q.ck || q.p !== b.p || !q.t) continue;
      const above = Math.abs(q.x - b.x) <= 300 && q.y + q.h >= b.y - 150 && q.y + q.h <= b.y + 60;
      const before = Math.abs(q.y - b.y) <= 60 && q.x + q.w <= b.x + 60 && b.x - (q.x + q.w) <= 1200;
      if (!above && !before) continue;
      const gap = above ? b.y - (q.y + q.h) : b.x - (q.x + q.w);
      if (Math.abs(gap) < bestGap) { best = c; bestGap = Math.abs(gap); }
    }
    if (!best) continue;
    if (!best.node.id) best.node.id = `w${view.index}c${best.index}`;
    box.node.setAttribute('role', 'group');
    box.node.setAttribute('aria-labelledby', best.node.id);
    box.captioned = true;
  }
}
