// Menus: the titles on the bar, each with a drop-down of its entries; a title without entries
// is a command of the bar itself. Opening a drop-down is the title's click, as the game wants
// it (its titles pause and resume the market); closing one without choosing is no click.

import { Ev, uiText, el } from './common.js';
import { send } from './queue.js';

export class MenuBar {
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
        // A press on the title is its click, whether it opens the drop-down or closes it; moving
        // on to another title while one is open is none.
        b.addEventListener('click', () => {
          if (this.open !== entry) {
            this.show(entry, false);
            return;
          }
          this.close();
          send(Ev.Click, this.win.index, this.win.load, entry.view.index);
        });
        b.addEventListener('pointerenter', () => { if (this.open && this.open !== entry) this.show(entry, false, false); });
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

  show(entry, focus, click = true) {
    if (this.open) this.hide(this.open);
    this.open = entry;
    entry.menu.hidden = false;
    entry.button.setAttribute('aria-expanded', 'true');
    entry.button.classList.add('open');
    if (focus) this.focusItem(entry, 0);
    if (click) send(Ev.Click, this.win.index, this.win.load, entry.view.index);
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
    this.show(next, true, false);
    if (!next.items.some((it) => !it.button.disabled)) next.button.focus();
  }
}
