// The page at the keyboard, where it is the page's own to get right: Escape closes each window
// that has a cancel, the focus is in the window in front when it opens and back in the main
// window when it closes, and under a dialog the main window's title-bar buttons take no press.
// The version box names the page's edition. (What each key does is the game's, played by the
// keyboard and menu scenarios through the page.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, open, play, settle } from './harness.mjs';

const focusIn = (page) => page.evaluate(() => document.activeElement.closest('[data-win]')?.dataset.win || null);
const shown = (page, win) => page.locator(`section.zwin[data-win="${win}"]:not([hidden])`).count();

test('Escape closes the dialogs that have a cancel, and the focus follows the window in front', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    await play(page, 'answer yes\nclick Form1.game\nclick Form1.hajime\nclick levelset.Option1(4)\nclick levelset.Command1');
    assert.equal(await focusIn(page), 'Form1');
    const dialogs = [
      ['yoyaku', 'click Form1.sakimono'],       // 先物為替予約
      ['jouhoya', 'click Form1.buyinfo'],       // 怪しい情報屋
      ['yoyaku1ran', 'click Form1.Command1'],   // 先物取引一覧
      ['asobi', 'click Form1.heurpu\nclick Form1.asobikata'],  // 遊び方
      ['verinfo', 'click Form1.heurpu\nclick Form1.ver'],      // the version box
    ];
    for (const [win, opening] of dialogs) {
      await play(page, opening);
      assert.equal(await shown(page, win), 1, `${win} opens`);
      assert.equal(await focusIn(page), win, `the focus is in ${win}`);
      if (win === 'verinfo') {
        assert.match(await page.locator('section.zwin[data-win="verinfo"]').textContent(), /ブラウザ版/);
        // The main window lies disabled under it: its minimise button takes no press.
        const min = page.locator('section.zwin[data-win="Form1"] .wmin');
        assert.equal(await min.isDisabled(), true);
        await min.click({ force: true });
        await settle(page);
        assert.equal(await page.locator('section.zwin[data-win="Form1"].minimized').count(), 0);
      }
      await page.keyboard.press('Escape');
      await settle(page);
      assert.equal(await shown(page, win), 0, `Escape closes ${win}`);
      assert.equal(await focusIn(page), 'Form1', `the focus is back in the main window after ${win}`);
    }
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});
