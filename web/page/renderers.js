// Controls: one renderer per kind. Each has a node placed in its window, apply(props) that
// brings it in line with the data, and remove().

import { px, Kind, Ev, PALETTE, WINDOWED, colour, fontPx, fontCss, uiText, pictureUrl, el } from './common.js';
import { send } from './queue.js';
import { windows } from './windows.js';
import { drawScale } from './layout.js';
import { written, pictureName } from './access.js';

class ControlView {
  constructor(win, index, p) {
    this.win = win;
    this.index = index;
    this.props = {};
    this.node = this.create(p);
    this.node.classList.add('ctl');
    this.node.dataset.ctl = `${win.name}.${p.n}`;
    this.node.style.zIndex = WINDOWED.has(p.k) ? 2 : 1;
  }
  create() { return el('div'); }
  click() { send(Ev.Click, this.win.index, this.win.load, this.index); }
  apply(p) {
    const o = this.props;
    this.props = p;
    const s = this.node.style;
    if (p.x !== o.x || p.y !== o.y || p.w !== o.w || p.h !== o.h) this.place(p);
    if (p.ff !== o.ff || p.fs !== o.fs || p.fb !== o.fb) s.font = fontCss(p.ff, p.fs, p.fb);
    if (p.fc !== o.fc) s.color = colour(p.fc) || '';
    if (p.vi !== o.vi) this.node.hidden = !p.vi;
    this.render(p, o);
  }
  place(p) {
    const s = this.node.style;
    s.left = `${px(p.x)}px`;
    s.top = `${px(p.y)}px`;
    s.width = `${px(p.w)}px`;
    s.height = `${px(p.h)}px`;
  }
  render() {}
  remove() { this.node.remove(); }
  // The element that shows the keyboard's focus when the game gives it to this control: a
  // button, an option button, a list or a scroll bar; none for the others.
  focusTarget() { return null; }
}

// Labels: a box of one line keeps its text on that line, a little narrower if the stand-in font
// runs wider than the original did; a taller box breaks its text at its width.
class LabelView extends ControlView {
  create() {
    const n = el('div', 'label');
    this.text = el('span', '', n);
    n.addEventListener('click', () => { if (this.props.ck) this.click(); });
    return n;
  }
  render(p, o) {
    const n = this.node;
    // Only what changed: the rate boxes are written three times a tick. Their blink blanks a
    // caption and writes it again: the text is then only hidden and shown on a layer of its
    // own, which the browser does without laying out or painting the page again.
    if (p.t !== o.t) {
      const t = this.text;
      clearTimeout(this.clearing);
      if (!p.t && o.t) {
        t.classList.add('blinks');
        t.style.opacity = '0';
        t.setAttribute('aria-hidden', 'true');
        // A caption that stays blank (the news line once its news is old) is blank for good.
        this.clearing = setTimeout(() => {
          if (this.props.t) return;
          t.textContent = '';
          t.style.opacity = '';
          t.removeAttribute('aria-hidden');
        }, 1000);
      } else {
        const text = uiText(p.t);
        if (t.textContent !== text) t.textContent = text;
        written(this.win.name, p.n, p.t);
        if (t.style.opacity) {
          t.style.opacity = '';
          t.removeAttribute('aria-hidden');
        }
      }
    }
    if (p.al !== o.al) n.style.textAlign = ['left', 'right', 'center'][p.al] || 'left';
    if (p.bd !== o.bd) n.classList.toggle('sunken', !!p.bd);
    if (p.tr !== o.tr || p.bc !== o.bc) n.style.background = p.tr ? 'transparent' : (colour(p.bc) || 'var(--face)');
    if (p.ck && !o.ck) n.setAttribute('role', 'button');
    if ((p.t && p.t !== o.t) || p.w !== o.w || p.h !== o.h || p.fs !== o.fs || p.ff !== o.ff || p.fb !== o.fb || p.bd !== o.bd) fit(this);
  }
}

const fitting = new Set();
function fit(view) {
  fitting.add(view);
  if (fitting.size === 1) requestAnimationFrame(fitAll);
}
// Text widths from a canvas in the label's font: measuring so reads no layout of the page.
const measure = document.createElement('canvas').getContext('2d');
function fitAll() {
  const views = [...fitting];
  fitting.clear();
  for (const v of views) {
    const p = v.props, n = v.node;
    const size = fontPx(p.fs);
    const border = p.bd ? 2 : 0;
    const width = px(p.w) - border, height = px(p.h) - border;
    const text = uiText(p.t);
    const oneLine = height < 2 * size * 1.15 && !text.includes('\n');
    let spacing = '';
    const chars = [...text].length;
    if (oneLine && chars > 1) {
      measure.font = fontCss(p.ff, p.fs, p.fb);
      const over = measure.measureText(text).width - width;
      // At most a fifth of the font's size narrower a character; past that it is clipped.
      if (over > 0) spacing = `${-Math.min(over / (chars - 1) + 0.05, size / 5)}px`;
    }
    if (n.classList.contains('oneline') !== oneLine) n.classList.toggle('oneline', oneLine);
    if (n.style.letterSpacing !== spacing) n.style.letterSpacing = spacing;
  }
}
export function refitAll() {
  for (const w of windows.values()) for (const v of w.controls) if (v instanceof LabelView) fit(v);
}

class ButtonView extends ControlView {
  create() {
    const b = el('button', 'btn');
    b.type = 'button';
    b.tabIndex = -1;
    b.addEventListener('click', () => this.click());
    return b;
  }
  focusTarget() { return this.node; }
  render(p, o) {
    if (p.t !== o.t) this.node.textContent = uiText(p.t);
    this.node.disabled = !p.en;
    this.node.style.background = colour(p.bc) || '';
  }
}

// An option button whose state only the game sets: a click asks the game, which selects it and
// clears its neighbours.
class OptionView extends ControlView {
  create() {
    const l = el('label', 'option');
    this.input = el('input', '', l);
    this.input.type = 'radio';
    this.input.tabIndex = -1;
    this.text = el('span', '', l);
    this.input.addEventListener('click', () => this.click());
    return l;
  }
  focusTarget() { return this.input; }
  render(p, o) {
    if (p.t !== o.t) this.text.textContent = uiText(p.t);
    this.input.disabled = !p.en;
    this.node.classList.toggle('disabled', !p.en);
    this.node.style.background = p.tr ? 'transparent' : (colour(p.bc) || 'var(--face)');
    this.reassert();
  }
  reassert() { this.input.checked = this.props.v === 1; }
}

class FrameView extends ControlView {
  create() {
    const f = el('div', 'frame');
    f.setAttribute('role', 'group');
    this.line = el('div', 'frameline', f);
    this.legend = el('span', 'legend', f);
    this.legend.id = `f${Math.random().toString(36).slice(2)}`;
    f.setAttribute('aria-labelledby', this.legend.id);
    this.inner = f;
    return f;
  }
  render(p, o) {
    if (p.t !== o.t) this.legend.textContent = uiText(p.t);
    this.line.style.top = `${Math.round(fontPx(p.fs) / 2)}px`;
    this.legend.hidden = !p.t;
    this.node.classList.toggle('disabled', !p.en);
    this.legend.style.background = p.tr ? 'var(--winbg)' : (colour(p.bc) || 'var(--face)');
    if (!p.tr) this.node.style.background = colour(p.bc) || 'var(--face)';
  }
}

// A list box: its lines as options of a listbox; a click on a line is the list's click.
class ListView extends ControlView {
  create() {
    const l = el('div', 'list sunken');
    l.setAttribute('role', 'listbox');
    l.tabIndex = -1;
    this.items = [];
    this.selected = -1;
    l.addEventListener('click', (e) => {
      const o = e.target.closest('[role="option"]');
      if (!o) return;
      this.select(Number(o.dataset.i));
      this.click();
    });
    // A wheel, a drag of its bar or a swipe scrolls it in the game's data, by whole lines; the
    // game's first line shown then comes back in render.
    l.addEventListener('scroll', () => {
      const row = this.row();
      if (!row) return;
      const top = Math.round(l.scrollTop / row);
      if (top !== this.props.ti) send(Ev.Scroll, this.win.index, this.win.load, this.index, top);
    });
    return l;
  }
  row() { return px(this.props.rh || 0); }
  // The first line shown as the game has it, its lines as tall as the game makes them, and the
  // box as tall as the whole lines it shows (with its one-pixel frame).
  scrollToGame() {
    const row = this.row();
    if (!row) return;
    const top = (this.props.ti || 0) * row;
    if (this.node.scrollTop !== top) this.node.scrollTop = top;
  }
  focusTarget() { return this.node; }
  select(i) {
    const old = this.node.children[this.selected];
    if (old) old.setAttribute('aria-selected', 'false');
    this.selected = i;
    const o = this.node.children[i];
    if (o) {
      o.setAttribute('aria-selected', 'true');
      this.node.setAttribute('aria-activedescendant', o.id);
      o.scrollIntoView({ block: 'nearest' });
    }
  }
  render(p) {
    const items = p.it || [];
    let keep = 0;
    // Lines only added: add just those (the contract list grows one booking at a time).
    if (items.length >= this.items.length && this.items.every((t, i) => t === items[i])) keep = this.items.length;
    else { this.node.replaceChildren(); this.selected = -1; }
    for (let i = keep; i < items.length; i++) {
      const o = el('div', 'item', this.node);
      o.setAttribute('role', 'option');
      o.setAttribute('aria-selected', 'false');
      o.id = `${this.node.dataset.ctl}#${i}`;
      o.dataset.i = i;
      o.textContent = uiText(items[i]) || '\u200b';
    }
    this.items = items.slice();
    const row = this.row();
    if (row) {
      this.node.style.setProperty('--row', `${row}px`);
      this.node.style.height = `${p.rn * row + 2}px`;
    }
    this.scrollToGame();
    this.node.style.background = colour(p.bc) || '#fff';
    this.node.setAttribute('aria-disabled', String(!p.en));
  }
}

// A horizontal scroll bar as a range input; its change comes when the knob is let go.
class ScrollView extends ControlView {
  create() {
    const r = el('input', 'hscroll');
    r.type = 'range';
    r.tabIndex = -1;
    r.addEventListener('change', () => send(Ev.Scroll, this.win.index, this.win.load, this.index, Number(r.value)));
    return r;
  }
  focusTarget() { return this.node; }
  render(p) {
    const r = this.node;
    r.min = p.mn;
    r.max = p.mx;
    // Every whole value between, as the game's bar holds any (a value that is no multiple of the
    // small change, set by the game or by a drag, must not be rounded to one).
    r.step = 1;
    r.disabled = !p.en;
    r.setAttribute('aria-label', this.win.props.t || p.n);
    this.reassert();
  }
  reassert() { this.node.value = this.props.v; }
}

// An image: a picture by name, at its own size or stretched to the control.
class ImageView extends ControlView {
  create() {
    const d = el('div', 'image');
    this.img = el('img', '', d);
    this.img.alt = '';
    this.img.draggable = false;
    d.addEventListener('click', () => { if (this.props.ck) this.click(); });
    return d;
  }
  render(p, o) {
    if (p.pic !== o.pic) {
      if (p.pic) this.img.src = pictureUrl(p.pic);
      else this.img.removeAttribute('src');
      this.img.hidden = !p.pic;
      // Named by what it shows; a clickable one is a button of that name (the logo's opens
      // the version window).
      const name = pictureName(p.pic);
      this.img.alt = p.ck ? '' : name;
      if (p.ck) this.node.setAttribute('aria-label', name || uiText(this.win.props.t) || p.n);
    }
    this.img.classList.toggle('stretch', !!p.st);
    this.node.classList.toggle('sunken', !!p.bd);
    if (p.ck && !o.ck) {
      this.node.setAttribute('role', 'button');
      if (!this.node.hasAttribute('aria-label')) this.node.setAttribute('aria-label', uiText(this.win.props.t) || p.n);
    }
  }
}

const pictures = new Map();  // picture name -> a loaded image for drawing on a canvas
function pictureImage(name, then) {
  let e = pictures.get(name);
  if (!e) {
    e = { img: new Image(), ready: false, waiting: [] };
    e.img.onload = () => { e.ready = true; for (const f of e.waiting) f(); e.waiting = []; };
    e.img.src = pictureUrl(name);
    pictures.set(name, e);
  }
  if (e.ready) return e.img;
  e.waiting.push(then);
  return null;
}

// A picture box: its background, its picture and its drawing on a canvas at the device's pixel
// ratio. Only the operations added since the last update are drawn; a clear starts afresh.
export class PictureView extends ControlView {
  create() {
    const d = el('div', 'picture');
    this.canvas = el('canvas', '', d);
    this.canvas.setAttribute('aria-hidden', 'true');
    this.ops = [];
    this.inner = d;
    d.addEventListener('click', (e) => { if (this.props.ck && e.target === this.canvas) this.click(); });
    return d;
  }
  render(p, o) {
    this.node.classList.toggle('sunken', !!p.bd);
    if (p.pic !== o.pic) {
      // A picture box that shows a picture (the trend arrow) is that picture to a screen reader.
      const name = pictureName(p.pic);
      if (name) {
        this.node.setAttribute('role', 'img');
        this.node.setAttribute('aria-label', name);
      } else {
        this.node.removeAttribute('role');
        this.node.removeAttribute('aria-label');
      }
    }
    if (p.w !== o.w || p.h !== o.h || p.bc !== o.bc || p.pic !== o.pic) this.restart();
  }
  restart() {
    const p = this.props;
    // The device's pixels under the box, at whatever scale the page draws the window.
    const dpr = (window.devicePixelRatio || 1) * drawScale(this);
    const w = Math.max(1, px(p.w)), h = Math.max(1, px(p.h));
    const c = this.canvas;
    c.width = Math.round(w * dpr);
    c.height = Math.round(h * dpr);
    c.style.width = `${w}px`;
    c.style.height = `${h}px`;
    this.dpr = dpr;
    const g = c.getContext('2d');
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = colour(p.bc) || getComputedStyle(document.documentElement).getPropertyValue('--face');
    g.fillRect(0, 0, c.width, c.height);
    if (p.pic) {
      const img = pictureImage(p.pic, () => this.restart());
      if (img) g.drawImage(img, 0, 0, img.naturalWidth * dpr, img.naturalHeight * dpr);
    }
    this.paint(0);
  }
  draw(reset, ops) {
    if (reset) {
      this.ops = ops;
      this.restart();
    } else {
      const from = this.ops.length / 6;
      for (const v of ops) this.ops.push(v);
      this.paint(from);
    }
  }
  // Lines one pixel of the layout wide, as a whole number of device pixels, so every line is
  // equally thick on a screen of any scale.
  paint(from) {
    const ops = this.ops;
    if (from * 6 >= ops.length) return;
    const g = this.canvas.getContext('2d');
    const dpr = this.dpr;
    const lw = Math.max(1, Math.round(dpr));
    const dev = (t) => Math.round(px(t) * dpr) + lw / 2;
    g.lineWidth = lw;
    g.lineCap = 'square';
    for (let i = from * 6; i + 5 < ops.length; i += 6) {
      const type = ops[i], col = PALETTE[ops[i + 5] & 15];
      const x1 = dev(ops[i + 1]), y1 = dev(ops[i + 2]), x2 = dev(ops[i + 3]), y2 = dev(ops[i + 4]);
      g.strokeStyle = col;
      g.fillStyle = col;
      if (type === 2 || (type === 1 && x1 === x2 && y1 === y2)) {  // a point, or a zero-size box
        g.fillRect(x1 - lw / 2, y1 - lw / 2, lw, lw);
      } else if (type === 1 && x1 !== x2 && y1 !== y2) {
        g.strokeRect(Math.min(x1, x2), Math.min(y1, y2), Math.abs(x2 - x1), Math.abs(y2 - y1));
      } else {  // a line, or a flat box
        g.beginPath();
        g.moveTo(x1, y1);
        g.lineTo(x2, y2);
        g.stroke();
      }
    }
  }
  redraw() { if (this.props.k !== undefined) this.restart(); }
}

class ShapeView extends ControlView {
  create() { return el('div', 'shape'); }
  render(p) {
    this.node.style.borderColor = colour(p.fc) || '#000';
    this.node.style.background = p.tr ? 'transparent' : (colour(p.bc) || 'transparent');
  }
}

// A line from (left, top) to (left + width, top + height).
class LineView extends ControlView {
  create() { return el('div', 'line'); }
  place(p) {
    // The same rounding as a box of that size, so a rule ends on the border of its table.
    const x1 = px(p.x), y1 = px(p.y), x2 = x1 + px(p.w), y2 = y1 + px(p.h);
    const s = this.node.style;
    s.left = `${Math.min(x1, x2)}px`;
    s.top = `${Math.min(y1, y2)}px`;
    s.width = `${Math.max(1, Math.abs(x2 - x1))}px`;
    s.height = `${Math.max(1, Math.abs(y2 - y1))}px`;
    const diagonal = x1 !== x2 && y1 !== y2;
    this.node.classList.toggle('diagonal', diagonal);
    if (diagonal) {
      const falling = (x2 - x1 >= 0) === (y2 - y1 >= 0);
      this.node.style.setProperty('--angle', falling ? 'to top right' : 'to bottom right');
    }
  }
  render(p) { this.node.style.setProperty('--line', colour(p.fc) || '#000'); }
}

// Menu entries have no node of their own: the window's menu bar draws them.
class MenuEntryView {
  constructor(win, index) {
    this.win = win;
    this.index = index;
    this.props = {};
    this.node = null;
  }
  apply(p) { this.props = p; }
  remove() {}
}

export function makeControl(win, i, p) {
  switch (p.k) {
    case Kind.Label: return new LabelView(win, i, p);
    case Kind.Button: return new ButtonView(win, i, p);
    case Kind.Option: return new OptionView(win, i, p);
    case Kind.Frame: return new FrameView(win, i, p);
    case Kind.ListBox: return new ListView(win, i, p);
    case Kind.HScroll: return new ScrollView(win, i, p);
    case Kind.Image: return new ImageView(win, i, p);
    case Kind.Picture: return new PictureView(win, i, p);
    case Kind.Shape: return new ShapeView(win, i, p);
    case Kind.Line: return new LineView(win, i, p);
    default: return new MenuEntryView(win, i);
  }
}
