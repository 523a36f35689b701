// The browser front end: draws the game's window data as page elements, one renderer per kind
// of control, and passes the player's clicks and the page's timers to the game. It holds no rule
// of the game: what a click does, and whether it may happen, is the game's to decide.
import createCore from './zenitron-core.js';

const TWIPS = 12;  // the windows were laid out at 12 twips a pixel
const px = (twips) => Math.round(twips / TWIPS);
const Kind = { Label: 0, Button: 1, Option: 2, Frame: 3, ListBox: 4, HScroll: 5, Image: 6, Picture: 7,
               Shape: 8, Line: 9, Timer: 10, Menu: 11 };
const Ev = { Click: 1, Scroll: 2, Close: 3, Fire: 4, Move: 5, State: 6, Advance: 7, Import: 8 };
const Answer = { Ok: 0, Cancel: 1, Yes: 2, No: 3 };
const BUTTONS = [  // by the game's kind of box: [text, answer], the default first, then Escape's
  { list: [['OK', Answer.Ok]], escape: Answer.Ok },
  { list: [['OK', Answer.Ok], ['キャンセル', Answer.Cancel]], escape: Answer.Cancel },
  { list: [['はい', Answer.Yes], ['いいえ', Answer.No]], escape: Answer.No },
];
// The fonts the windows name, by what the page has: the IPA subsets it ships for the Japanese
// ones, installed Latin fonts in front of them for the Latin ones (the Japanese font then draws
// the Japanese characters that a Latin font lacks).
const FAMILIES = {
  'ＭＳ 明朝': '"Zenitron Mincho", "IPAMincho", "MS Mincho", serif',
  'ＭＳ ゴシック': '"Zenitron Gothic", "IPAGothic", "MS Gothic", monospace',
  'Arial': 'Arial, "Liberation Sans", Helvetica, "Zenitron Gothic", sans-serif',
  'Bookman Old Style': '"Bookman Old Style", "URW Bookman", "URW Bookman L", "Zenitron Mincho", serif',
  'Braggadocio': 'Braggadocio, "URW Gothic", "Zenitron Gothic", sans-serif',
  'System': '"Zenitron PGothic", "Zenitron Gothic", system-ui, sans-serif',
};
// The standard 16-colour palette of the picture boxes.
const PALETTE = ['#000000', '#000080', '#008000', '#008080', '#800000', '#800080', '#808000', '#c0c0c0',
                 '#808080', '#0000ff', '#00ff00', '#00ffff', '#ff0000', '#ff00ff', '#ffff00', '#ffffff'];
// Controls that are windows of their own in the classic toolkit lie above the drawn ones.
const WINDOWED = new Set([Kind.Button, Kind.Option, Kind.Frame, Kind.ListBox, Kind.HScroll, Kind.Picture]);

const SAVE_KEY = 'zenitron2/ztron102.dat';  // the save's bytes, one character per byte
const SAVE_MAX = 1 << 20;  // no save file comes near this; the game refuses anything bigger
const params = new URLSearchParams(location.search);
const manualClock = params.has('test');  // the tests' hook: a clock that only the page advances

// &H00BBGGRR to CSS; null for the toolkit's own colour (the default and the system colours).
function colour(bgr) {
  if (bgr === undefined || bgr >= 0x1000000) return null;
  const r = bgr & 0xff, g = (bgr >> 8) & 0xff, b = (bgr >> 16) & 0xff;
  return `rgb(${r},${g},${b})`;
}
const fontPx = (points) => Math.max(1, Math.round(points * 120 / 72));
const fontCss = (family, points, bold) =>
  `${bold ? 'bold ' : ''}${fontPx(points)}px ${FAMILIES[family] || `"${family}", "Zenitron Mincho", serif`}`;
// The backslash of the game's texts is the yen sign of Japanese fonts.
const uiText = (s) => (s || '').replaceAll('\\', '\u00a5');
// A picture by its name in the window data: kubikubi(2) is the file kubikubi2.svg.
const pictureUrl = (name) => `assets/${name.replace(/^(.*)\((\d+)\)$/, '$1$2')}.svg`;

function el(tag, cls, parent) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (parent) parent.appendChild(e);
  return e;
}

// ---------------------------------------------------------------------------------------------
// The game and the queue of what happens while it waits.

let core = null;
let busy = false;      // a call into the game is under way (possibly waiting in a box or pause)
let ended = false;
const queue = [];      // events that arrived while the game was busy
let waiter = null, waitTimer = 0, pending = false;
// Start-up, for the figures: when the main window was first shown, and how long the game had
// waited in pauses by then (the title screen's), which the page's own speed leaves out.
const startup = { mainShown: null, waited: 0 };
const answers = new Map();  // message box id -> answer taken
const boxes = new Map();    // message box id -> its dialog
const windows = new Map();  // window index -> its view
let zTop = 10;

// A fault of the page or of the game: logged, kept for the tests, and shown.
function fault(e) {
  console.error('zenitron:', e);
  window.zenitronFaults = (window.zenitronFaults || 0) + 1;
  const bar = document.getElementById('fault');
  if (bar) {
    bar.hidden = false;
    bar.textContent = `エラー: ${e && e.message ? e.message : e}`;
  }
}

function wake() {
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
function send(type, win = -1, load = -1, ctl = -1, a = 0, b = 0) {
  if (ended || !core) return;
  queue.push([type, win, load, ctl, a | 0, b | 0]);
  if (busy) {
    wake();
    return;
  }
  run(null);
}

const NUMBERS6 = ['number', 'number', 'number', 'number', 'number', 'number'];
async function run(first) {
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

const port = {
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
  zenBoxOpen(id, title, text, buttons) { openBox(id, title, text, buttons); },
  zenBoxAnswer(id) { return answers.has(id) ? answers.get(id) : -1; },
  zenBoxClose(id) {
    const d = boxes.get(id);
    if (d) { if (d.open) d.close(); d.remove(); }
    boxes.delete(id);
    answers.delete(id);
  },
  zenUpdate(json) {
    try { update(JSON.parse(json)); } catch (e) { fault(e); }
  },
  zenQuit() { quit(); },
  zenStoreSize() {
    const s = storedSave();
    return s === undefined ? -2 : s === null ? -1 : s.length;
  },
  zenStoreCopy(to) {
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
    refreshToolbar();
    return 0;
  },
  zenImportSize() { return offered ? offered.length : -1; },
  zenImportCopy(to) { core.HEAPU8.set(offered, to); },
  zenImportDone(result) {
    offered = null;
    note(['セーブデータを読み込みました。', '', 'ゲームの途中では読み込めません。ページを開き直してから読み込んでください。',
          '読み込みましたが、このブラウザーには保存できませんでした。'][result] || '');
    refreshToolbar();
  },
  zenScreen(height) {
    const d = document.getElementById('desktop');
    return height ? d.clientHeight : d.clientWidth;
  },
};

// ---------------------------------------------------------------------------------------------
// Message boxes: modal dialogs with the Japanese buttons; Enter takes the default, Escape the
// box's cancel.

function openBox(id, title, text, kind) {
  const choice = BUTTONS[kind] || BUTTONS[0];
  const d = el('dialog', 'msgbox', document.body);
  d.setAttribute('aria-labelledby', `box${id}t`);
  d.setAttribute('aria-describedby', `box${id}x`);
  const t = el('div', 'wtitle', d);
  t.id = `box${id}t`;
  t.textContent = uiText(title);
  const body = el('div', 'msgbody', d);
  const x = el('p', 'msgtext', body);
  x.id = `box${id}x`;
  x.textContent = uiText(text);
  const row = el('div', 'msgbuttons', body);
  const take = (a) => {
    if (answers.has(id)) return;
    answers.set(id, a);
    d.close();
    wake();
  };
  choice.list.forEach(([label, a], i) => {
    const b = el('button', 'btn', row);
    b.type = 'button';
    b.textContent = label;
    b.dataset.answer = label;
    if (i === 0) b.autofocus = true;
    b.addEventListener('click', () => take(a));
  });
  d.addEventListener('cancel', (e) => { e.preventDefault(); take(choice.escape); });
  boxes.set(id, d);
  d.showModal();
  d.querySelector('button').focus();
}

// ---------------------------------------------------------------------------------------------
// Windows.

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
    this.root.addEventListener('pointerdown', () => this.raise(), true);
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
      send(Ev.Move, this.index, this.load, -1, this.root.offsetLeft, this.root.offsetTop);
    };
    this.bar.addEventListener('pointerup', end);
    this.bar.addEventListener('pointercancel', end);
  }

  raise() {
    // The game's other windows belong to its main window and stay above it.
    this.root.style.zIndex = this.props.n === 'Form1' ? 1 : ++zTop;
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
    this.closeButton.disabled = !p.en;
    if (p.w !== old.w || p.h !== old.h) {
      this.client.style.width = `${px(p.w)}px`;
      this.client.style.height = `${px(p.h)}px`;
    }
    const back = colour(p.bc);
    this.client.style.background = back || '';
    this.client.style.setProperty('--winbg', back || 'var(--face)');
    this.client.style.font = fontCss(p.ff, p.fs, p.fb);
    if (p.x !== old.x || p.y !== old.y) {
      // The game's position, kept inside the page so the title bar can always be reached.
      r.style.left = `${Math.max(0, px(p.x))}px`;
      r.style.top = `${Math.max(0, px(p.y))}px`;
    }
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
        this.focusFirst();
        // Shown once the frame that holds it is drawn.
        if (p.n === 'Form1' && startup.mainShown === null) {
          requestAnimationFrame(() => { if (startup.mainShown === null) startup.mainShown = performance.now(); });
        }
      }
    }
  }

  focusFirst() {
    if (this.root.contains(document.activeElement)) return;
    const f = this.client.querySelector('button:not(:disabled), input:not(:disabled), [tabindex="0"]');
    if (f && !this.client.inert) f.focus({ preventScroll: true });
  }

  control(i, p) {
    let v = this.controls[i];
    if (!v || v.props.k !== p.k) {
      if (v) v.remove();
      v = makeControl(this, i, p);
      this.controls[i] = v;
      this.pendingParents = true;
    }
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
    for (const t of this.timers.values()) clearInterval(t.handle);
    this.timers.clear();
    if (this.menu) this.menu.close();
    this.root.remove();
  }
}

function update(u) {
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
  }
  if (u.load !== undefined) {
    canLoad = !!u.load;
    refreshToolbar();
  }
  for (const i of u.raise) {
    const v = windows.get(i);
    if (v && v.props.vi) v.raise();
  }
}

// ---------------------------------------------------------------------------------------------
// Controls: one renderer per kind. Each has a node placed in its window, apply(props) that
// brings it in line with the data, and remove().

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
}

// Labels: a box of one line keeps its text on that line, a little narrower if the stand-in font
// runs wider than the original did; a taller box breaks its text at its width.
class LabelView extends ControlView {
  create() {
    const n = el('div', 'label');
    this.text = el('span', '', n);
    n.addEventListener('click', () => { if (this.props.ck) this.click(); });
    n.addEventListener('keydown', (e) => {
      if (this.props.ck && (e.key === 'Enter' || e.key === ' ')) { e.preventDefault(); this.click(); }
    });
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
        if (t.style.opacity) {
          t.style.opacity = '';
          t.removeAttribute('aria-hidden');
        }
      }
    }
    if (p.al !== o.al) n.style.textAlign = ['left', 'right', 'center'][p.al] || 'left';
    if (p.bd !== o.bd) n.classList.toggle('sunken', !!p.bd);
    if (p.tr !== o.tr || p.bc !== o.bc) n.style.background = p.tr ? 'transparent' : (colour(p.bc) || 'var(--face)');
    if (p.ck && !o.ck) { n.tabIndex = 0; n.setAttribute('role', 'button'); }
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
function refitAll() {
  for (const w of windows.values()) for (const v of w.controls) if (v instanceof LabelView) fit(v);
}

class ButtonView extends ControlView {
  create() {
    const b = el('button', 'btn');
    b.type = 'button';
    b.addEventListener('click', () => this.click());
    return b;
  }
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
    this.text = el('span', '', l);
    this.input.addEventListener('click', () => this.click());
    return l;
  }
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
    l.tabIndex = 0;
    this.items = [];
    this.selected = -1;
    l.addEventListener('click', (e) => {
      const o = e.target.closest('[role="option"]');
      if (!o) return;
      this.select(Number(o.dataset.i));
      this.click();
    });
    l.addEventListener('keydown', (e) => {
      const n = this.items.length;
      if (!n) return;
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        this.select(Math.max(0, Math.min(n - 1, this.selected + (e.key === 'ArrowDown' ? 1 : -1))));
      } else if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        if (this.selected >= 0) this.click();
      }
    });
    return l;
  }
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
    this.node.style.background = colour(p.bc) || '#fff';
    this.node.setAttribute('aria-disabled', String(!p.en));
  }
}

// A horizontal scroll bar as a range input; its change comes when the knob is let go.
class ScrollView extends ControlView {
  create() {
    const r = el('input', 'hscroll');
    r.type = 'range';
    r.addEventListener('change', () => send(Ev.Scroll, this.win.index, this.win.load, this.index, Number(r.value)));
    return r;
  }
  render(p) {
    const r = this.node;
    r.min = p.mn;
    r.max = p.mx;
    r.step = Math.max(1, p.sc);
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
    d.addEventListener('keydown', (e) => {
      if (this.props.ck && (e.key === 'Enter' || e.key === ' ')) { e.preventDefault(); this.click(); }
    });
    return d;
  }
  render(p, o) {
    if (p.pic !== o.pic) {
      if (p.pic) this.img.src = pictureUrl(p.pic);
      else this.img.removeAttribute('src');
      this.img.hidden = !p.pic;
    }
    this.img.classList.toggle('stretch', !!p.st);
    this.node.classList.toggle('sunken', !!p.bd);
    if (p.ck) {
      this.node.tabIndex = 0;
      this.node.setAttribute('role', 'button');
      this.node.setAttribute('aria-label', this.win.props.t || p.n);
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
class PictureView extends ControlView {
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
    if (p.w !== o.w || p.h !== o.h || p.bc !== o.bc || p.pic !== o.pic) this.restart();
  }
  restart() {
    const p = this.props;
    const dpr = window.devicePixelRatio || 1;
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

function makeControl(win, i, p) {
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

// ---------------------------------------------------------------------------------------------
// Menus: the titles on the bar, each with a drop-down of its entries; a title without entries
// is a command of the bar itself. Opening a drop-down is the title's click, as the game wants
// it (its titles pause and resume the market); closing one without choosing is no click.

class MenuBar {
  constructor(win) {
    this.win = win;
    this.bar = win.menubar;
    this.open = null;  // the title whose drop-down is open
    this.entries = new Map();  // control index -> {button, menu?}
    document.addEventListener('pointerdown', (e) => {
      if (this.open && !this.bar.contains(e.target)) this.close();
    }, true);
  }

  build(views) {
    const key = views.map((v) => `${v.index}:${v.props.mt}`).join(',');
    if (key === this.key) return;
    this.key = key;
    this.bar.replaceChildren();
    this.entries.clear();
    const parents = new Set(views.filter((v) => v.props.mt >= 0).map((v) => v.props.mt));
    for (const v of views) {
      if (v.props.mt >= 0) continue;
      const b = document.createElement('button');
      b.type = 'button';
      b.className = 'mtitle';
      b.setAttribute('role', 'menuitem');
      b.dataset.ctl = `${this.win.name}.${v.props.n}`;
      const entry = { view: v, button: b, menu: null, items: [] };
      if (parents.has(v.index)) {
        const wrap = el('div', 'mwrap', this.bar);
        wrap.appendChild(b);
        b.setAttribute('aria-haspopup', 'menu');
        b.setAttribute('aria-expanded', 'false');
        const m = el('div', 'menu', wrap);
        m.setAttribute('role', 'menu');
        m.hidden = true;
        entry.menu = m;
        b.addEventListener('click', () => (this.open === entry ? this.close() : this.show(entry, false)));
        b.addEventListener('pointerenter', () => { if (this.open && this.open !== entry) this.show(entry, false); });
        b.addEventListener('keydown', (e) => {
          if (e.key === 'ArrowDown' || e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            if (this.open !== entry) this.show(entry, true);
            else this.focusItem(entry, 0);
          } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
            e.preventDefault();
            this.step(entry, e.key === 'ArrowRight' ? 1 : -1);
          } else if (e.key === 'Escape') {
            this.close();
          }
        });
        for (const item of views.filter((x) => x.props.mt === v.index)) {
          const ib = el('button', 'mitem', m);
          ib.type = 'button';
          ib.setAttribute('role', 'menuitem');
          ib.dataset.ctl = `${this.win.name}.${item.props.n}`;
          ib.addEventListener('click', () => {
            this.close();
            send(Ev.Click, this.win.index, this.win.load, item.index);
          });
          ib.addEventListener('keydown', (e) => this.itemKey(entry, e));
          entry.items.push({ view: item, button: ib });
        }
      } else {
        this.bar.appendChild(b);
        b.addEventListener('click', () => {
          this.close();
          send(Ev.Click, this.win.index, this.win.load, v.index);
        });
        b.addEventListener('pointerenter', () => { if (this.open) this.close(); });
      }
      this.entries.set(v.index, entry);
    }
    this.refresh();
  }

  refresh() {
    const set = (button, p) => {
      if (button.dataset.t !== p.t) {
        button.dataset.t = p.t;
        button.textContent = uiText(p.t);
      }
      if (button.disabled !== !p.en) button.disabled = !p.en;
      if (button.hidden !== !p.vi) button.hidden = !p.vi;
    };
    for (const entry of this.entries.values()) {
      set(entry.button, entry.view.props);
      for (const it of entry.items) set(it.button, it.view.props);
    }
  }

  show(entry, focus) {
    if (this.open) this.hide(this.open);
    this.open = entry;
    entry.menu.hidden = false;
    entry.button.setAttribute('aria-expanded', 'true');
    entry.button.classList.add('open');
    if (focus) this.focusItem(entry, 0);
    send(Ev.Click, this.win.index, this.win.load, entry.view.index);
  }

  hide(entry) {
    entry.menu.hidden = true;
    entry.button.setAttribute('aria-expanded', 'false');
    entry.button.classList.remove('open');
  }

  close() {
    if (!this.open) return;
    const entry = this.open;
    this.open = null;
    this.hide(entry);
    if (entry.menu.contains(document.activeElement)) entry.button.focus();
  }

  focusItem(entry, at) {
    const items = entry.items.filter((it) => !it.button.disabled && !it.button.hidden);
    if (!items.length) return;
    const i = ((at % items.length) + items.length) % items.length;
    items[i].button.focus();
  }

  itemKey(entry, e) {
    const items = entry.items.filter((it) => !it.button.disabled && !it.button.hidden).map((it) => it.button);
    const i = items.indexOf(document.activeElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      this.focusItem(entry, i + (e.key === 'ArrowDown' ? 1 : -1));
    } else if (e.key === 'Escape') {
      e.preventDefault();
      this.close();
    } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
      e.preventDefault();
      this.step(entry, e.key === 'ArrowRight' ? 1 : -1);
    } else if (e.key === 'Tab') {
      this.close();
    }
  }

  // The next title with a drop-down to the right or the left, opened.
  step(entry, dir) {
    const titles = [...this.entries.values()].filter((x) => x.menu && !x.button.disabled && !x.button.hidden);
    const i = titles.indexOf(entry);
    if (i < 0 || titles.length < 2) return;
    const next = titles[(i + dir + titles.length) % titles.length];
    this.show(next, true);
    if (!next.items.some((it) => !it.button.disabled)) next.button.focus();
  }
}

// ---------------------------------------------------------------------------------------------
// The toolbar: the save file to and from disk, so a game moves between the browser and the
// desktop game both ways. Loading one is the game's own 続きからはじめる reading that file.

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

function refreshToolbar() {
  const s = storedSave();
  document.getElementById('download').disabled = !s;
  document.getElementById('upload').disabled = ended || !canLoad || !!offered;
}

function setupToolbar() {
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

// ---------------------------------------------------------------------------------------------
// The end of the program: a page cannot close itself, so it says goodbye and offers a new game.

function quit() {
  ended = true;
  for (const w of windows.values()) w.destroy();
  windows.clear();
  for (const [id] of boxes) port.zenBoxClose(id);
  wake();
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
  core = await createCore(port);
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
  Object.assign(core, port);
  await run(() => core.ccall('zen_start', null, ['number'], [manualClock ? 1 : 0], { async: true }));
}

main().catch(fault);
window.addEventListener('error', (e) => fault(e.error || e.message));
window.addEventListener('unhandledrejection', (e) => fault(e.reason));
