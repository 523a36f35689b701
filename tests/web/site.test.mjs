// The site as a server and a browser see it: only what is served is in it, the server sends the
// precompressed copies by the encoding the browser takes, Chromium finds the page installable,
// the game starts and a saved game continues without a network, a new build takes over on the
// next visit, and a page that cannot start says why in Japanese.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, unlinkSync, writeFileSync, statSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { SITE, startBrowser, open, play, money, settle } from './harness.mjs';
import { serve } from '../../tools/web-serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const SERVER = join(here, '../../tools/web-serve.mjs');

function get(port, path, headers = {}, host = '127.0.0.1') {
  return new Promise((ok, fail) => {
    request({ host, port, path, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail).end();
  });
}

function files(dir, base = dir) {
  return readdirSync(dir).flatMap((n) => {
    const p = join(dir, n);
    return statSync(p).isDirectory() ? files(p, base) : [p.slice(base.length + 1)];
  });
}

// A copy of the site to change, served by its own server.
function siteCopy() {
  const dir = mkdtempSync(join(tmpdir(), 'zenitron-site-'));
  cpSync(SITE, dir, { recursive: true });
  return dir;
}

test('the site holds only what is served, with compressed copies beside the big files', () => {
  const all = files(SITE);
  for (const f of all) assert.match(f, /^(index\.html|manifest\.webmanifest|sw\.js|zenitron[\w.-]*\.(js|css|wasm)|page\/[\w-]+\.js|assets\/[\w.]+\.svg|icons\/zenitron-(192|512)\.png|fonts\/[\w.-]+\.(woff2?|txt))(\.br|\.gz)?$/, f);
  for (const f of ['index.html', 'zenitron-core.wasm', 'zenitron-core.js', 'zenitron.css', 'sw.js']) {
    assert.ok(all.includes(`${f}.br`) && all.includes(`${f}.gz`), `${f} has its .br and .gz`);
    assert.deepEqual(brotliDecompressSync(readFileSync(join(SITE, `${f}.br`))), readFileSync(join(SITE, f)), `${f}.br`);
    assert.deepEqual(gunzipSync(readFileSync(join(SITE, `${f}.gz`))), readFileSync(join(SITE, f)), `${f}.gz`);
  }
  assert.ok(!all.some((f) => /\.(woff2|png)\.(br|gz)$/.test(f)), 'no compressed copy of what is compressed already');
  const sw = readFileSync(join(SITE, 'sw.js'), 'utf8');
  assert.match(sw, /const CACHE = 'zenitron-[0-9a-f]{16}';/);
  for (const f of ['zenitron-core.wasm', 'zenitron.css', 'fonts/zenitron-gothic.woff2', 'assets/logo.svg']) assert.ok(sw.includes(`"${f}"`), `the worker caches ${f}`);
});

test('the server sends a precompressed copy by the encoding the browser takes', async () => {
  const server = await serve(SITE);
  const port = server.address().port;
  try {
    const wasm = readFileSync(join(SITE, 'zenitron-core.wasm'));
    const cases = [
      ['br, gzip, deflate', 'br', brotliDecompressSync],
      ['gzip, deflate', 'gzip', gunzipSync],
      ['gzip;q=1.0, br;q=0', 'gzip', gunzipSync],
      ['', undefined, (b) => b],
      ['identity', undefined, (b) => b],
    ];
    for (const [accept, encoding, decode] of cases) {
      const r = await get(port, '/zenitron-core.wasm', { 'Accept-Encoding': accept });
      assert.equal(r.status, 200);
      assert.equal(r.headers['content-type'], 'application/wasm');
      assert.equal(r.headers['content-encoding'], encoding, accept);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(Number(r.headers['content-length']), r.body.length);
      assert.deepEqual(decode(r.body), wasm, accept);
    }
    // A copy the browser has is confirmed in a few bytes, each encoding's copy by its own tag.
    const br = await get(port, '/zenitron-core.wasm', { 'Accept-Encoding': 'br' });
    const same = await get(port, '/zenitron-core.wasm', { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag });
    assert.equal(same.status, 304);
    assert.equal(same.body.length, 0);
    const other = await get(port, '/zenitron-core.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': br.headers.etag });
    assert.equal(other.status, 200);
    assert.equal(other.headers['content-encoding'], 'gzip');
    // A file without copies goes as it is; the icons and the manifest with their types.
    const png = await get(port, '/icons/zenitron-512.png', { 'Accept-Encoding': 'br' });
    assert.equal(png.headers['content-encoding'], undefined);
    assert.equal(png.headers['content-type'], 'image/png');
    assert.equal((await get(port, '/manifest.webmanifest')).headers['content-type'], 'application/manifest+json');
    assert.equal((await get(port, '/')).headers['content-type'], 'text/html; charset=utf-8');
    for (const path of ['/CMakeCache.txt', '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt', '/nothing.js']) {
      assert.equal((await get(port, path)).status, 404, path);
    }
  } finally {
    server.close();
  }
});

test('the server\'s command line: --help without a site, --host, and its mistakes', async () => {
  const help = spawnSync(process.execPath, [SERVER, '--help'], { encoding: 'utf8' });
  assert.equal(help.status, 0);
  assert.match(help.stdout, /--host ADDR/);
  for (const bad of [[], ['--port', 'x', SITE], ['--host'], [SITE, '--what']]) {
    const r = spawnSync(process.execPath, [SERVER, ...bad], { encoding: 'utf8' });
    assert.equal(r.status, 2, bad.join(' '));
    assert.match(r.stderr, /usage:/);
  }
  // Another loopback address stands for another address of the machine.
  const child = spawn(process.execPath, [SERVER, SITE, '--port', '0', '--host', '127.0.0.2']);
  try {
    const line = await new Promise((ok, fail) => {
      child.stdout.once('data', (d) => ok(String(d)));
      child.once('exit', (c) => fail(new Error(`server exited ${c}`)));
    });
    const m = line.match(/^Zenitron is served at http:\/\/127\.0\.0\.2:(\d+)\//);
    assert.ok(m, line);
    assert.equal((await get(Number(m[1]), '/', {}, '127.0.0.2')).status, 200);
    await assert.rejects(get(Number(m[1]), '/', {}, '127.0.0.1'), /ECONNREFUSED/);
  } finally {
    child.kill();
  }
});

test('Chromium finds the page installable', async () => {
  const b = await startBrowser();
  try {
    await open(b.page, b.url);
    const cdp = await b.context.newCDPSession(b.page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const m = JSON.parse(manifest.data);
    assert.equal(m.display, 'standalone');
    assert.deepEqual(m.icons.filter((i) => i.type === 'image/png').map((i) => i.sizes), ['192x192', '512x512']);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// A service worker that controls the page, with its cache filled.
async function installed(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((ok) => navigator.serviceWorker.addEventListener('controllerchange', ok, { once: true }));
    }
  });
}

test('without a network the page starts from its cache and a saved game continues', async () => {
  const b = await startBrowser();
  try {
    await open(b.page, b.url, '?test');
    await installed(b.page);
    await play(b.page, `
answer yes
click Form1.game
click Form1.hajime
click levelset.Option1(2)
click levelset.Command1
wait 3000
click Form1.buy(1)
click Form1.game
answer ok no
click Form1.datasave
`);
    const before = await money(b.page);
    b.offline();
    await b.page.reload();
    await b.page.locator('[data-win="Form1"]:not([hidden])').waitFor({ timeout: 15000 });
    await settle(b.page);
    await play(b.page, 'answer ok\nclick Form1.game\nclick Form1.dataload');
    assert.deepEqual(await money(b.page), before);
    assert.equal(await b.page.evaluate(() => document.fonts.check('16px "Zenitron Mincho"', '円')), true, 'the fonts came from the cache');
    assert.deepEqual(b.errors.filter((e) => !/ERR_CONNECTION_REFUSED|Failed to load resource/.test(e)), []);
  } finally {
    await b.close();
  }
});

test('a new build takes over on the next visit and drops the old cache', async () => {
  const dir = siteCopy();
  try {
    const b = await startBrowser({ site: dir });
    try {
      await open(b.page, b.url);
      await installed(b.page);
      const first = await b.page.evaluate(() => caches.keys());
      assert.equal(first.length, 1);
      // The next build: another page text, and so another worker.
      for (const f of ['index.html.br', 'index.html.gz', 'sw.js.br', 'sw.js.gz']) unlinkSync(join(dir, f));
      const index = readFileSync(join(dir, 'index.html'), 'utf8');
      writeFileSync(join(dir, 'index.html'), index.replace('<body>', '<body data-build="next">'));
      const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
      writeFileSync(join(dir, 'sw.js'), sw.replace(/const CACHE = 'zenitron-[0-9a-f]+'/, "const CACHE = 'zenitron-0123456789abcdef'"));
      await b.page.reload();
      await b.page.locator('[data-win="Form1"]:not([hidden])').waitFor({ timeout: 15000 });
      assert.equal(await b.page.getAttribute('body', 'data-build'), 'next');
      for (let i = 0; ; i++) {
        const keys = await b.page.evaluate(() => caches.keys());
        if (keys.length === 1 && keys[0] === 'zenitron-0123456789abcdef') break;
        assert.ok(i < 300, `the caches after the new build: ${keys}`);
        await b.page.waitForTimeout(50);
      }
      b.offline();
      await b.page.reload();
      await b.page.locator('[data-win="Form1"]:not([hidden])').waitFor({ timeout: 15000 });
      assert.equal(await b.page.getAttribute('body', 'data-build'), 'next', 'offline, the new build');
    } finally {
      await b.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a page that cannot start says so in Japanese', async (t) => {
  const b = await startBrowser();
  const fault = () => b.page.locator('#fault');
  try {
    await t.test('opened from a file', async () => {
      await b.page.goto(`file://${join(SITE, 'index.html')}`);
      await fault().waitFor();
      assert.match(await fault().textContent(), /ファイルとして開いても動きません.*tools\/web/);
    });
    for (const [missing, words] of [['zenitron-core.js', /読み込めませんでした/], ['zenitron-core.wasm', /zenitron-core\.wasm）を読み込めませんでした/]]) {
      await t.test(`without ${missing}`, async () => {
        const dir = siteCopy();
        try {
          for (const f of readdirSync(dir)) if (f.startsWith(missing)) unlinkSync(join(dir, f));
          const server = await serve(dir);
          try {
            await b.page.goto(`http://127.0.0.1:${server.address().port}/`);
            await fault().waitFor();
            const text = await fault().textContent();
            assert.match(text, words);
            assert.doesNotMatch(text, /Aborted|failed/);
          } finally {
            server.close();
            server.closeAllConnections();
          }
        } finally {
          rmSync(dir, { recursive: true, force: true });
        }
      });
    }
  } finally {
    await b.close();
  }
});
