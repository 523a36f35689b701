// The last step of the site's build: node seal-site.mjs SW_TEMPLATE SITE
// - writes SITE/sw.js from the template, with the build's name (a digest of every file the page
//   may load) and the list of those files, so a new build is a new service worker and a new cache;
// - writes SITE/F.br and SITE/F.gz beside every file F that compresses well, for servers that
//   send a precompressed file as it is (tools/web-serve.mjs, and most static hosts).
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync, unlinkSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

const [template, site] = process.argv.slice(2);
if (!template || !site) {
  console.error('usage: node seal-site.mjs SW_TEMPLATE SITE');
  process.exit(2);
}

function walk(dir) {
  const out = [];
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) out.push(...walk(p));
    else out.push(relative(site, p).split(sep).join('/'));
  }
  return out;
}

// The compressed copies of an earlier build go first: they are made again below.
for (const f of walk(site)) if (/\.(br|gz)$/.test(f)) unlinkSync(join(site, f));

// What the page loads: everything but the worker itself and the fonts' licence texts (which the
// site carries for its readers, not for the page).
const files = walk(site).filter((f) => f !== 'sw.js' && !f.endsWith('.txt'));
const digest = createHash('sha256');
for (const f of files) digest.update(f).update('\0').update(readFileSync(join(site, f))).update('\0');
const version = digest.digest('hex').slice(0, 16);
const cached = ['./', ...files];
const sw = readFileSync(template, 'utf8')
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(cached, null, 2).replace(/\n/g, '\n  '));
writeFileSync(join(site, 'sw.js'), sw);

// Text and WebAssembly compress; the fonts (WOFF2 is brotli already) and PNGs do not.
const COMPRESSIBLE = /\.(html|js|mjs|css|wasm|svg|json|webmanifest|txt)$/;
let plain = 0, br = 0;
for (const f of walk(site)) {
  if (!COMPRESSIBLE.test(f)) continue;
  const body = readFileSync(join(site, f));
  if (body.length < 1024) continue;  // a header's worth: not worth a second file
  const b = brotliCompressSync(body, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  });
  const g = gzipSync(body, { level: 9 });
  if (b.length < body.length * 0.9) writeFileSync(join(site, `${f}.br`), b);
  if (g.length < body.length * 0.9) writeFileSync(join(site, `${f}.gz`), g);
  plain += body.length;
  br += Math.min(b.length, body.length);
}
console.log(`site ${version}: ${files.length + 1} files; ${plain} bytes compressible, ${br} as brotli`);
