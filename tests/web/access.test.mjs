// The page for assistive technology: axe-core (pinned in the lock file) finds no violation in the
// windows of a game on a desktop and on a phone, save the designed colours; the value boxes are
// named by their captions, the logo by the game's name, and the unit panel outside the main
// window is neither seen nor heard; the live region says the news as it comes and the figures at
// most once every few seconds; and under prefers-reduced-motion the blink does not flash.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { startBrowser, open, play, ctl, openBox } from './harness.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
// The game's own colours: the yellow captions and blue boxes of the rates, the red and green
// notes of the forward window, the pale captions of disabled controls. Kept as the game has them.
const DESIGNED = new Set(['color-contrast']);

async function axe(page, what) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ path: AXE });
  const r = await page.evaluate(async () => {
    const res = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
      resultTypes: ['violations'],
    });
    return res.violations.map((v) => ({ id: v.id, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5) }));
  });
  const others = r.filter((v) => !DESIGNED.has(v.id));
  assert.deepEqual(others, [], `${what}: ${JSON.stringify(others, null, 1)}`);
}

const GAME = `
answer yes
click Form1.game
click Form1.hajime
click levelset.Option1(1)
click levelset.Command1
wait 3000
click Form1.buy(1)
`;

for (const [what, options] of [['a desktop', {}], ['a phone', { width: 390, height: 844, mobile: true }]]) {
  test(`axe-core finds nothing but the designed colours on ${what}`, async () => {
    const b = await startBrowser(options);
    const { page } = b;
    try {
      await open(page, b.url, '?test');
      await axe(page, 'the title screen and the main window');
      await play(page, GAME);
      await axe(page, 'a game');
      await play(page, 'click Form1.sakimono\nclick yoyaku.Option1(1)');
      await axe(page, 'the forward booking');
      await play(page, 'click yoyaku.Command1');
      await ctl(page, 'Form1.game').click();
      await ctl(page, 'Form1.datasave').click();
      await openBox(page).waitFor();
      await axe(page, 'a message box');
      assert.deepEqual(b.errors, []);
    } finally {
      await b.close();
    }
  });
}

test('names: value boxes by their captions, the logo, no unit panel', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    await play(page, GAME);
    const main = page.locator('[data-win="Form1"]');
    for (const [name, box] of [['手持ちの円', 'enhyouji'], ['手持ちのドル', 'doruhyouji'], ['円換算時の総額', 'ttlmoney'],
                               ['年内6000億円達成時の段位', 'dani'], ['TTS', 'tts'], ['TTB', 'ttb'], ['貴方の今年の年俸', 'nenbo(1)']]) {
      const group = main.getByRole('group', { name, exact: true });
      assert.equal(await group.getAttribute('data-ctl'), `Form1.${box}`, name);
    }
    assert.equal(await main.getByRole('button', { name: 'ゼニトロン２', exact: true }).getAttribute('data-ctl'), 'Form1.Image1');
    assert.equal(await ctl(page, 'Form1.yaji').getByRole('img', { name: /^(上|下)向きの矢印$/ }).count(), 1);
    for (const unit of ['１０万ドル', '100万ドル', '１億ドル']) {
      assert.equal(await main.getByRole('button', { name: unit, exact: true }).count(), 0, `${unit} is not heard`);
    }
    assert.equal(await ctl(page, 'Form1.tanni(0)').getAttribute('aria-hidden'), 'true');
  } finally {
    await b.close();
  }
});

test('the live region: the news as it comes, the figures at most every few seconds', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    await page.evaluate(() => {
      window.said = [];
      new MutationObserver(() => window.said.push([performance.now(), document.getElementById('live').textContent]))
        .observe(document.getElementById('live'), { childList: true, subtree: true, characterData: true });
    });
    await play(page, GAME);
    // Thirty ticks within a few seconds: the news of the market (it comes every 10 to 20 s of
    // game time) is said at once, the rates at most once every 5 s.
    await play(page, 'wait 30000');
    const news = await ctl(page, 'Form1.keijiban').textContent();
    const said = await page.evaluate(() => window.said);
    const figures = said.filter(([, t]) => /^TTS|手持ち/.test(t));
    for (let i = 1; i < figures.length; i++) assert.ok(figures[i][0] - figures[i - 1][0] >= 4900, JSON.stringify(figures));
    assert.ok(said.some(([, t]) => news && t === news.replaceAll('\\', '\u00a5')), `the news "${news}" was said: ${JSON.stringify(said)}`);
  } finally {
    await b.close();
  }
});

test('under prefers-reduced-motion the blink keeps its time but does not flash', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    // The faintest the rates are drawn over two real ticks and their blinks, frame by frame.
    const blank = async () => {
      await open(page, b.url);
      await play(page, GAME.replace('wait 3000\n', ''));
      return page.evaluate(() => new Promise((done) => {
        const span = document.querySelector('[data-ctl="Form1.tts"] span');
        let least = 1;
        const end = performance.now() + 2500;
        const frame = () => {
          least = Math.min(least, Number(getComputedStyle(span).opacity));
          if (performance.now() < end) requestAnimationFrame(frame);
          else done(least);
        };
        frame();
      }));
    };
    assert.equal(await blank(), 0, 'the blink blanks the rates');
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const dimmed = await blank();
    assert.ok(dimmed > 0.4 && dimmed < 1, `the rates only dim: ${dimmed}`);
  } finally {
    await b.close();
  }
});
