// The browser monkey: the real page on its real clock at the fastest speed, played by random
// clicks on whatever a player could click (buttons, options, menus, list lines, title-bar
// buttons, message-box buttons, Enter and Escape) for a bounded time. It fails on a JavaScript
// error, an exception or abort of the game, a page that stops answering or stops ticking, or a
// market left paused with no menu open and no window holding it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, open, ctl, settle } from './harness.mjs';

const SECONDS = Number(process.env.ZENITRON_WEB_MONKEY_SECONDS || 30);
const SEED = Number(process.env.ZENITRON_WEB_MONKEY_SEED || Date.now() % 100000);

// A small seeded generator, so a failing run can be repeated with its seed.
function generator(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Everything a player could click now, with where it is; a message box, when one is open, is all
// there is to click. The menu bar is played apart (below): `only` picks its titles, or the
// entries of its open drop-down.
function targets(only) {
  const visible = (e) => {
    const r = e.getBoundingClientRect();
    return r.width > 0 && r.height > 0 && !e.closest('[inert]') && !e.disabled;
  };
  const box = [...document.querySelectorAll('dialog.msgbox[open]')].pop();
  const pool = box ? (only ? [] : [...box.querySelectorAll('button')])
    : only ? [...document.querySelectorAll(`#desktop ${only}`)]
    : [...document.querySelectorAll('#desktop button, #desktop input[type=radio], #desktop [role=option], #desktop [role=button], #closing a')]
      .filter((e) => !e.closest('.menubar'));
  return pool.filter(visible).map((e) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, what: e.dataset.ctl || e.className || e.tagName };
  });
}

// Answers within a time limit, or the page has stalled.
async function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`the page stalled: ${what}`)), ms); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

test(`monkey: ${SECONDS} s of random clicks at the fastest speed (seed ${SEED})`, { timeout: (SECONDS + 120) * 1000 }, async () => {
  const random = generator(SEED);
  const b = await startBrowser();
  const { page } = b;
  let clicks = 0, games = 0;
  try {
    await open(page, b.url);
    // A game at a random level, then the fastest speed through the speed dialog.
    const start = async () => {
      games++;
      await ctl(page, 'Form1.game').click();
      await ctl(page, 'Form1.hajime').click();
      await settle(page, ['yes']);
      await ctl(page, `levelset.Option1(${Math.floor(random() * 5)})`).locator('input').click();
      await ctl(page, 'levelset.Command1').click();
      await settle(page);
      await ctl(page, 'Form1.opt').click();
      await ctl(page, 'Form1.speed').click();
      await settle(page);
      await ctl(page, 'sokudo.HScroll1').evaluate((r) => {
        r.value = r.min;
        r.dispatchEvent(new Event('change', { bubbles: true }));
      });
      await settle(page);
      await ctl(page, 'sokudo.Command1').click();
      await settle(page);
    };
    await start();
    const until = Date.now() + SECONDS * 1000;
    let lastRate = null, lastChange = Date.now(), unheld = 0, decided = false;
    const recent = [];  // the last clicks, for the report of a fault
    while (Date.now() < until) {
      const now = await within(5000, 'no answer to a script', page.evaluate(() => ({
        faults: window.zenitronFaults || 0,
        ended: !!window.zenitron && window.zenitron.ended(),
        boxes: document.querySelectorAll('dialog.msgbox[open]').length,
        rate: document.querySelector('[data-ctl="Form1.tts"]')?.textContent ?? null,
        paused: !!window.zenitron && window.zenitron.paused(),
        // What may hold the market: a drop-down of the main window open, or a window of the
        // game's other than the main window on the page.
        menu: !!document.querySelector('.menubar .mtitle.open'),
        dialogs: [...document.querySelectorAll('section.zwin:not([hidden])')].filter((w) => w.dataset.win !== 'Form1').length,
      })));
      assert.equal(now.faults, 0, 'the page reported a fault');
      if (now.ended) {
        await page.locator('#again').click();
        await page.locator('[data-win="Form1"]:not([hidden])').waitFor({ timeout: 15000 });
        await settle(page);
        await start();
        lastChange = Date.now();
        continue;
      }
      // The market moves while nothing holds it: no box open and its timer running.
      // A market paused with nothing to hold it (no box, no drop-down, no window) is a fault: a
      // menu title that pauses it and is closed again without resuming it, say.
      const held = now.boxes || now.menu || now.dialogs;
      // Seen so after a click and still after the next one, it is no passing moment of the page.
      // (After an entry or a bar command, whose own command decides about the market, only once
      // the market has run again.)
      if (!now.paused) decided = false;
      if (!now.paused || held || decided) unheld = 0;
      else if (++unheld >= 2) throw new Error(`the market stayed paused with no menu open and no window holding it (after ${recent.join(', ')})`);
      if (now.rate !== lastRate || now.boxes || now.paused) {
        lastRate = now.rate;
        lastChange = Date.now();
      } else if (Date.now() - lastChange > 10000) {
        throw new Error('the market stopped while nothing held it');
      }
      const r = random();
      if (r < 0.05) {
        const key = random() < 0.5 ? 'Enter' : 'Escape';
        await page.keyboard.press(key);
        recent.push(key);
      } else if (r < 0.15) {
        // The menu bar, as a player uses it: a glance (a title pressed twice: the market pauses
        // and runs again), or an entry chosen from the drop-down, or a command of the bar.
        const titles = await page.evaluate(targets, '.menubar .mtitle');
        if (titles.length) {
          const t = titles[Math.floor(random() * titles.length)];
          await page.mouse.click(t.x, t.y);
          recent.push(t.what);
          await settle(page);
          const entries = await page.evaluate(targets, '.menubar [role="menu"]:not([hidden]) .mitem');
          if (entries.length && random() < 0.5) {
            const e = entries[Math.floor(random() * entries.length)];
            await page.mouse.click(e.x, e.y);
            recent.push(e.what);
            decided = true;
          } else if (await page.evaluate(() => !!document.querySelector('.menubar .mtitle.open'))) {
            await page.mouse.click(t.x, t.y);
            recent.push(t.what);
          } else {
            decided = true;
          }
          if (recent.length > 6) recent.splice(0, recent.length - 6);
          clicks++;
        }
      } else {
        const all = await page.evaluate(targets);
        if (all.length) {
          const t = all[Math.floor(random() * all.length)];
          await page.mouse.click(t.x, t.y);
          recent.push(t.what);
          if (recent.length > 6) recent.shift();
          clicks++;
        }
      }
    }
  } finally {
    await b.close();
  }
  console.log(`# monkey: ${clicks} clicks, ${games} games, seed ${SEED}`);
  assert.deepEqual(b.errors, []);
});
