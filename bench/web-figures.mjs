// The web edition's figures, measured side by side in one run: what the page weighs (gzip), what
// its fonts weigh, how long from navigation to the main window shown (the title screen's wait
// left out), and the CPU the page takes with a game running at 1000 ms ticks, beside a blank
// page and beside a bare page that only blinks two boxes as the rate boxes blink (the least a
// browser does for what the game shows every second). Reports; never fails on a figure.
//   node bench/web-figures.mjs [SECONDS]        (build/web must be built: tools/web build)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { SITE, startBrowser, open, ctl, settle } from '../tests/web/harness.mjs';

const SECONDS = Number(process.argv[2] || 60);
const gz = (f) => gzipSync(readFileSync(join(SITE, f)), { level: 9 }).length;
const kb = (n) => `${(n / 1024).toFixed(1)} KB`;

const code = ['zenitron-core.wasm', 'zenitron-core.js', 'zenitron.js', 'zenitron.css', 'index.html',
              ...readdirSync(join(SITE, 'page')).filter((f) => f.endsWith('.js')).map((f) => join('page', f))];
const codeGz = code.reduce((s, f) => s + gz(f), 0);
const fonts = readdirSync(join(SITE, 'fonts')).filter((f) => /\.woff2?$/.test(f));
const fontBytes = fonts.reduce((s, f) => s + statSync(join(SITE, 'fonts', f)).size, 0);

// The main thread's busy time of a page over `seconds`, in percent of a core: Chromium's own
// account of the tasks it ran for the page (scripts, WebAssembly, style, layout, paint).
async function cpu(context, page, seconds) {
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  const task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = Date.now(), busy0 = await task();
  await new Promise((ok) => setTimeout(ok, seconds * 1000));
  return (await task() - busy0) / ((Date.now() - t0) / 1000) * 100;
}

// Two blue boxes whose yellow numbers change once a second and blink off and on within it.
const BARE = `<div id=a style="position:absolute;left:10px;top:10px;width:109px;height:33px;background:blue;color:yellow;font:30px Arial">100.05</div>
<div id=b style="position:absolute;left:10px;top:60px;width:109px;height:33px;background:blue;color:yellow;font:30px Arial">98.05</div>
<script>
const a = document.getElementById('a'), b = document.getElementById('b');
let n = 0;
setInterval(() => {
  n++;
  a.textContent = (100 + (n % 50) / 10).toFixed(2);
  b.textContent = (98 + (n % 50) / 10).toFixed(2);
  setTimeout(() => {
    a.style.opacity = b.style.opacity = 0;
    setTimeout(() => { a.style.opacity = b.style.opacity = ''; }, 150);
  }, 150);
}, 1000);
</script>`;

// Navigation to the main window shown, the title screen's wait left out: the median of 7 loads.
async function shownMedian(b) {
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
  return shown[3];
}

// The bytes a load takes from the server, as sent (the server's brotli copies, its answers of
// "not modified"), until the main window is shown and the service worker has its copy: the
// first visit of a fresh browser, then the next one.
async function transfer() {
  const b = await startBrowser();
  try {
    let requests = 0;
    b.server.on('request', () => { requests++; });
    const load = async () => {
      requests = 0;
      b.server.bodyBytes = 0;
      await b.page.goto(b.url);
      await b.page.waitForFunction(() => window.zenitron && window.zenitron.startup().mainShown !== null, null, { timeout: 15000 });
      await b.page.evaluate(() => navigator.serviceWorker.ready);
      await b.page.waitForTimeout(1500);
      return { bytes: b.server.bodyBytes, requests };
    };
    const first = await load();
    return { first, next: await load() };
  } finally {
    await b.close();
  }
}

const wire = await transfer();
const phone = await startBrowser({ width: 390, height: 844, dpr: 3, mobile: true });
const phoneShown = await shownMedian(phone).finally(() => phone.close());
const b = await startBrowser();
try {
  const shownDesk = await shownMedian(b);

  // The game and the bare page measured at the same time, in pages of their own, so both see
  // the same machine; the blank page alone, since it does nothing.
  const blankPage = await b.context.newPage();
  const blank = await cpu(b.context, blankPage, 10);
  await open(b.page, b.url);
  await ctl(b.page, 'Form1.game').click();
  await ctl(b.page, 'Form1.hajime').click();
  await settle(b.page, ['yes']);
  await ctl(b.page, 'levelset.Command1').click();
  await settle(b.page);
  // The pointer rests off the game's windows, as a player's between clicks.
  await b.page.mouse.move(2, 2);
  await blankPage.setContent(BARE);
  await b.page.waitForTimeout(3000);
  const [game, bare] = await Promise.all([cpu(b.context, b.page, SECONDS), cpu(b.context, blankPage, SECONDS)]);

  console.log('| figure | measured | goal |');
  console.log('|---|---|---|');
  console.log(`| page code (wasm + JavaScript + CSS + HTML), gzip -9 | ${kb(codeGz)} | ≤ 400 KB |`);
  console.log(`| subset fonts (${fonts.length} WOFF2 files) | ${kb(fontBytes)} | ≤ 600 KB |`);
  console.log(`| a first visit's transfer: the files' bytes as sent (brotli), the service worker's copy included | ${kb(wire.first.bytes)} in ${wire.first.requests} requests | |`);
  console.log(`| the next visit's (every file asked again, answered "not modified") | ${kb(wire.next.bytes)} in ${wire.next.requests} requests | |`);
  console.log(`| navigation to the main window shown, title wait left out (median of 7) | ${shownDesk.toFixed(0)} ms | ≤ 500 ms |`);
  console.log(`| the same on a phone's emulation (390 × 844, 3x, touch) | ${phoneShown.toFixed(0)} ms | ≤ 500 ms |`);
  console.log(`| CPU of the page at 1000 ms ticks, its main thread (blank page ${blank.toFixed(2)} %, bare blinking page ${bare.toFixed(2)} %) | ${game.toFixed(2)} % of a core | ≤ 1 % |`);
} finally {
  await b.close();
}
