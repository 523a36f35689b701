// The replay through the page: plays a script of the driver's (zenitron-sim) in the real page in
// headless Chromium, on the virtual clock of the page's ?test hook, and prints the driver's
// transcript, so that each scenario's NAME.out must come out of the page as well.
//
//   node replay.mjs SCRIPT      (in the scenario's scratch directory, as tests/run-scenario.cmake
//                                runs it; ZENITRON_WEB_SITE names the web build)
//
// Every click is a real pointer event on the element that shows the control, every answer a
// click on the message box's button; timer events, `set`, `addcontract`, `rnd` and the queries go
// through the test hook into the page's own game, which prints what it shows, hides and asks as
// the driver does. A control that the game lets a player click must be one the page lets a player
// click (shown, enabled, nothing over it), and after every action each window the game shows must
// look as the game's data says: a difference is a fault of the page, reported on standard error
// with exit status 3 once the transcript is out. A ztron102.dat in the working directory is the
// browser's save at the start, and the browser's save is written there at the end; a
// ztron102.dat.lock directory there (which makes the driver's saves fail) makes the browser's
// storage refuse the save.
import { readFileSync, writeFileSync, existsSync, statSync } from 'node:fs';
import { startBrowser } from './harness.mjs';

const SAVE_KEY = 'zenitron2/ztron102.dat';
const Kind = { Label: 0, Button: 1, Option: 2, Frame: 3, ListBox: 4, HScroll: 5, Image: 6, Picture: 7,
               Shape: 8, Line: 9, Timer: 10, Menu: 11 };
const ANSWERS = { ok: 'OK', cancel: 'キャンセル', yes: 'はい', no: 'いいえ' };
const SCREEN = { width: 1024, height: 768 };  // the driver's screen, in pixels
// The driver's keys, by the game's number for each, and as the keyboard presses them.
const KEYS = { Tab: 0, Backtab: 1, Left: 2, Right: 3, Up: 4, Down: 5, Enter: 6, Space: 7, Escape: 8, F10: 9,
               PageUp: 10, PageDown: 11, Home: 12, End: 13 };
const PRESS = { Backtab: 'Shift+Tab', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown' };

class ScriptError extends Error {}

// A script line's words, as the driver splits them.
function words(line) {
  const out = [];
  let i = 0;
  while (i < line.length) {
    const ch = line[i];
    if (ch === ' ' || ch === '\t' || ch === '\r') { i++; continue; }
    if (ch === '"') {
      const e = line.indexOf('"', i + 1);
      if (e < 0) throw new ScriptError('a quoted word has no closing quote');
      out.push(line.slice(i + 1, e));
      i = e + 1;
    } else {
      let e = i;
      while (e < line.length && !' \t\r'.includes(line[e])) e++;
      out.push(line.slice(i, e));
      i = e;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// What runs in the page.

// Where a click on the element takes, and whether a player could make it there: the element
// shown and enabled, its window taking input, and nothing lying over the point. A point outside
// its window's visible area (the main window's unit panel lies beyond its edge) is out of a
// player's reach but not of a script's: the click is given to the element itself ("dom").
function aimInPage(sel) {
  const el = document.querySelector(sel);
  if (!el) return { why: 'it has no element' };
  const name = (e) => (e ? e.dataset.ctl || e.dataset.win || `${e.tagName.toLowerCase()}.${e.className}` : 'nothing');
  if (!el.checkVisibility()) return { why: 'its element is hidden' };
  if (el.disabled) return { why: 'its element is disabled' };
  if (el.closest('[inert]')) return { why: 'its window takes no input' };
  const r = el.getBoundingClientRect();
  if (r.width < 1 || r.height < 1) return { why: 'its element has no size' };
  const x = r.left + r.width / 2;
  const y = r.top + r.height / 2;
  const win = el.closest('.zwin');
  const client = win && win.querySelector('.client');
  if (client && client.contains(el)) {
    const c = client.getBoundingClientRect();
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return { dom: true };
  }
  const hit = document.elementFromPoint(x, y);
  if (!hit || (hit !== el && !el.contains(hit))) {
    // Under another of the game's windows, a player brings its own window to the front first,
    // with a click on a part of it that does nothing else (its title bar, its background). A
    // window wholly under another is out of a player's reach until that one is moved away,
    // which the game allows: the click is given to the element itself.
    const over = hit && hit.closest('.zwin');
    if (over && win && over !== win) {
      const inert = [win, win.querySelector('.wtitle'), win.querySelector('.wcaption'), win.querySelector('.client')];
      const w = win.getBoundingClientRect();
      for (let fy = 0.02; fy < 1; fy += 0.06) {
        for (let fx = 0.02; fx < 1; fx += 0.06) {
          const px = w.left + w.width * fx, py = w.top + w.height * fy;
          if (inert.includes(document.elementFromPoint(px, py))) return { raise: { x: px, y: py }, over: name(over) };
        }
      }
      return { dom: true };
    }
    return { why: `its element is covered by ${name(hit)}` };
  }
  return { x, y };
}

// The point of the page where a click lands on nothing (no window, no menu): a player's click
// beside an open drop-down, which closes it.
function emptyInPage() {
  const d = document.getElementById('desktop').getBoundingClientRect();
  for (const [fx, fy] of [[0.99, 0.99], [0.01, 0.99], [0.99, 0.01], [0.5, 0.99], [0.01, 0.01]]) {
    const x = d.left + d.width * fx, y = d.top + d.height * fy;
    if (document.elementFromPoint(x, y) === document.getElementById('desktop')) return { x, y };
  }
  return null;
}

// What the page shows now: a message box, whether the game is idle, whether the program ended.
function stateInPage() {
  const box = [...document.querySelectorAll('dialog.msgbox[open]')].pop();
  return {
    idle: window.zenitron.idle(),
    ended: window.zenitron.ended(),
    box: box && {
      title: box.querySelector('.wtitle').textContent,
      text: box.querySelector('.msgtext').textContent,
      buttons: [...box.querySelectorAll('button')].map((b) => b.textContent),
    },
  };
}

// Each difference between the windows on the page and the game's data.
function checkInPage(data) {
  const faults = [];
  let hasFocus = false;
  const uiText = (s) => (s || '').replaceAll('\\', '\u00a5');
  const picture = (name) => `assets/${name.replace(/^(.*)\((\d+)\)$/, '$1$2')}.svg`;
  for (const w of data) {
    const p = w.p;
    const root = document.querySelector(`section.zwin[data-win="${p.n}"]`);
    if (!p.vi) {
      if (root && root.checkVisibility()) faults.push(`${p.n}: the game hides the window but the page shows it`);
      continue;
    }
    if (!root || !root.checkVisibility()) {
      faults.push(`${p.n}: the game shows the window but it is not on the page`);
      continue;
    }
    const caption = root.querySelector('.wcaption').textContent;
    if (p.bd !== 0 && p.tb && caption !== uiText(p.t))
      faults.push(`${p.n}: the title bar reads "${caption}", the game's caption "${p.t}"`);
    const client = root.querySelector('.client');
    if (client.inert === !!p.en)
      faults.push(`${p.n}: the game's window is ${p.en ? 'enabled but the page takes no input there' : 'disabled but the page takes input there'}`);
    // The drop-down the game has open, and the entry the keyboard reached.
    for (const b of root.querySelectorAll('.menubar .mtitle')) {
      const i = w.c.findIndex((c) => c.k === 11 && `${p.n}.${c.n}` === b.dataset.ctl);
      const open = i === p.om;
      const menu = b.parentElement.classList.contains('mwrap') ? b.parentElement.querySelector('[role="menu"]') : null;
      if (b.classList.contains('open') !== open || (menu && menu.hidden === open))
        faults.push(`${b.dataset.ctl}: the page ${open ? 'does not show' : 'shows'} the drop-down that the game has ${open ? 'open' : 'closed'}`);
    }
    for (const b of root.querySelectorAll('.menubar .mitem')) {
      const i = w.c.findIndex((c) => c.k === 11 && `${p.n}.${c.n}` === b.dataset.ctl);
      if (b.classList.contains('reached') !== (i === p.mi)) faults.push(`${b.dataset.ctl}: the page's highlight of the entry differs from the game's`);
    }
    // The keyboard's focus, in the window that has the page's focus.
    if (root.contains(document.activeElement)) {
      hasFocus = true;
      const a = document.activeElement;
      const want = p.fo >= 0 ? `${p.n}.${w.c[p.fo].n}` : null;
      const holder = a === root ? null : a.closest('[data-ctl]')?.dataset.ctl;
      if (holder !== want && !(p.ws === 1 && a === root)) faults.push(`${p.n}: the page's focus is on ${holder || 'the window'}, the game's on ${want || 'none'}`);
      if (!p.en) faults.push(`${p.n}: the page's focus is in a disabled window`);
    }
    if (p.ws === 1) continue;  // minimised: its controls are not on the page to be seen
    const shown = (c, enabledtoo) => {
      for (let up = c, depth = 0; up && depth < 8; depth++) {
        if (!up.vi || (enabledtoo && !up.en)) return false;
        up = up.k === 11 ? w.c[up.mt] : w.c[up.p];
      }
      return true;
    };
    for (const c of w.c) {
      if (c.k === 10) continue;
      const name = `${p.n}.${c.n}`;
      const node = root.querySelector(`[data-ctl="${name}"]`);
      if (!node) {
        if (c.k !== 11 || c.vi) faults.push(`${name}: no element on the page`);
        continue;
      }
      const differs = (what, seen, want) => {
        if (seen !== uiText(want)) faults.push(`${name}: its ${what} reads "${seen}", the game's "${want}"`);
      };
      if (c.k === 11) {
        differs('caption', node.textContent, c.t);
        if (node.disabled === !!c.en || node.hidden === !!c.vi)
          faults.push(`${name}: its menu entry's enabled and visible flags differ from the game's`);
        continue;
      }
      const visible = !node.closest('[hidden]') && getComputedStyle(node).display !== 'none';
      if (visible !== shown(c, false)) {
        faults.push(`${name}: the game ${visible ? 'hides it but the page shows it' : 'shows it but the page hides it'}`);
        continue;
      }
      if (!visible) continue;
      const input = c.k === 2 ? node.querySelector('input') : node;
      if ([1, 2, 5].includes(c.k) && input.disabled === shown(c, true))
        faults.push(`${name}: the game ${input.disabled ? 'enables it but the page disables it' : 'disables it but the page enables it'}`);
      switch (c.k) {
        case 0: {
          const t = node.querySelector('span');
          // A caption blanked for a blink is only made transparent at first.
          if (!(c.t === '' && t.style.opacity === '0')) differs('text', t.textContent, c.t);
          break;
        }
        case 1: differs('caption', node.textContent, c.t); break;
        case 2:
          differs('caption', node.querySelector('span').textContent, c.t);
          if (input.checked !== (c.v === 1)) faults.push(`${name}: its option button's mark differs from the game's value`);
          break;
        case 3: differs('caption', node.querySelector('.legend').textContent, c.t); break;
        case 4: {
          const items = [...node.querySelectorAll('[role="option"]')].map((o) => o.textContent.replace('\u200b', ''));
          if (items.length !== c.it.length || items.some((t, i) => t !== uiText(c.it[i])))
            faults.push(`${name}: its list differs from the game's`);
          // Scrolled where the game has it, showing the whole lines the game says it shows.
          const whole = [...node.querySelectorAll('[role="option"]')].map((o, i) => [o, i]).filter(([o]) =>
            o.offsetTop >= node.scrollTop && o.offsetTop + o.offsetHeight <= node.scrollTop + node.clientHeight);
          const first = whole.length ? whole[0][1] : 0;
          const want = Math.min(c.rn, c.it.length - c.ti);
          if (first !== c.ti || whole.length !== want)
            faults.push(`${name}: it shows ${whole.length} lines from line ${first}, the game ${want} from ${c.ti}`);
          break;
        }
        case 5:
          if (Number(node.value) !== c.v || Number(node.min) !== c.mn || Number(node.max) !== c.mx)
            faults.push(`${name}: the bar shows ${node.value} of ${node.min}..${node.max}, the game ${c.v} of ${c.mn}..${c.mx}`);
          break;
        case 6: {
          const img = node.querySelector('img');
          const src = img.hidden ? '' : img.getAttribute('src') || '';
          if (src !== (c.pic ? picture(c.pic) : '')) faults.push(`${name}: it shows the picture "${src}", the game "${c.pic}"`);
          break;
        }
        default: break;
      }
    }
  }
  // After every action the focus is in a window in front, never left on the page's body.
  if (!hasFocus && data.some((w) => w.p.vi && w.p.en) && !document.querySelector('dialog.msgbox[open]'))
    faults.push(`the page's focus is on ${document.activeElement ? document.activeElement.tagName.toLowerCase() : 'nothing'}, in none of the windows`);
  return faults;
}

// ---------------------------------------------------------------------------------------------
// The player.

class Replay {
  constructor(page) {
    this.page = page;
    this.answers = [];
    this.faults = [];
    this.lineno = 0;
  }

  fault(what) {
    this.faults.push(what);
    process.stderr.write(`zenitron web replay: line ${this.lineno}: ${what}\n`);
    // ZENITRON_REPLAY_SHOT=FILE.png: the page as it was at the first fault.
    if (this.faults.length === 1 && process.env.ZENITRON_REPLAY_SHOT) this.shot = this.page.screenshot({ path: process.env.ZENITRON_REPLAY_SHOT });
  }

  async request(line) {
    const r = await this.page.evaluate((l) => window.zenitron.request(l), line);
    if (r.fault) throw new ScriptError(r.fault);
    return r;
  }

  async flush() {
    const { t } = await this.request('transcript');
    if (t) process.stdout.write(t);
  }

  async event(type, where, a = 0) {
    await this.page.evaluate(([t, w, l, c, x]) => window.zenitron.event(window.zenitron.Ev[t], w, l, c, x),
      [type, where.w, where.l, where.c ?? -1, a]);
  }

  // Waits until the game has nothing left to do, answering each message box that comes up with
  // the next queued answer (or its first button, as the driver does) by clicking that button.
  async settle() {
    for (let round = 0; round < 100000; round++) {
      const s = await this.page.evaluate(stateInPage);
      if (s.box) {
        const want = this.answers.length ? this.answers.shift() : null;
        const label = want ? ANSWERS[want] : s.box.buttons[0];
        if (!s.box.buttons.includes(label))
          throw new ScriptError(`answer ${want} is not a button of the box "${s.box.text}"`);
        const at = await this.page.evaluate(aimInPage, `dialog.msgbox[open] button[data-answer="${label}"]`);
        if (at.why) throw new Error(`the message box's ${label} cannot be clicked: ${at.why}`);
        await this.page.mouse.click(at.x, at.y);
        continue;
      }
      if (s.idle || s.ended) return;
      await this.page.waitForTimeout(2);
    }
    throw new Error('the game did not settle');
  }

  // After an action: the windows as the game's data says, and the action passed on to the game.
  async after(expect, fallback) {
    await this.settle();
    const { p } = await this.request('passed');
    if (expect && !p.includes(expect)) {
      this.fault(`${expect}: the page did not pass the action on to the game${p.length ? ` (it passed ${p.join(', ')})` : ''}`);
      // The game takes it directly, so that the run goes on as the driver's does.
      if (fallback) {
        await fallback();
        await this.settle();
        await this.request('passed');
      }
    }
    if (await this.page.evaluate(() => window.zenitron.ended())) return;
    const { d } = await this.request('data');
    for (const f of await this.page.evaluate(checkInPage, d)) this.fault(f);
  }

  async closeMenus() {
    const open = await this.page.evaluate(() => !!document.querySelector('.menubar [role="menu"]:not([hidden])'));
    if (!open) return;
    const at = await this.page.evaluate(emptyInPage);
    if (at) await this.page.mouse.click(at.x, at.y);
    await this.settle();
  }

  // A refused action is not made (a player could not make it): the page must show why.
  async refused(text, r, sel) {
    await this.request(`print refused ${text}: ${r}`);
    if (r === 'window not shown' || !sel) return;
    const at = await this.page.evaluate(aimInPage, sel);
    if (!at.why) this.fault(`${text}: the game refuses it (${r}) but the page lets a player click it`);
  }

  async click(text) {
    const t = await this.request(`target ${text}`);
    if (t.k === Kind.HScroll || t.k === Kind.Timer) throw new ScriptError(`cannot click ${text}`);
    const [win] = text.split('.');
    const within = `section.zwin[data-win="${win}"]`;
    let sel = `${within} [data-ctl="${text}"]`;
    if (t.k === Kind.Option) sel += ' input';
    if (t.k === Kind.Picture) sel += ' canvas';
    if (t.r) return this.refused(text, t.r, sel);
    const direct = () => this.event('Click', t);
    if (t.k === Kind.Menu && t.m) {
      // An entry: chosen from its drop-down when that is open; otherwise its command only runs,
      // as its shortcut would run it.
      const open = await this.page.evaluate((s) => !!document.querySelector(s)?.closest('[role="menu"]:not([hidden])'), sel);
      if (!open) {
        await this.closeMenus();
        await direct();
        return this.after(null);
      }
    } else if (t.k !== Kind.Menu) {
      await this.closeMenus();
    }
    if (t.k === Kind.ListBox) {
      const first = `${sel} [role="option"]`;
      if (!(await this.page.evaluate((s) => !!document.querySelector(s), first))) {
        await direct();  // nothing to click on: the game takes the click itself
        return this.after(null);
      }
      sel = first;
    }
    let at = await this.page.evaluate(aimInPage, sel);
    if (at.raise) {
      await this.page.mouse.click(at.raise.x, at.raise.y);
      await this.settle();
      at = await this.page.evaluate(aimInPage, sel);
      if (at.raise) at = { why: `its window stays under ${at.over} when its title bar is clicked` };
    }
    if (at.why) {
      this.fault(`${text}: the game takes a click but ${at.why}`);
      await this.shot;
      await direct();
    } else if (at.dom) {
      await this.page.evaluate((s) => document.querySelector(s).click(), sel);
    } else if (t.k === Kind.Menu && !t.m && (await this.windowData(t.w)).p.om >= 0) {
      // A press on a title while a drop-down is open: a mouse would slide onto it first, so the
      // press is made by a finger, which does not hover.
      await this.tap(at.x, at.y);
    } else {
      await this.page.mouse.click(at.x, at.y);
    }
    const made = t.k === Kind.Menu && !t.m ? `menu ${text} press` : `click ${text}`;
    return this.after(at.why ? null : made, direct);
  }

  async tap(x, y) {
    this.cdp = this.cdp || await this.page.context().newCDPSession(this.page);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async windowData(index) {
    const { d } = await this.request('data');
    return d.find((w) => w.i === index);
  }

  async key(win, name) {
    const code = KEYS[name];
    if (code === undefined) throw new ScriptError(`unknown key: ${name}`);
    const t = await this.request(`window ${win}`);
    if (t.k) return this.request(`print refused ${win}: ${t.k}`);
    const inside = await this.page.evaluate((n) => !!document.activeElement?.closest(`section.zwin[data-win="${n}"]`), win);
    if (!inside) this.fault(`key ${win} ${name}: the page's focus is not in ${win}`);
    await this.page.keyboard.press(PRESS[name] || name);
    return this.after(`key ${win} ${code}`, () => this.event('Key', t, code));
  }

  // What a menu bar reports, made as a player makes it: a press with a click on the title, a
  // slide by moving the pointer onto it, a drop-down opened from the keyboard with F10 and the
  // arrows along the bar, a dismissal with a click beside the open drop-down.
  async menu(text, report) {
    const [win] = text.split('.');
    if (report === 'dismiss') {
      const t = await this.request(`window ${text}`);
      if (t.k) return this.request(`print refused ${text}: ${t.k}`);
      const w = await this.windowData(t.w);
      if (!w || w.p.om < 0) return this.after(null);  // nothing open: nothing to report
      await this.closeMenus();
      return this.after(`menu ${text} dismiss`, () => this.event('Menu', t, 3));
    }
    if (!['press', 'slide', 'keyboard'].includes(report)) throw new ScriptError(`unknown menu report: ${report}`);
    const t = await this.request(`target ${text}`);
    if (t.k !== Kind.Menu || t.m) throw new ScriptError(`not a menu title: ${text}`);
    if (report === 'press') return this.click(text);
    const sel = `section.zwin[data-win="${win}"] .menubar [data-ctl="${text}"]`;
    if (t.r) return this.refused(text, t.r, sel);
    const w = await this.windowData(t.w);
    if (report === 'slide') {
      const at = await this.page.evaluate(aimInPage, sel);
      if (at.why) {
        this.fault(`${text}: the game takes a slide but ${at.why}`);
        await this.event('Menu', t, 1);
        return this.after(null);
      }
      const away = await this.page.evaluate(emptyInPage);
      if (away) await this.page.mouse.move(away.x, away.y);
      await this.page.mouse.move(at.x, at.y);
      const reports = w.p.om >= 0 && w.p.om !== t.c;
      return this.after(reports ? `menu ${text} slide` : null, () => this.event('Menu', t, 1));
    }
    // From the keyboard: F10 opens the bar on its first title, Right moves along it.
    const keys = [];
    if (w.p.om < 0) keys.push('F10');
    for (let i = 0; i < 8; i++) {
      if (keys.length) {
        const k = keys.shift();
        await this.key(win, k);
      }
      const now = await this.windowData(t.w);
      if (!now || now.p.om === t.c) return undefined;
      if (now.p.om < 0) break;
      keys.push('Right');
    }
    this.fault(`${text}: the keyboard does not reach the title along the bar`);
    await this.event('Menu', t, 2);
    return this.after(null);
  }

  async scroll(text, value) {
    const t = await this.request(`target ${text}`);
    if (t.k !== Kind.HScroll) throw new ScriptError(`not a scroll bar: ${text}`);
    const sel = `section.zwin[data-win="${text.split('.')[0]}"] [data-ctl="${text}"]`;
    if (t.r) return this.refused(text, t.r, sel);
    await this.closeMenus();
    const direct = () => this.event('Scroll', t, value);
    const at = await this.page.evaluate(aimInPage, sel);
    if (at.why) {
      this.fault(`${text}: the game takes a scroll but ${at.why}`);
      await direct();
      return this.after(null);
    }
    // The knob put at the value and let go, as a drag ends (a drag reaches only the values that
    // fall on a pixel of the track).
    const { before, after } = await this.page.evaluate(([s, v]) => {
      const r = document.querySelector(s);
      const was = Number(r.value);
      r.value = String(v);
      const now = Number(r.value);
      if (now !== was) r.dispatchEvent(new Event('change', { bubbles: true }));
      return { before: was, after: now };
    }, [sel, value]);
    const { d } = await this.request('data');
    const c = d.find((w) => w.i === t.w).c[t.c];
    const want = Math.min(c.mx, Math.max(c.mn, value));
    if (after !== want) {
      this.fault(`${text}: the page's bar takes ${after} for ${value}, the game ${want}`);
      await this.settle();
      await this.request('passed');
      await direct();
      return this.after(null);
    }
    // A value that stays brings no change event, here as in the game.
    return this.after(before === after ? null : `scroll ${text} ${after}`, direct);
  }

  async close(win) {
    const t = await this.request(`window ${win}`);
    const sel = `section.zwin[data-win="${win}"] .wclose`;
    if (t.r) return this.refused(win, t.r, sel);
    await this.closeMenus();
    const direct = () => this.event('Close', t);
    const at = await this.page.evaluate(aimInPage, sel);
    if (at.why) {
      this.fault(`${win}: the game takes a close but its close button: ${at.why.replace(/^its element /, '')}`);
      await direct();
      return this.after(null);
    }
    await this.page.mouse.click(at.x, at.y);
    return this.after(`close ${win}`, direct);
  }

  // The window's state as a window manager sets it: minimised and restored by the page's own
  // button where it has one, maximised (which a page cannot do to its windows) directly.
  async windowstate(win, state) {
    const s = { normal: 0, minimized: 1, maximized: 2 }[state];
    if (s === undefined) throw new ScriptError(`unknown window state: ${state}`);
    const t = await this.request(`window ${win}`);
    const { d } = await this.request('data');
    const w = d.find((x) => x.i === t.w);
    const now = w ? w.p.ws : 0;
    const sel = `section.zwin[data-win="${win}"] .wmin`;
    const at = w && s !== 2 && now !== 2 && s !== now ? await this.page.evaluate(aimInPage, sel) : { why: 'none' };
    if (at.why) {
      await this.event('State', t, s);
      return this.after(null);
    }
    await this.page.mouse.click(at.x, at.y);
    return this.after(`windowstate ${win} ${s}`, () => this.event('State', t, s));
  }

  async fire(text, times) {
    const t = await this.request(`target ${text}`);
    if (t.k !== Kind.Timer) throw new ScriptError(`not a timer: ${text}`);
    await this.event('Fire', t, times);
    return this.after(null);
  }

  count(w, at) {
    if (w.length <= at) return 1;
    const n = Number(w[at]);
    if (w.length > at + 1 || !/^-?\d+$/.test(w[at]) || n < 0 || n > 100000000) throw new ScriptError(`bad count: ${w[at]}`);
    return n;
  }

  async command(line) {
    const w = words(line);
    if (!w.length) return;
    const [cmd] = w;
    const need = (n) => {
      if (w.length !== n) throw new ScriptError(`${cmd} takes ${n - 1} argument(s)`);
    };
    switch (cmd) {
      case 'get': case 'state': case 'chart': case 'set': case 'addcontract': case 'rnd':
        await this.request(line);
        break;
      case 'answer':
        for (const a of w.slice(1)) {
          if (!ANSWERS[a]) throw new ScriptError(`unknown answer: ${a}`);
          this.answers.push(a);
        }
        break;
      case 'click': need(2); await this.click(w[1]); break;
      case 'scroll': {
        need(3);
        if (!/^-?\d+$/.test(w[2])) throw new ScriptError(`bad value: ${w[2]}`);
        await this.scroll(w[1], Number(w[2]));
        break;
      }
      case 'close': need(2); await this.close(w[1]); break;
      case 'key': need(3); await this.key(w[1], w[2]); break;
      case 'menu': need(3); await this.menu(w[1], w[2]); break;
      case 'windowstate': need(3); await this.windowstate(w[1], w[2]); break;
      case 'wait': {
        need(2);
        const ms = Number(w[1]);
        if (!/^\d+$/.test(w[1]) || ms > 100000000) throw new ScriptError(`bad time: ${w[1]}`);
        await this.page.evaluate((m) => window.zenitron.advance(m), ms);
        await this.after(null);
        break;
      }
      case 'fire':
        if (w.length < 2) throw new ScriptError('fire takes a timer');
        await this.fire(w[1], this.count(w, 2));
        break;
      case 'tick': await this.fire('Form1.Timer1', this.count(w, 1)); break;
      case 'news': need(1); await this.fire('Form1.Timer2', 1); break;
      default: throw new ScriptError(`unknown command: ${cmd}`);
    }
  }

  async run(script) {
    await this.settle();
    await this.flush();
    for (const raw of script.split('\n')) {
      this.lineno++;
      const line = raw.trim();
      if (!line || line.startsWith('#')) continue;
      if (await this.page.evaluate(() => window.zenitron.ended())) break;
      await this.command(raw);
      await this.flush();
    }
  }
}

// The browser's storage for the run: the save of the working directory in it before the page's
// script runs (once: a reload keeps what the game saved since), and refusing the save when the
// driver's would fail.
function storageScript({ key, save, refuse }) {
  if (save !== null && !sessionStorage.getItem('zenitron-replay-seeded')) {
    localStorage.setItem(key, save);
    sessionStorage.setItem('zenitron-replay-seeded', '1');
  }
  if (refuse) {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function setItem(k, v) {
      if (k === key) throw new DOMException('the save is refused for this test', 'QuotaExceededError');
      return set.call(this, k, v);
    };
  }
}

async function main() {
  const file = process.argv[2];
  if (!file || process.argv.length > 3) {
    process.stderr.write('usage: node replay.mjs SCRIPT\n');
    process.exit(2);
  }
  let script;
  try {
    script = readFileSync(file, 'utf8');
  } catch {
    process.stderr.write(`zenitron web replay: cannot read ${file}\n`);
    process.exit(2);
  }
  const save = existsSync('ztron102.dat') ? readFileSync('ztron102.dat').toString('latin1') : null;
  const refuse = existsSync('ztron102.dat.lock') && statSync('ztron102.dat.lock').isDirectory();
  const b = await startBrowser({ width: SCREEN.width, height: SCREEN.height + 40 });
  const { page } = b;
  let status = 0;
  try {
    await page.context().addInitScript(storageScript, { key: SAVE_KEY, save, refuse });
    // The page's desktop is the game's screen: made the driver's size, as windows are centred on it.
    for (let attempt = 0; ; attempt++) {
      await page.goto(`${b.url}?test`);
      await page.waitForFunction(() => window.zenitron && window.zenitron.request);
      const size = await page.evaluate(() => {
        const d = document.getElementById('desktop');
        return { w: d.clientWidth, h: d.clientHeight, vw: innerWidth, vh: innerHeight };
      });
      if (size.w === SCREEN.width && size.h === SCREEN.height) break;
      if (attempt > 2) throw new Error(`the page's desktop stays ${size.w} x ${size.h} px`);
      await page.setViewportSize({ width: size.vw + SCREEN.width - size.w, height: size.vh + SCREEN.height - size.h });
    }
    const replay = new Replay(page);
    try {
      await replay.run(script);
    } catch (e) {
      await replay.flush().catch(() => {});
      if (!(e instanceof ScriptError)) throw e;
      process.stderr.write(`error ${replay.lineno}: ${e.message}\n`);
      status = 1;
    }
    await replay.shot;
    const kept = await page.evaluate((k) => localStorage.getItem(k), SAVE_KEY);
    if (kept !== null) writeFileSync('ztron102.dat', Buffer.from(kept, 'latin1'));
    if (status === 0 && replay.faults.length) status = 3;
  } finally {
    await b.close();
  }
  for (const e of b.errors) process.stderr.write(`zenitron web replay: ${e}\n`);
  if (status === 0 && b.errors.length) status = 3;
  process.exit(status);
}

main().catch((e) => {
  process.stderr.write(`zenitron web replay: ${e.stack || e}\n`);
  process.exit(3);
});
