import { startBrowser, open, play } from './harness.mjs';
const [w, h, name, extra] = [Number(process.argv[2]), Number(process.argv[3]), process.argv[4], process.argv[5] || ''];
const b = await startBrowser({ width: w, height: h, mobile: true, dpr: 2 });
try {
  await open(b.page, b.url, '?test');
  await play(b.page, `
answer yes
click Form1.game
click Form1.hajime
click levelset.Option1(1)
click levelset.Command1
wait 40000
click Form1.buy(1)
wait 45000
${extra.replaceAll(';', '\n')}
`);
  await b.page.evaluate(() => document.fonts.ready);
  await b.page.screenshot({ path: `/tmp/scr/${name}.png` });
  console.log(JSON.stringify(await b.page.evaluate(() => ({ sw: document.documentElement.scrollWidth, cw: document.documentElement.clientWidth, layout: document.documentElement.dataset.layout }))));
  console.log(b.errors.join('\n'));
} finally { await b.close(); }
