// Every kind of message box in the page: its title, text and Japanese buttons, Enter for the
// default button and Escape for the box's cancel, each answer reaching the game; and the end of
// the program, which leaves a closing screen with a way back to a new game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startBrowser, open, ctl, openBox, settle } from './harness.mjs';

async function box(page) {
  const b = openBox(page);
  await b.waitFor();
  return {
    title: await b.locator('.wtitle').textContent(),
    text: await b.locator('.msgtext').textContent(),
    buttons: await b.locator('button').allTextContents(),
    focused: await page.evaluate(() => document.activeElement.textContent),
  };
}

async function menu(page, title, item) {
  await ctl(page, `Form1.${title}`).click();
  await ctl(page, `Form1.${item}`).click();
}

test('message boxes answer through their buttons, Enter and Escape', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    const levelset = page.locator('[data-win="levelset"]');

    // Yes/No: Escape answers No, and the game stays as it was.
    await menu(page, 'game', 'hajime');
    assert.deepEqual(await box(page), {
      title: '新規ゲーム', text: '新規にゲームを始めますか？', buttons: ['はい', 'いいえ'], focused: 'はい',
    });
    await page.keyboard.press('Escape');
    await settle(page);
    assert.equal(await levelset.count(), 0);
    assert.equal(await ctl(page, 'Form1.hajime').isEnabled(), true);

    // Enter takes the default, Yes: the level dialog opens.
    await menu(page, 'game', 'hajime');
    await box(page);
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await levelset.isVisible(), true);

    // OK only: the greeting of the level chosen.
    await ctl(page, 'levelset.Option1(4)').locator('input').click();
    await ctl(page, 'levelset.Command1').click();
    assert.deepEqual(await box(page), {
      title: 'Message', text: 'さあ、手持ち６０００億円めざして、頑張ってください。', buttons: ['OK'], focused: 'OK',
    });
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await ctl(page, 'Form1.enhyouji').textContent(), '￥1000億');

    // OK/Cancel: Escape cancels the loan, a click on OK takes it.
    await ctl(page, 'Form1.kariire').click();
    assert.deepEqual(await box(page), {
      title: '資金借入', text: '本当に１００億円借入ますか？', buttons: ['OK', 'キャンセル'], focused: 'OK',
    });
    await page.keyboard.press('Escape');
    await settle(page);
    assert.equal(await ctl(page, 'Form1.enhyouji').textContent(), '￥1000億');
    await ctl(page, 'Form1.kariire').click();
    await box(page);
    await openBox(page).locator('button', { hasText: 'OK' }).click();
    assert.equal((await box(page)).text, '年末に120億円、ご返済いただきます。');
    await openBox(page).locator('button', { hasText: 'OK' }).click();
    await settle(page);
    assert.equal(await ctl(page, 'Form1.enhyouji').textContent(), '￥1100億');

    // Quitting without saving: キャンセル plays on; Enter (OK) ends the program, and the page
    // offers a new game, which starts the program afresh.
    await menu(page, 'game', 'owari');
    assert.deepEqual((await box(page)).buttons, ['OK', 'キャンセル']);
    await openBox(page).locator('button', { hasText: 'キャンセル' }).click();
    await settle(page);
    assert.equal(await page.locator('[data-win="Form1"]').isVisible(), true);
    await menu(page, 'game', 'owari');
    await box(page);
    await page.keyboard.press('Enter');
    await page.locator('#closing').waitFor();
    assert.equal(await page.locator('[data-win="Form1"]').count(), 0);
    await page.locator('#again').click();
    await page.locator('[data-win="Form1"]:not([hidden])').waitFor();
    assert.equal(await ctl(page, 'Form1.enhyouji').textContent(), '');
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});

test('the keyboard alone starts a game: menus, boxes and dialogs', async () => {
  const b = await startBrowser();
  const { page } = b;
  const focused = () => page.evaluate(() => document.activeElement.closest('[data-ctl]')?.dataset.ctl || document.activeElement.textContent);
  const reached = () => page.evaluate(() => [...document.querySelectorAll('.mtitle.open, .mitem.reached')].map((e) => e.dataset.ctl));
  try {
    await open(page, b.url, '?test');
    // F10 opens the bar on its first title, its first entry reached; the arrows move on it.
    await page.keyboard.press('F10');
    await settle(page);
    assert.deepEqual(await reached(), ['Form1.game', 'Form1.hajime']);
    await page.keyboard.press('ArrowDown');
    await settle(page);
    assert.deepEqual(await reached(), ['Form1.game', 'Form1.dataload']);
    await page.keyboard.press('ArrowUp');
    await settle(page);
    await page.keyboard.press('Enter');
    assert.equal((await box(page)).text, '新規にゲームを始めますか？');
    await page.keyboard.press('Enter');
    await settle(page);
    // The level dialog takes the focus; Tab moves within it, the disabled main window is skipped.
    const inLevelset = () => page.evaluate(() => !!document.activeElement.closest('[data-win="levelset"]'));
    assert.equal(await inLevelset(), true);
    for (let i = 0; i < 8 && (await focused()) !== 'levelset.Command1'; i++) {
      await page.keyboard.press('Tab');
      await settle(page);
      assert.equal(await inLevelset(), true);
    }
    assert.equal(await focused(), 'levelset.Command1');
    await page.keyboard.press('Enter');
    assert.equal((await box(page)).title, 'Message');
    await page.keyboard.press('Enter');
    await settle(page);
    assert.equal(await ctl(page, 'Form1.enhyouji').textContent(), '￥5000億');
    // After the box the focus is back in the main window; Escape closes a drop-down without a
    // choice, and the main window never scrolls its inside.
    assert.equal(await page.evaluate(() => !!document.activeElement.closest('[data-win="Form1"]')), true);
    await page.keyboard.press('F10');
    await settle(page);
    await page.keyboard.press('Escape');
    await settle(page);
    assert.deepEqual(await reached(), []);
    assert.equal(await page.locator('[role="menu"]:not([hidden])').count(), 0);
    for (let i = 0; i < 30; i++) {
      await page.keyboard.press('Tab');
      await settle(page);
    }
    assert.equal(await page.locator('[data-win="Form1"] .client').evaluate((c) => c.scrollTop + c.scrollLeft), 0);
    assert.equal(await page.evaluate(() => !!document.activeElement.closest('[data-win="Form1"]')), true);
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});

test('on the page\'s own clock the market runs behind a box, and the end leaves nothing waiting', async () => {
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url);
    await menu(page, 'game', 'hajime');
    await settle(page, ['yes']);
    await ctl(page, 'levelset.Command1').click();
    await settle(page);
    // Behind the borrowing question the ticks go on, each with the rate boxes' blink: a pause
    // of the game's, whose end comes back to it as an event while the box stays open.
    await ctl(page, 'Form1.kariire').click();
    await box(page);
    let paused = false;
    for (let i = 0; i < 150 && !paused; i++) {
      paused = await page.evaluate(() => !window.zenitron.idle());
      await page.waitForTimeout(20);
    }
    assert.equal(paused, true);
    assert.equal(await openBox(page).count(), 1);
    await page.keyboard.press('Escape');
    await settle(page);
    // The end of the program leaves no box, no pause and no fault behind.
    await menu(page, 'game', 'owari');
    await box(page);
    await page.keyboard.press('Enter');
    await page.locator('#closing').waitFor();
    await page.waitForTimeout(300);
    assert.equal(await openBox(page).count(), 0);
    assert.equal(await page.evaluate(() => window.zenitron.ended() && window.zenitron.idle()), true);
    assert.equal(await page.evaluate(() => window.zenitronFaults || 0), 0);
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});
