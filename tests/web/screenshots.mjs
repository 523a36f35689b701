// Screenshots of the web edition for the README, at 1x and 2x device pixel ratio: a game some
// weeks into its first year, on the manual clock so every run shows the same, with the forward
// booking dialog open beside the main window.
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

for (const dpr of [1, 2]) {
  const b = await startBrowser({ dpr, width: 1060, height: 720 });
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
    const file = join(out, `web-${dpr}x.png`);
    await b.page.screenshot({ path: file });
    console.log(file);
  } finally {
    await b.close();
  }
}
