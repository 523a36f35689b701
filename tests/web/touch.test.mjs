// The page on a phone, by taps alone: a whole session in portrait and in landscape (a new game,
// a deal, a loan, a forward booking, the shop, the contract list, a save, a reload and the game
// continued), with the screen checked at every step: nothing to pan, the front window and its
// controls on the screen, and every tap target at least 24 × 24 CSS px or spaced as WCAG's
// target-size rule allows. A rotation in the middle of a game keeps every window in view.
// And, on any screen: leaving with unsaved progress asks first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, open, ctl, openBox, money, LABELS, play } from './harness.mjs';

const PHONE = { portrait: { width: 390, height: 844 }, landscape: { width: 844, height: 390 } };

// What is on the screen now, in CSS px of the viewport: the scroll it would take, the front
// window (an open message box, or the visible window drawn on top), its tap targets, and every
// visible window's box. A list box is one target: its lines scroll inside it under a swipe.
async function screen(page) {
  return page.evaluate(() => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height };
    };
    const seen = (e) => {
      if (e.closest('[hidden], .offarea, [inert], [aria-hidden="true"]')) return false;
      const s = getComputedStyle(e);
      const r = e.getBoundingClientRect();
      return s.visibility !== 'hidden' && s.display !== 'none' && r.width > 0 && r.height > 0;
    };
    const doc = document.documentElement, desk = document.getElementById('desktop');
    const wins = [...document.querySelectorAll('.zwin')].filter((w) => !w.hidden);
    const dialog = document.querySelector('dialog.msgbox[open]');
    const front = dialog || wins.sort((a, b) => Number(b.style.zIndex || 0) - Number(a.style.zIndex || 0))[0];
    const menu = front && front.querySelector('.menu:not([hidden])');
    const scope = menu || front;
    const targets = scope ? [...scope.querySelectorAll(
      'button, label.option, [role="button"], [role="listbox"], input[type="range"]')]
      .filter((e) => seen(e) && !e.disabled && !(e.closest('label.option') && e.tagName === 'INPUT'))
      .map((e) => {
        // What a tap at the target's centre would reach: the target, or something over it.
        const b = box(e);
        const hit = document.elementFromPoint(b.x + b.w / 2, b.y + b.h / 2);
        const reached = !!hit && (e.contains(hit) || (e.tagName === 'LABEL' && hit === e.control));
        return { name: e.dataset.ctl || e.getAttribute('aria-label') || e.textContent.trim(), reached, ...b };
      }) : [];
    return {
      view: { w: doc.clientWidth, h: doc.clientHeight },
      scroll: { x: Math.max(doc.scrollWidth - doc.clientWidth, desk.scrollWidth - desk.clientWidth),
                y: Math.max(doc.scrollHeight - doc.clientHeight, desk.scrollHeight - desk.clientHeight) },
      front: front ? { name: front.dataset.win || 'msgbox', ...box(front) } : null,
      targets,
      windows: wins.map((w) => ({ name: w.dataset.win, ...box(w) })),
      toolbar: [...document.querySelectorAll('#toolbar button')].map((e) => ({ name: e.id, ...box(e) })),
    };
  });
}

const inside = (r, v) => r.x >= -0.5 && r.y >= -0.5 && r.x + r.w <= v.w + 0.5 && r.y + r.h <= v.h + 0.5;

// WCAG 2.2's minimum target size: 24 × 24, or a 24 px circle round the target's centre that
// meets no other target (nor another small target's circle).
function smallTargets(targets) {
  const bad = [];
  const small = (t) => t.w < 23.99 || t.h < 23.99;
  const centre = (t) => [t.x + t.w / 2, t.y + t.h / 2];
  const meets = (c, r, t) => {
    const dx = Math.max(t.x - c[0], 0, c[0] - (t.x + t.w)), dy = Math.max(t.y - c[1], 0, c[1] - (t.y + t.h));
    return dx * dx + dy * dy < r * r;
  };
  for (const t of targets.filter(small)) {
    const c = centre(t);
    for (const o of targets) {
      if (o === t) continue;
      const oc = centre(o);
      if (meets(c, 12, o) || (small(o) && Math.hypot(c[0] - oc[0], c[1] - oc[1]) < 24)) {
        bad.push(`${t.name} ${t.w.toFixed(1)}×${t.h.toFixed(1)} beside ${o.name}`);
        break;
      }
    }
  }
  return bad;
}

async function checkScreen(page, step) {
  const s = await screen(page);
  assert.equal(s.scroll.x, 0, `${step}: no horizontal scroll`);
  assert.equal(s.scroll.y, 0, `${step}: no vertical scroll`);
  assert.ok(s.front, `${step}: a window in front`);
  assert.ok(inside(s.front, s.view), `${step}: ${s.front.name} on the screen: ${JSON.stringify(s.front)} in ${JSON.stringify(s.view)}`);
  for (const t of s.targets) {
    assert.ok(inside(t, s.view), `${step}: ${t.name} on the screen: ${JSON.stringify(t)}`);
    assert.ok(t.reached, `${step}: ${t.name} is not covered: ${JSON.stringify(t)}`);
  }
  for (const w of s.windows) assert.ok(inside(w, s.view), `${step}: ${w.name} in view: ${JSON.stringify(w)}`);
  assert.deepEqual(smallTargets([...s.targets, ...s.toolbar]), [], `${step}: tap targets`);
  return s;
}

// The driver's commands by taps: every control, menu title, menu entry and message box button
// is tapped where it is drawn, after the screen is checked.
async function tapPlay(page, script, step = '') {
  const answers = [];
  const settle = async () => {
    for (let round = 0; round < 2000; round++) {
      const box = openBox(page);
      if (await box.count()) {
        await checkScreen(page, `${step}: a message box`);
        const a = answers.length ? answers.shift() : null;
        const button = a ? box.locator('button', { hasText: LABELS[a] }) : box.locator('button').first();
        await button.tap();
        continue;
      }
      if (await page.evaluate(() => window.zenitron.idle())) return;
      await page.waitForTimeout(5);
    }
    throw new Error('the game did not settle');
  };
  for (const raw of script.trim().split('\n')) {
    const [cmd, ...args] = raw.trim().split(/\s+/);
    if (cmd === 'answer') {
      answers.push(...args);
    } else if (cmd === 'wait') {
      await page.evaluate((ms) => window.zenitron.advance(ms), Number(args[0]));
      await settle();
    } else if (cmd === 'tap') {
      await checkScreen(page, `${step}: before ${args[0]}`);
      const target = ctl(page, args[0]);
      if (!(await target.isVisible())) throw new Error(`${step}: ${args[0]} is not to be seen`);
      await target.tap();
      await settle();
    } else {
      throw new Error(`no command ${cmd}`);
    }
  }
  await checkScreen(page, `${step}: at the end`);
}

const SESSION = `
answer yes
tap Form1.game
tap Form1.hajime
tap levelset.Option1(2)
tap levelset.Command1
wait 6000
tap Form1.buy(1)
tap Form1.sale(2)
answer ok ok
tap Form1.kariire
tap Form1.sakimono
tap yoyaku.Option1(1)
answer ok
tap yoyaku.okok
tap yoyaku.Option1(0)
answer ok
tap yoyaku.okok
tap yoyaku.Command1
wait 2000
tap Form1.buyinfo
tap jouhoya.Command2
tap Form1.Command1
tap yoyaku1ran.modo
tap Form1.game
answer ok no
tap Form1.datasave
`;

for (const [shape, size] of Object.entries(PHONE)) {
  test(`a whole session by taps on a phone in ${shape}`, async () => {
    const b = await startBrowser({ ...size, mobile: true, dpr: 3 });
    const { page } = b;
    try {
      await open(page, b.url, '?test');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.layout), shape);
      await tapPlay(page, SESSION, shape);
      const { ttlmoney, ...saved } = await money(page);
      await page.reload();
      await page.locator('[data-win="Form1"]:not([hidden])').waitFor();
      await tapPlay(page, 'answer ok\ntap Form1.game\ntap Form1.dataload', `${shape}, continued`);
      const { ttlmoney: now, ...continued } = await money(page);
      assert.deepEqual(continued, saved);
      assert.deepEqual(b.errors, []);
    } finally {
      await b.close();
    }
  });
}

test('the help scrolls by a swipe, and the page does not', async () => {
  const b = await startBrowser({ ...PHONE.portrait, mobile: true, dpr: 2 });
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    await tapPlay(page, 'tap Form1.heurpu\ntap Form1.asobikata', 'the help');
    const list = ctl(page, 'asobi.List1');
    const r = await list.boundingBox();
    const cdp = await b.context.newCDPSession(page);
    const x = r.x + r.width / 2, y = r.y + r.height * 0.8;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    for (let i = 1; i <= 10; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - i * 6 }] });
      await page.waitForTimeout(16);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForFunction(() => document.querySelector('[data-ctl="asobi.List1"]').scrollTop > 20);
    await checkScreen(page, 'the help, scrolled');
    await tapPlay(page, 'tap asobi.Command1', 'the help closed');
    assert.equal(await page.locator('[data-win="asobi"]').count(), 0);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('a rotation in the middle of a game keeps every window in view', async () => {
  const b = await startBrowser({ ...PHONE.portrait, mobile: true, dpr: 2 });
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    await tapPlay(page, 'answer yes\ntap Form1.game\ntap Form1.hajime\ntap levelset.Option1(1)\ntap levelset.Command1\nwait 3000\ntap Form1.sakimono');
    for (const size of [PHONE.landscape, PHONE.portrait, { width: 500, height: 400 }, { width: 1000, height: 700 }]) {
      await page.setViewportSize(size);
      await page.waitForFunction(([w, h]) => document.documentElement.clientWidth === w && document.documentElement.clientHeight === h, [size.width, size.height]);
      await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
      const s = await checkScreen(page, `${size.width}×${size.height}`);
      assert.deepEqual(s.windows.map((w) => w.name).sort(), ['Form1', 'yoyaku']);
    }
    // Back at a desktop's size, the windows are where the game puts them, as on the desktop.
    const form1 = await page.locator('[data-win="Form1"]').boundingBox();
    assert.ok(form1.width > 650 && form1.width < 665, `the main window at its own size: ${form1.width}`);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('leaving with unsaved progress asks first; a save ends the question', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    await play(page, 'answer yes\nclick Form1.game\nclick Form1.hajime\nclick levelset.Option1(1)\nclick levelset.Command1\nwait 3000');
    const asked = [];
    page.on('dialog', (d) => { asked.push(d.type()); d.dismiss(); });
    // A game that has only started has nothing to lose.
    await page.reload();
    await page.locator('[data-win="Form1"]:not([hidden])').waitFor();
    assert.deepEqual(asked, []);
    await play(page, 'answer yes\nclick Form1.game\nclick Form1.hajime\nclick levelset.Option1(1)\nclick levelset.Command1\nwait 3000\nclick Form1.buy(2)');
    const dealt = await money(page);
    // Reloading asks, and staying keeps the game.
    const shown = page.waitForEvent('dialog');
    page.reload().catch(() => {});
    await shown;
    await page.waitForTimeout(200);
    assert.deepEqual(asked, ['beforeunload']);
    assert.deepEqual(await money(page), dealt);
    // The back button is the main window's close box: the game asks, and キャンセル stays.
    await page.goBack({ timeout: 2000 }).catch(() => {});
    const box = openBox(page);
    await box.waitFor();
    assert.match(await box.locator('.msgtext').textContent(), /保存せずに終了してよろしいですか/);
    await box.locator('button', { hasText: 'キャンセル' }).click();
    assert.deepEqual(await money(page), dealt);
    // Saved: nothing more to lose, and the tab goes without a question.
    await play(page, 'click Form1.game\nanswer ok no\nclick Form1.datasave');
    await page.reload();
    await page.locator('[data-win="Form1"]:not([hidden])').waitFor();
    assert.deepEqual(asked, ['beforeunload']);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});
