// The web edition's figures, measured side by side in one run: what the page weighs (gzip), what
// its fonts weigh, how long from navigation to the main window shown (the title screen's wait
// left out), and the CPU the page takes with a game running at 1000 ms ticks, beside a blank
// page in the same browser. Reports; never fails on a figure.
//   node bench/web-figures.mjs [SECONDS]        (build/web must be built: tools/web build)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { SITE, startBrowser, open, ctl, settle } from '../tests/web/harness.mjs';

const SECONDS = Number(process.argv[2] || 60);
const gz = (f) => gzipSync(readFileSync(join(SITE, f)), { level: 9 }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

const code = ['zenitron-core.wasm', 'zenitron-core.js', 'zenitron.js', 'zenitron.css', 'index.html'];
const codeGz = code.reduce((s, f) => s + gz(f), 0);
const fonts = readdirSync(join(SITE, 'fonts')).filter((f) => /\.woff2?$/.test(f));
const fontBytes = fonts.reduce((s, f) => s + statSync(join(SITE, 'fonts', f)).size, 0);

// CPU seconds of every process of this browser (found by its profile folder on its command line).
function browserCpu(profile) {
  const hz = 100;  // USER_HZ on Linux
  let ticks = 0;
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(profile)) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(f[11]) + Number(f[12]);
    } catch { /* gone meanwhile */ }
  }
  return ticks / hz;
}

async function cpu(b, seconds) {
  const session = await b.context.newCDPSession(b.page);
  await session.send('Performance.enable');
  const task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = Date.now(), main0 = await task(), all0 = browserCpu(b.profile);
  await b.page.waitForTimeout(seconds * 1000);
  const wall = (Date.now() - t0) / 1000;
  return { main: (await task() - main0) / wall * 100, all: (browserCpu(b.profile) - all0) / wall * 100 };
}

const b = await startBrowser();
try {
  const shown = [];
  for (let i = 0; i < 7; i++) {
    const page = await b.context.newPage();
    await page.goto(b.url);
    await page.waitForFunction(() => window.zenitron && window.zenitron.startup().mainShown !== null, null, { timeout: 15000 });
    const s = await page.evaluate(() => window.zenitron.startup());
    shown.push(s.mainShown - s.waited);
    await page.close();
  }
  shown.sort((x, y) => x - y);

  await b.page.goto('about:blank');
  const blank = await cpu(b, SECONDS);
  await open(b.page, b.url);
  await ctl(b.page, 'Form1.game').click();
  await ctl(b.page, 'Form1.hajime').click();
  await settle(b.page, ['yes']);
  await ctl(b.page, 'levelset.Command1').click();
  await settle(b.page);
  // The pointer rests off the game's windows, as a player's between clicks.
  await b.page.mouse.move(2, 2);
  await b.page.waitForTimeout(3000);
  const game = await cpu(b, SECONDS);

  console.log('| figure | measured | goal |');
  console.log('|---|---|---|');
  console.log(`| page code (wasm + JavaScript + CSS + HTML), gzip -9 | ${kb(codeGz)} | ≤ 400 KB |`);
  console.log(`| subset fonts (${fonts.length} WOFF2 files) | ${kb(fontBytes)} | ≤ 600 KB |`);
  console.log(`| navigation to the main window shown, title wait left out (median of 7) | ${shown[3].toFixed(0)} ms | ≤ 500 ms |`);
  console.log(`| CPU at 1000 ms ticks: the page's main thread (blank page: ${blank.main.toFixed(2)} %) | ${game.main.toFixed(2)} % of a core | ≤ 1 % |`);
  console.log(`| CPU at 1000 ms ticks: all of the browser's processes (blank page: ${blank.all.toFixed(2)} %) | ${game.all.toFixed(2)} % of a core | |`);
} finally {
  await b.close();
}
