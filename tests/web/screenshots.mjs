// Screenshots of the web edition for the README: a game some weeks into its first year, on the
// manual clock so every run shows the same. On a desktop at 1x and 2x device pixel ratio, with
// the forward booking dialog open beside the main window; on a tablet the same; on a phone in
// portrait and in landscape, the main window as the phone shows it.
//   node tests/web/screenshots.mjs [OUTDIR]      (default assets/screenshots; build/web built)
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser, open, play } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(here, '../../assets/screenshots'));

const GAME = `
answer yes
click Form1.game
click Form1.hajime
click levelset.Option1(1)
click levelset.Command1
wait 40000
click Form1.buy(1)
wait 45000
click Form1.sakimono
click yoyaku.Option1(1)
`;

async function desktop(name, options) {
  const b = await startBrowser(options);
  try {
    await open(b.page, b.url, '?test');
    await play(b.page, GAME);
    // The dialog opens centred, over the chart: the player drags it aside by its title bar.
    const bar = await b.page.locator('[data-win="yoyaku"] .wtitle').boundingBox();
    await b.page.mouse.move(bar.x + 60, bar.y + 8);
    await b.page.mouse.down();
    await b.page.mouse.move(bar.x + 330, bar.y + 90, { steps: 5 });
    await b.page.mouse.up();
    await b.page.evaluate(() => document.fonts.ready);
    await b.page.mouse.move(1, 1);
    const file = join(out, `${name}.png`);
    await b.page.screenshot({ path: file });
    console.log(file);
  } finally {
    await b.close();
  }
}

async function phone(name, width, height) {
  const b = await startBrowser({ width, height, dpr: 3, mobile: true });
  try {
    await open(b.page, b.url, '?test');
    await play(b.page, GAME.replace('click Form1.sakimono\nclick yoyaku.Option1(1)\n', ''));
    await b.page.evaluate(() => document.fonts.ready);
    const file = join(out, `${name}.png`);
    await b.page.screenshot({ path: file });
    console.log(file);
  } finally {
    await b.close();
  }
}

await desktop('web-1x', { dpr: 1, width: 1060, height: 720 });
await desktop('web-2x', { dpr: 2, width: 1060, height: 720 });
await desktop('web-tablet', { dpr: 2, width: 820, height: 1180, mobile: true });
await phone('web-phone-portrait', 390, 844);
await phone('web-phone-landscape', 844, 390);
