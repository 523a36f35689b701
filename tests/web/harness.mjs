// What the browser tests share: Debian's chromium driven by playwright-core (never a browser of
// its own), the page served from the web build on 127.0.0.1, and a player that plays a script of
// the driver's language on the page by clicking its elements, as a person would.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync, readFileSync, existsSync, accessSync, constants } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname, delimiter } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../../tools/web-serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const SITE = resolve(process.env.ZENITRON_WEB_SITE || join(here, '../../build/web/site'));
export const SIM = process.env.ZENITRON_SIM || '';

// The installed chromium, found on PATH as a person's shell would.
export function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const d of (process.env.PATH || '').split(delimiter)) {
      const p = join(d, name);
      try {
        accessSync(p, constants.X_OK);
        return p;
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH (tools/deps installs Debian\'s chromium)');
}

// A browser with a fresh profile of its own, and the site served for it; close() ends both.
// mobile: a phone's or a tablet's browser (touch, the viewport meta tag, no mouse hover).
// offline(): the server stops and drops its connections, as a network gone away would.
export async function startBrowser({ dpr = 1, width = 900, height = 700, mobile = false, site = SITE } = {}) {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`no web build in ${site} (./tools/web build makes it)`);
  const server = await serve(site);
  const profile = mkdtempSync(join(tmpdir(), 'zenitron-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,  // the sandbox cannot run as root
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width, height },
    deviceScaleFactor: dpr,
    isMobile: mobile,
    hasTouch: mobile,
    acceptDownloads: true,
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const errors = [];
  const watch = (page) => {
    page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  };
  context.on('page', watch);
  const page = context.pages()[0] || await context.newPage();
  watch(page);
  let serving = true;
  const stop = () => {
    if (!serving) return;
    serving = false;
    server.close();
    server.closeAllConnections();
  };
  return {
    context, page, url, errors, profile, server,
    offline: stop,
    async close() {
      await context.close();
      stop();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export const ctl = (page, name) => page.locator(`[data-ctl="${name}"]`);
export const openBox = (page) => page.locator('dialog.msgbox[open]');

// Loads the page and waits for the main window.
export async function open(page, url, query = '') {
  await page.goto(url + query);
  await page.locator('[data-win="Form1"]:not([hidden])').waitFor({ timeout: 15000 });
  await settle(page);
}

// Waits until the game has nothing left to do, answering the message boxes that come up with
// the queued answers (or their first button, as the driver does).
export async function settle(page, answers = [], seen = []) {
  for (let round = 0; round < 2000; round++) {
    const box = openBox(page);
    if (await box.count()) {
      const title = await box.locator('.wtitle').textContent();
      const text = await box.locator('.msgtext').textContent();
      const a = answers.length ? answers.shift() : null;
      const label = a ? LABELS[a] : await box.locator('button').first().textContent();
      seen.push({ title, text, answer: label });
      await box.locator('button', { hasText: label }).click();
      continue;
    }
    const idle = await page.evaluate(() => window.zenitron && window.zenitron.idle());
    if (idle && !(await openBox(page).count())) return seen;
    await page.waitForTimeout(5);
  }
  throw new Error('the game did not settle');
}
export const LABELS = { ok: 'OK', cancel: 'キャンセル', yes: 'はい', no: 'いいえ' };

// Plays the driver's commands click, answer, wait, scroll and close on the page. A click that
// the page cannot make (a hidden or disabled control) fails the test: the script must be one a
// player could play.
export async function play(page, script) {
  const answers = [];
  const seen = [];
  for (const raw of script.split('\n')) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const [cmd, ...args] = line.split(/\s+/);
    if (cmd === 'answer') {
      answers.push(...args);
    } else if (cmd === 'click') {
      const target = ctl(page, args[0]);
      const input = target.locator('input');
      const el = (await input.count()) ? input : target;
      if (!(await el.isVisible()) || !(await el.isEnabled())) throw new Error(`cannot click ${args[0]}`);
      await el.click();
      await settle(page, answers, seen);
    } else if (cmd === 'wait') {
      await page.evaluate((ms) => window.zenitron.advance(ms), Number(args[0]));
      await settle(page, answers, seen);
    } else if (cmd === 'close') {
      await page.locator(`[data-win="${args[0]}"] .wclose`).click();
      await settle(page, answers, seen);
    } else {
      throw new Error(`the page player knows no ${cmd}`);
    }
  }
  return seen;
}

// Runs a script through the native driver in a scratch directory, with a save file there to
// begin with if one is given; returns its transcript and the save file it leaves (null: none).
export function driver(script, save = null) {
  if (!SIM) throw new Error('ZENITRON_SIM names no driver');
  const dir = mkdtempSync(join(tmpdir(), 'zenitron-sim-'));
  try {
    writeFileSync(join(dir, 'script.sim'), script);
    if (save) writeFileSync(join(dir, 'ztron102.dat'), save);
    const r = spawnSync(SIM, ['script.sim'], { cwd: dir, encoding: 'utf8' });
    if (r.status !== 0) throw new Error(`driver failed (${r.status}): ${r.stderr}`);
    const file = join(dir, 'ztron102.dat');
    return { transcript: r.stdout, save: existsSync(file) ? readFileSync(file) : null };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The texts of the money labels of the main window.
export async function money(page) {
  const out = {};
  for (const n of ['enhyouji', 'doruhyouji', 'ttlmoney', 'nenhyouji']) out[n] = await ctl(page, `Form1.${n}`).textContent();
  return out;
}

export { execFileSync };
