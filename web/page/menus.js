// Menus: the titles on the bar, each with a drop-down of its entries; a title without entries
// is a command of the bar itself. The bar only reports to the game (a press on a title, the
// pointer moving on to another title while a drop-down is open, a click elsewhere that closes it,
// a click on an entry) and draws what the game's data says: which drop-down is open and which
// entry the keyboard has reached. Which press is a click on the title is the game's rule.

import { Ev, uiText, el } from './common.js';
import { send } from './queue.js';

const Report = { Press: 0, Slide: 1, Keyboard: 2, Dismiss: 3 };

export class MenuBar {
  constructor(win) {
    this.win = win;
    this.bar = win.menubar;
    this.entries = new Map();  // control index -> {view, button, menu?, items}
    this.open = -1;            // the title whose drop-down the game has open, as last drawn
    document.addEventListener('pointerdown', (e) => {
      if (this.open >= 0 && !this.bar.contains(e.target)) this.report(Report.Dismiss);
    }, true);
  }

  report(r, title = -1) { send(Ev.Menu, this.win.index, this.win.load, title, r); }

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
      b.tabIndex = -1;
      b.className = 'mtitle';
      b.setAttribute('role', 'menuitem');
      b.dataset.ctl = `${this.win.name}.${v.props.n}`;
      const entry = { view: v, button: b, menu: null, items: [] };
      b.addEventListener('click', () => this.report(Report.Press, v.index));
      // Only a pointer that hovers slides along the bar: a finger put on another title presses it.
      b.addEventListener('pointerenter', (e) => {
        if (e.pointerType !== 'touch' && this.open >= 0 && this.open !== v.index) this.report(Report.Slide, v.index);
      });
      if (parents.has(v.index)) {
        const wrap = el('div', 'mwrap', this.bar);
        wrap.appendChild(b);
        b.setAttribute('aria-haspopup', 'menu');
        b.setAttribute('aria-expanded', 'false');
        const m = el('div', 'menu', wrap);
        m.setAttribute('role', 'menu');
        m.hidden = true;
        entry.menu = m;
        for (const item of views.filter((x) => x.props.mt === v.index)) {
          const ib = el('button', 'mitem', m);
          ib.type = 'button';
          ib.tabIndex = -1;
          ib.setAttribute('role', 'menuitem');
          ib.dataset.ctl = `${this.win.name}.${item.props.n}`;
          ib.addEventListener('click', () => send(Ev.Click, this.win.index, this.win.load, item.index));
          entry.items.push({ view: item, button: ib });
        }
      } else {
        this.bar.appendChild(b);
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

  // The game's open drop-down (the title alone highlighted when it has none) and its entry
  // reached by the keyboard; -1: none.
  draw(open, reached) {
    this.open = open;
    for (const [i, entry] of this.entries) {
      const on = i === open;
      entry.button.classList.toggle('open', on);
      if (!entry.menu) continue;
      entry.menu.hidden = !on;
      entry.button.setAttribute('aria-expanded', String(on));
      for (const it of entry.items) it.button.classList.toggle('reached', on && it.view.index === reached);
    }
  }

  close() { this.draw(-1, -1); }
}
