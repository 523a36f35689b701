// A game in the page against the same game in the native driver: the page, on its manual clock,
// plays the very script the driver plays; its save file, exported from the browser, is byte for
// byte the driver's; the page continues it after a reload with the same money; and a file the
// driver wrote loads in the page, while a damaged one is refused with the game's own message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { startBrowser, open, play, driver, money, ctl, openBox, settle } from './harness.mjs';

// A new game at レベル４: three ticks, a dollar buy, a loan, a forward dollar buy, a tick, a save.
const GAME = `
answer yes
click Form1.game
click Form1.hajime
click levelset.Option1(3)
click levelset.Command1
wait 3000
click Form1.buy(2)
answer ok ok
click Form1.kariire
wait 2000
click Form1.sakimono
click yoyaku.Option1(1)
answer ok
click yoyaku.okok
click yoyaku.Command1
wait 1000
click Form1.game
answer ok no
click Form1.datasave
`;
const CONTINUE = `
click Form1.game
click Form1.dataload
`;
const LABELS = ['enhyouji', 'doruhyouji', 'ttlmoney', 'nenhyouji'];
const getters = LABELS.map((n) => `get Form1.${n}`).join('\n');

// The message boxes and the money labels of a driver transcript.
function transcript(text) {
  const boxes = [], labels = {};
  for (const line of text.split('\n')) {
    let m = line.match(/^msgbox "([^"]*)" "([^"]*)" /);
    if (m) boxes.push({ title: m[1], text: m[2] });
    m = line.match(/^Form1\.(\w+) = "([^"]*)"$/);
    if (m) labels[m[1]] = m[2];
  }
  return { boxes, labels };
}

async function exported(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'ztron102.dat');
  return readFileSync(await download.path());
}

test('a game saved in the page is the driver\'s save, and continues after a reload', async () => {
  const native = driver(GAME + getters);
  const expected = transcript(native.transcript);
  assert.ok(native.save, 'the driver saved the game');
  // The desktop game continuing the same file, in a run of its own.
  const later = driver(CONTINUE + getters + '\nget yoyaku1ran.List1.item(0)', native.save).transcript;
  const b = await startBrowser();
  const { page } = b;
  try {
    await open(page, b.url, '?test');
    assert.equal(await page.locator('#download').isDisabled(), true);
    const seen = await play(page, GAME);
    assert.deepEqual(seen.map(({ title, text }) => ({ title, text })), expected.boxes);
    assert.deepEqual(await money(page), expected.labels);
    assert.deepEqual(await exported(page), native.save);

    await open(page, b.url, '?test');
    await play(page, CONTINUE);
    const after = await money(page);
    assert.deepEqual(after, transcript(later).labels);
    // The holdings are those saved; the total is worked out afresh at the rate saved.
    assert.equal(after.enhyouji, expected.labels.enhyouji);
    assert.equal(after.doruhyouji, expected.labels.doruhyouji);
    await play(page, 'click Form1.Command1');
    const lines = await ctl(page, 'yoyaku1ran.List1').locator('[role="option"]').allTextContents();
    assert.deepEqual(lines, [later.match(/item\(0\) = "(.*)"/)[1]]);

    // 保存と終了 saves the game continued (nothing moved since: the same bytes) and ends the
    // program at the page's closing screen, whose link starts it again.
    await play(page, 'click yoyaku1ran.modo\nclick Form1.hoshuu');
    await page.locator('#closing').waitFor();
    assert.deepEqual(await exported(page), native.save);
    await page.locator('#again').click();
    await page.locator('[data-win="Form1"]:not([hidden])').waitFor();
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});

test('a save file from disk: the driver\'s loads, a damaged one is refused and nothing kept', async () => {
  const native = driver(GAME);
  const continued = transcript(driver(CONTINUE + getters, native.save).transcript).labels;
  const b = await startBrowser();
  const { page } = b;
  const offer = (buffer) => page.setInputFiles('#uploadfile', { name: 'ztron102.dat', mimeType: 'application/octet-stream', buffer });
  try {
    await open(page, b.url, '?test');
    assert.equal(await page.locator('#upload').isEnabled(), true);

    // A foreign file, and the good file cut short within its fixed lines: the game's error, nothing stored or loaded.
    for (const bad of [Buffer.from('not a save file\r\n'), native.save.subarray(0, 40)]) {
      await offer(bad);
      const box = openBox(page);
      await box.waitFor();
      assert.equal(await box.locator('.wtitle').textContent(), 'ゼニトロン２ エラー');
      assert.equal(await box.locator('.msgtext').textContent(), 'エラーが発生しました。');
      await settle(page);
      assert.equal(await page.locator('#download').isDisabled(), true);
      assert.equal(await ctl(page, 'Form1.dataload').isEnabled(), true);
      // As the desktop game shows it after refusing the same file: nothing of it taken.
      assert.deepEqual(await money(page), transcript(driver(CONTINUE + getters, bad).transcript).labels);
    }

    // The driver's file: the game continues from it, and the browser keeps it as its save.
    await offer(native.save);
    await settle(page);
    assert.deepEqual(await money(page), continued);
    assert.equal(await page.locator('#upload').isDisabled(), true);
    assert.deepEqual(await exported(page), native.save);
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});

test('a stored save that is not one byte a character is refused, not cut to bytes', async () => {
  const native = driver(GAME);
  const good = String.fromCharCode(...native.save);
  // One space of the save as U+0120: cut to its low byte, the value would be the save itself.
  const bad = good.replace(' ', '\u0120');
  const b = await startBrowser();
  const { page } = b;
  const store = (value) => page.evaluate((v) => localStorage.setItem('zenitron2/ztron102.dat', v), value);
  try {
    await open(page, b.url, '?test');
    await store(bad);
    await open(page, b.url, '?test');
    const seen = await play(page, CONTINUE);
    assert.deepEqual(seen.map(({ title, text }) => ({ title, text })),
      [{ title: 'ゼニトロン２ エラー', text: 'エラーが発生しました。' }]);
    assert.equal(await ctl(page, 'Form1.dataload').isEnabled(), true);

    await store(good);
    await open(page, b.url, '?test');
    assert.deepEqual(await play(page, CONTINUE), []);
    assert.equal(await ctl(page, 'Form1.dataload').isEnabled(), false);
  } finally {
    await b.close();
  }
  assert.deepEqual(b.errors, []);
});
