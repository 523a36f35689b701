// Where and how large the page draws the game's windows, for the screen it is on. The window
// data stays the game's; only the drawing moves and scales.
// - wide (a desktop, a tablet): the windows where the game puts them, as on the desktop, kept
//   inside the page when it shrinks;
// - portrait and landscape (a phone, a small window): the page's chrome grows to touch size, the
//   main window's controls are regrouped into the screen's shape (the groups below, each placed
//   and scaled as a block, so every dealing button stays at least its designed size), and every
//   other window is scaled to the screen and centred. No text is drawn below 12 CSS px: a font
//   that a scale would make smaller is drawn larger in its box.
// The mode is chosen from the page's size and orientation and chosen again on every resize.

import { px, fontPx } from './common.js';

const MIN_TEXT = 12;  // CSS px
const GAP = 6;
// The window chrome's sizes in CSS px, as zenitron.css draws them in each mode.
const CHROME = {
  wide: { bar: 20, menu: 20 },
  compact: { bar: 26, menu: 26 },
};
const BORDER = [0, 2, 3];  // by the window's border style: none, fixed, sizable
const BAR = 26;  // the page's own bar on a small screen (zenitron.css: html.compact #toolbar)

// The windows whose controls are regrouped on a small screen: their groups by control name (an
// index-less name takes every index), and for each shape of screen the columns side by side,
// each a list of rows, each row a list of [group, scale]. The main window keeps to the top of the
// screen; the others are centred.
const FORM1 = {
  money: ['Image1', 'Label2(0)', 'enhyouji', 'yaji', 'nenhyouji', 'nenbo', 'Label2(2)', 'ttlmoney', 'Label7', 'dani',
          'Label1', 'tts', 'ttb'],
  dollars: ['Label2(1)', 'doruhyouji'],
  buyinfo: ['buyinfo'],
  kariire: ['kariire'],
  Command1: ['Command1'],
  sakimono: ['sakimono'],
  Frame1: ['Frame1'],
  Frame2: ['Frame2'],
  chart: ['keijiban', 'month', 'Picture1'],
};
const ARRANGEMENTS = {
  Form1: {
    groups: FORM1,
    top: true,
    portrait: [[
      [['money', 1.1]],
      [['dollars', 0.85], ['sakimono', 1]],
      [['buyinfo', 0.98], ['kariire', 0.98], ['Command1', 0.98]],
      [['Frame1', 1.2], ['Frame2', 1.2]],
      [['chart', 0.82]],
    ]],
    landscape: [[
      [['money', 0.8], ['dollars', 0.8]],
      [['chart', 0.75]],
    ], [
      [['Frame1', 1], ['Frame2', 1]],
      [['buyinfo', 1], ['kariire', 1]],
      [['Command1', 1], ['sakimono', 1]],
    ]],
  },
  // The help: its OK beside the list would be too small to tap once the window is fitted to a
  // phone held upright; below the list it keeps its size.
  asobi: {
    groups: { list: ['List1'], ok: ['Command1'] },
    portrait: [[
      [['list', 0.8]],
      [['ok', 1.2]],
    ]],
  },
};

let mode = null;
let desk = { w: 0, h: 0 };
let windowsOf = () => [];

export const compact = () => mode !== 'wide';

function chooseMode() {
  const w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
  if (w >= 700 && h >= 560) return 'wide';
  return w >= h ? 'landscape' : 'portrait';
}

// Starts watching the page's size; views() lists the window views to keep in place.
export function startLayout(views) {
  windowsOf = views;
  const desktop = document.getElementById('desktop');
  const again = () => {
    const m = chooseMode();
    if (m !== mode) {
      mode = m;
      document.documentElement.dataset.layout = m;
      document.documentElement.classList.toggle('compact', m !== 'wide');
      for (const v of windowsOf()) v.dragged = false;  // a new shape: every window placed afresh
    }
    desk = { w: desktop.clientWidth, h: desktop.clientHeight };
    for (const v of windowsOf()) arrange(v);
  };
  again();
  new ResizeObserver(again).observe(desktop);
  window.addEventListener('resize', again);
}

const baseName = (n) => n.replace(/\(\d+\)$/, '');

// The top-level control of a control (itself, or the frame or picture box that holds it).
function topOf(view, v) {
  let t = v;
  for (let i = 0; i < 8 && t.props.p >= 0 && view.controls[t.props.p]; i++) t = view.controls[t.props.p];
  return t;
}

// The placement of the main window's groups: for each group its box in the window's own
// pixels, where it goes and at what scale; and the size of the whole.
function placeGroups(view, groups, columns) {
  const boxes = new Map();
  const member = new Map();
  for (const [g, names] of Object.entries(groups)) for (const n of names) member.set(n, g);
  for (const v of view.controls) {
    if (!v || !v.node || v.props.p >= 0) continue;
    const g = member.get(v.props.n) || member.get(baseName(v.props.n));
    if (!g) continue;
    const x = px(v.props.x), y = px(v.props.y), w = px(v.props.w), h = px(v.props.h);
    const b = boxes.get(g) || { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
    b.x0 = Math.min(b.x0, x); b.y0 = Math.min(b.y0, y);
    b.x1 = Math.max(b.x1, x + w); b.y1 = Math.max(b.y1, y + h);
    boxes.set(g, b);
  }
  const placed = new Map();
  let x = 0, width = 0, height = 0;
  for (const rows of columns) {
    let y = 0, colWidth = 0;
    for (const row of rows) {
      let rx = x, rowHeight = 0;
      for (const [g, s] of row) {
        const b = boxes.get(g);
        if (!b) continue;
        placed.set(g, { ...b, s, X: rx, Y: y });
        rx += (b.x1 - b.x0) * s + GAP;
        rowHeight = Math.max(rowHeight, (b.y1 - b.y0) * s);
      }
      colWidth = Math.max(colWidth, rx - GAP - x);
      y += rowHeight + GAP;
    }
    height = Math.max(height, y - GAP);
    x += colWidth + GAP;
    width = Math.max(width, x - GAP);
  }
  return { placed, member, width: Math.ceil(width) + 2, height: Math.ceil(height) + 2 };
}

function setStyle(node, prop, value) {
  if (node.style[prop] !== value) node.style[prop] = value;
}

// The scale at which a control is drawn, for a canvas's pixels and the smallest text: its
// window's client area is zoomed, and its group of the main window scaled.
export function drawScale(control) {
  return (control.win.scale || 1) * (control.pieceScale || 1);
}

// Brings one window's drawing in line with the mode: its controls' places, its size, its scale
// and its place on the page. Reads no layout: everything comes from the window data.
export function arrange(view) {
  const p = view.props;
  if (!mode || p.w === undefined) return;
  const small = mode !== 'wide';
  const chrome = CHROME[small ? 'compact' : 'wide'];
  const arrangement = small ? ARRANGEMENTS[p.n] : null;
  const plan = arrangement && arrangement[mode];
  const atTop = !!(plan && arrangement.top);
  let cw = px(p.w), ch = px(p.h);
  let groups = null;
  if (plan) {
    groups = placeGroups(view, arrangement.groups, plan);
    cw = groups.width;
    ch = groups.height;
  }
  view.arranged = !!plan;
  view.root.classList.toggle('arranged', !!plan);
  setStyle(view.client, 'width', `${cw}px`);
  setStyle(view.client, 'height', `${ch}px`);
  // The controls: moved with their group, or where the game put them.
  for (const v of view.controls) {
    if (!v || !v.node) continue;
    let transform = '', offArea = false, unplaced = false, s = 1;
    if (groups) {
      if (v.props.p < 0) {
        const g = groups.member.get(v.props.n) || groups.member.get(baseName(v.props.n));
        const at = g && groups.placed.get(g);
        if (at) {
          const x = px(v.props.x), y = px(v.props.y);
          s = at.s;
          const dx = at.X + s * (x - at.x0) - x, dy = at.Y + s * (y - at.y0) - y;
          transform = `translate(${dx.toFixed(2)}px, ${dy.toFixed(2)}px)${s !== 1 ? ` scale(${s})` : ''}`;
        } else {
          offArea = unplaced = true;  // in no group: it has no place on the small screen
        }
      } else {
        s = topOf(view, v).pieceScale || 1;
      }
    }
    v.pieceScale = s;
    setStyle(v.node, 'transform', transform);
    // What lies outside the window's client area is not seen, and so not heard either.
    if (!groups && v.props.p < 0) {
      const x = px(v.props.x), y = px(v.props.y);
      offArea = x >= cw || y >= ch || x + px(v.props.w) <= 0 || y + px(v.props.h) <= 0;
    }
    if (v.props.p >= 0) offArea = !!topOf(view, v).offArea;
    if (!!v.unplaced !== unplaced) {
      v.unplaced = unplaced;
      v.node.classList.toggle('unplaced', unplaced);
    }
    if (!!v.offArea !== offArea) {
      // Still there for the game (and a script), which clicks it as the player's units do.
      v.offArea = offArea;
      v.node.classList.toggle('offarea', offArea);
      if (offArea) {
        v.node.setAttribute('aria-hidden', 'true');
        v.tabBefore = v.node.getAttribute('tabindex');
        v.node.tabIndex = -1;
      } else {
        v.node.removeAttribute('aria-hidden');
        if (v.tabBefore === null || v.tabBefore === undefined) v.node.removeAttribute('tabindex');
        else v.node.setAttribute('tabindex', v.tabBefore);
      }
    }
  }
  // The scale that fits the window's client area on the page (its title and menu bars stay at
  // touch size), and the window's outer size.
  const bw = BORDER[p.bd] ?? 2;
  const framed = p.bd !== 0 && p.tb;
  const chromeH = 2 * bw + (framed ? chrome.bar : 0) + (view.menubar.hidden ? 0 : chrome.menu);
  // On a small screen the page's bar lies over the top right corner, beside the main window's
  // title: the other windows keep below it.
  const above = small && !atTop ? BAR : 0;
  let scale = 1;
  if (small && desk.w > 0 && desk.h > 0) {
    const room = atTop ? 0 : 4;  // a dialog keeps a margin of the page around it
    scale = Math.min(plan ? 1 : 1.25, (desk.w - 2 * room - 2 * bw) / cw, (desk.h - above - 2 * room - chromeH) / ch);
    scale = Math.max(0.3, Math.floor(scale * 1000) / 1000);
  }
  const rescaled = view.scale !== scale;
  view.scale = scale;
  setStyle(view.client, 'zoom', scale !== 1 ? String(scale) : '');
  const outerW = cw * scale + 2 * bw, outerH = ch * scale + chromeH;
  // Its place: the game's, kept inside the page; on a small screen the main window at the top
  // and every other window in the middle, unless the player has moved it.
  const w = outerW, h = outerH;
  let left, top;
  if (small && !view.dragged) {
    left = (desk.w - w) / 2;
    top = atTop ? 0 : above + (desk.h - above - h) / 2;
  } else {
    left = px(p.x);
    top = px(p.y);
  }
  if (desk.w > 0) left = Math.min(left, desk.w - w);
  if (desk.h > 0) top = Math.min(top, desk.h - h);
  setStyle(view.root, 'left', `${Math.max(0, Math.round(left))}px`);
  setStyle(view.root, 'top', `${Math.max(above, Math.round(top))}px`);
  // No text below the smallest size, and canvases at the pixels they are drawn with.
  for (const v of view.controls) {
    if (!v || !v.node || v.props.fs === undefined) continue;
    const e = scale * (v.pieceScale || 1);
    const own = fontPx(v.props.fs);
    setStyle(v.node, 'fontSize', `${own * e < MIN_TEXT - 0.01 ? (MIN_TEXT / e).toFixed(2) : own}px`);
    if (v.redraw && (rescaled || v.drawnAt !== e)) {
      v.drawnAt = e;
      v.redraw();
    }
  }
}
