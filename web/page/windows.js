// Windows: one view a window of the game, its title bar (moved by dragging), its controls placed
// in it, its menu bar and its timers; and the update that brings them in line with the game.

import { px, Kind, Ev, colour, fontCss, uiText, el } from './common.js';
import { send, startup } from './queue.js';
import { makeControl } from './renderers.js';
import { MenuBar } from './menus.js';
import { manualClock } from './testhook.js';
import { loadable } from './toolbar.js';
import { arrange } from './layout.js';
import { watchProgress } from './leaving.js';
import { labelBoxes } from './access.js';

export const windows = new Map();  // window index -> its view
let zTop = 10;
let front = null;  // the window last brought to the front: the one the keyboard plays on

class WindowView {
  constructor(index, load) {
    this.index = index;
    this.load = load;
    this.props = {};
    this.controls = [];  // by the control's place in the window
    this.timers = new Map();
    this.menu = null;
    this.root = el('section', 'zwin', document.getElementById('desktop'));
    this.root.hidden = true;
    this.root.setAttribute('role', 'dialog');
    this.root.setAttribute('aria-modal', 'false');
    this.root.tabIndex = -1;
    this.bar = el('div', 'wtitle', this.root);
    this.caption = el('span', 'wcaption', this.bar);
    this.caption.id = `win${index}t`;
    this.root.setAttribute('aria-labelledby', this.caption.id);
    this.buttons = el('span', 'wbuttons', this.bar);
    this.minButton = el('button', 'wmin', this.buttons);
    this.minButton.type = 'button';
    this.minButton.setAttribute('aria-label', '最小化');
    this.minButton.addEventListener('click', () =>
      send(Ev.State, this.index, this.load, -1, this.props.ws === 1 ? 0 : 1));
    this.closeButton = el('button', 'wclose', this.buttons);
    this.closeButton.type = 'button';
    this.closeButton.setAttribute('aria-label', '閉じる');
    this.closeButton.textContent = '×';
    this.closeButton.addEventListener('click', () => send(Ev.Close, this.index, this.load));
    this.menubar = el('div', 'menubar', this.root);
    this.menubar.setAttribute('role', 'menubar');
    this.menubar.hidden = true;
    this.client = el('div', 'client', this.root);
    // A click brings the window to the front, and the keyboard with it; not a disabled one, which
    // lies under its dialog.
    this.root.addEventListener('pointerdown', () => { if (this.props.en) this.raise(); }, true);
    this.draggable();
  }

  draggable() {
    let start = null;
    this.bar.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || e.target.closest('button')) return;
      const r = this.root;
      start = { x: e.clientX, y: e.clientY, left: r.offsetLeft, top: r.offsetTop };
      this.bar.setPointerCapture(e.pointerId);
      e.preventDefault();
    });
    this.bar.addEventListener('pointermove', (e) => {
      if (!start) return;
      this.root.style.left = `${Math.max(0, start.left + e.clientX - start.x)}px`;
      this.root.style.top = `${Math.max(0, start.top + e.clientY - start.y)}px`;
    });
    const end = () => {
      if (!start) return;
      start = null;
      this.moved = true;
      this.dragged = true;
      send(Ev.Move, this.index, this.load, -1, this.root.offsetLeft, this.root.offsetTop);
    };
    this.bar.addEventListener('pointerup', end);
    this.bar.addEventListener('pointercancel', end);
  }

  raise() {
    // The game's other windows belong to its main window and stay above it.
    this.root.style.zIndex = this.props.n === 'Form1' ? 1 : ++zTop;
    front = this;
  }

  apply(p) {
    const old = this.props;
    this.props = p;
    const r = this.root;
    if (p.t !== old.t) {
      this.caption.textContent = uiText(p.t);
      if (p.n === 'Form1') document.title = uiText(p.t) || 'ゼニトロン２';
    }
    r.dataset.win = p.n;
    const framed = p.bd !== 0 && p.tb;
    this.bar.hidden = !framed;
    r.classList.toggle('borderless', p.bd === 0);
    r.classList.toggle('sizable', p.bd === 2);
    this.closeButton.hidden = !p.cb;
    this.minButton.hidden = !(p.cb && p.mi);
    // A disabled window's title-bar buttons take no press either (it lies under a dialog).
    this.closeButton.disabled = !p.en;
    this.minButton.disabled = !p.en;
    if (p.w !== old.w || p.h !== old.h) {
      this.client.style.width = `${px(p.w)}px`;
      this.client.style.height = `${px(p.h)}px`;
    }
    const back = colour(p.bc);
    this.client.style.background = back || '';
    this.client.style.setProperty('--winbg', back || 'var(--face)');
    this.client.style.font = fontCss(p.ff, p.fs, p.fb);
    // A disabled window keeps its look and takes no input, as the game's disabled windows did.
    this.client.inert = !p.en;
    this.menubar.inert = !p.en;
    r.classList.toggle('disabled', !p.en);
    r.classList.toggle('minimized', p.ws === 1);
    this.minButton.textContent = p.ws === 1 ? '□' : '_';
    this.minButton.setAttribute('aria-label', p.ws === 1 ? '元のサイズに戻す' : '最小化');
    if (p.vi !== old.vi) {
      r.hidden = !p.vi;
      if (p.vi) {
        this.raise();
        // Shown once the frame that holds it is drawn.
        if (p.n === 'Form1' && startup.mainShown === null) {
          requestAnimationFrame(() => { if (startup.mainShown === null) startup.mainShown = performance.now(); });
        }
      }
    }
  }

  // The keyboard's focus where the game's data has it: on its control, or on the window itself
  // when no control has it; never scrolling the window's inside.
  drawFocus() {
    const v = this.props.fo >= 0 && this.props.ws !== 1 ? this.controls[this.props.fo] : null;
    const t = v && v.focusTarget && v.focusTarget();
    // A minimised window holds the focus on its title bar, its controls being out of sight.
    const target = t && t.checkVisibility() ? t : this.root;
    if (document.activeElement !== target) target.focus({ preventScroll: true });
  }

  control(i, p) {
    let v = this.controls[i];
    if (!v || v.props.k !== p.k) {
      if (v) v.remove();
      v = makeControl(this, i, p);
      this.controls[i] = v;
      this.pendingParents = true;
      this.unarranged = true;
    }
    // What arrange() reads of a control; its text and colours are not among it.
    const o = v.props;
    if (p.x !== o.x || p.y !== o.y || p.w !== o.w || p.h !== o.h || p.p !== o.p || p.fs !== o.fs || p.n !== o.n) this.unarranged = true;
    v.apply(p);
  }

  // Controls in a frame or picture box are placed relative to it; the others on the client.
  placeControls() {
    if (!this.pendingParents) return;
    this.pendingParents = false;
    for (const v of this.controls) {
      if (!v || !v.node) continue;
      const box = v.props.p >= 0 ? this.controls[v.props.p] : null;
      const parent = box && box.inner ? box.inner : this.client;
      if (v.node.parentNode !== parent) parent.appendChild(v.node);
    }
    labelBoxes(this);
    this.buildMenus();
  }

  buildMenus() {
    const items = this.controls.filter((v) => v && v.props.k === Kind.Menu);
    if (!items.length) return;
    this.menubar.hidden = false;
    if (!this.menu) this.menu = new MenuBar(this);
    this.menu.build(items);
  }

  reassert() {
    for (const v of this.controls) if (v && v.reassert) v.reassert();
  }

  timer(i, p) {
    if (manualClock) return;
    let t = this.timers.get(i);
    if (!p.run) {
      if (t) { clearInterval(t.handle); this.timers.delete(i); }
      return;
    }
    if (t && t.tg === p.tg && t.iv === p.iv) return;
    if (t) clearInterval(t.handle);
    // A new generation (a new interval, or enabled again) starts the count afresh.
    const handle = setInterval(() => send(Ev.Fire, this.index, this.load, i), p.iv);
    this.timers.set(i, { handle, tg: p.tg, iv: p.iv, name: p.n });
  }

  destroy() {
    if (front === this) front = null;
    for (const t of this.timers.values()) clearInterval(t.handle);
    this.timers.clear();
    if (this.menu) this.menu.close();
    this.root.remove();
  }
}

export function update(u) {
  for (const w of u.w) {
    let view = windows.get(w.i);
    if (w.gone) {
      if (view) view.destroy();
      windows.delete(w.i);
      continue;
    }
    if (w.new || !view || view.load !== w.l) {
      if (view) view.destroy();
      view = new WindowView(w.i, w.l);
      windows.set(w.i, view);
    }
    if (w.p) view.name = w.p.n;
    if (w.c) for (const [i, p] of w.c) {
      if (p.k === Kind.Timer) view.timer(i, p);
      else view.control(i, p);
    }
    view.placeControls();
    if (w.c && view.menu) view.menu.refresh();
    if (w.d) for (const [i, reset, ops] of w.d) {
      const v = view.controls[i];
      if (v && v.draw) v.draw(reset, ops);
    }
    // Shown last, so a window appears with every control in place.
    if (w.p) view.apply(w.p);
    if (view.menu) view.menu.draw(view.props.om, view.props.mi);
  }
  // Placed for the page's screen, once the window and its controls are up to date.
  // Only a window whose own data or whose controls' places and sizes changed: the rate boxes'
  // updates, three a tick, change neither.
  for (const w of u.w) {
    const view = windows.get(w.i);
    if (!view || !view.props.vi) continue;
    if (w.p || view.unarranged) {
      view.unarranged = false;
      arrange(view);
    }
    // A list scrolls only once it is laid out in a shown window.
    for (const v of view.controls) if (v && v.scrollToGame) v.scrollToGame();
  }
  watchProgress();
  if (u.load !== undefined) loadable(!!u.load);
  for (const i of u.raise) {
    const v = windows.get(i);
    if (v && v.props.vi) v.raise();
  }
  focusFront();
}

// The window the keyboard plays on: the one last brought to the front while it is shown, else
// the topmost one shown.
export function frontWindow() {
  if (front && front.props.vi && windows.get(front.index) === front) return front;
  let top = null;
  for (const v of windows.values())
    if (v.props.vi && (!top || Number(v.root.style.zIndex) > Number(top.root.style.zIndex))) top = v;
  return top;
}

// The page's focus in the front window, as the game's data places it; none while a message box
// is up (the box holds it).
export function focusFront() {
  if (document.querySelector('dialog.msgbox[open]')) return;
  const v = frontWindow();
  if (v) v.drawFocus();
}

// The size of the page's desktop, which the game takes for the screen.
export function screenSize(height) {
  const d = document.getElementById('desktop');
  return height ? d.clientHeight : d.clientWidth;
}
