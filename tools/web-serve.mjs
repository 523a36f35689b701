// A static file server for the web edition's site (build/web/site): node web-serve.mjs SITE
// [--port N] [--host ADDR]. Sends a file's precompressed .br or .gz beside it when the browser
// takes that encoding, and the headers the page wants (see README: "Putting the site on a
// server"). Prints the address once it listens. Also imported by the browser tests (serve()).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

const USAGE = `usage: node tools/web-serve.mjs SITE [--port N] [--host ADDR]
Serves the web edition's site folder (build/web/site, which ./tools/web build makes).
  --port N     the port (8000 unless given; 0 takes a free one)
  --host ADDR  the address to listen on: 127.0.0.1 (this computer only) unless given;
               0.0.0.0 lets other devices of the network (a phone on the same Wi-Fi) open it`;

// Which precompressed copy a request takes, by its Accept-Encoding: brotli, then gzip.
function encodings(req) {
  const taken = new Set();
  for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
    const [name, ...params] = part.split(';').map((x) => x.trim().toLowerCase());
    const q = params.find((x) => x.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => taken.has(name));
}

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

// Serves SITE; resolves to the server once it listens. port 0 takes a free one.
export function serve(dir, port = 0, host = '127.0.0.1') {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error('outside'), { code: 'ENOENT' });
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const headers = {
        'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
        // Every load asks whether a file changed (an answer of "not modified" is a few bytes),
        // so a new build is seen at once; the service worker keeps the copy for offline use.
        'Cache-Control': 'no-cache',
        'Vary': 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      let sent = file;
      for (const [name, ext] of encodings(req)) {
        if (await isFile(file + ext)) {
          sent = file + ext;
          headers['Content-Encoding'] = name;
          break;
        }
      }
      // A browser that has this very copy is told so in a few bytes.
      const st = await stat(sent);
      headers['ETag'] = `"${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}${headers['Content-Encoding'] ? `-${headers['Content-Encoding']}` : ''}"`;
      headers['Last-Modified'] = st.mtime.toUTCString();
      const tags = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (tags.includes(headers['ETag'])) {
        delete headers['Content-Type'];
        res.writeHead(304, headers);
        res.end();
        return;
      }
      const body = await readFile(sent);
      headers['Content-Length'] = body.length;
      if (req.method !== 'HEAD') server.bodyBytes += body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      res.writeHead(e.code === 'ENOENT' || e.code === 'EISDIR' ? 404 : 500, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  server.bodyBytes = 0;  // what it has sent of files, for the figures
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

// The addresses by which other devices reach a server listening on every address.
function lanAddresses() {
  const out = [];
  for (const list of Object.values(networkInterfaces())) {
    for (const a of list || []) if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  }
  return out;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 8000, host = '127.0.0.1', dir = null;
  const fail = (why) => {
    if (why) console.error(`web-serve: ${why}`);
    console.error(USAGE);
    process.exit(2);
  };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--help' || args[i] === '-h') {
      console.log(USAGE);
      process.exit(0);
    } else if (args[i] === '--port') {
      if (!/^\d+$/.test(args[i + 1] || '') || Number(args[i + 1]) > 65535) fail('--port takes a number 0..65535');
      port = Number(args[++i]);
    } else if (args[i] === '--host') {
      if (!args[i + 1] || args[i + 1].startsWith('-')) fail('--host takes an address');
      host = args[++i];
    } else if (!dir && !args[i].startsWith('-')) {
      dir = args[i];
    } else {
      fail(`unknown argument ${args[i]}`);
    }
  }
  if (!dir) fail('no site folder given');
  const server = await serve(dir, port, host).catch((e) => {
    console.error(`web-serve: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  });
  const p = server.address().port;
  const shown = host === '0.0.0.0' || host === '::' ? ['127.0.0.1', ...lanAddresses()] : [host.includes(':') ? `[${host}]` : host];
  console.log(`Zenitron is served at ${shown.map((h) => `http://${h}:${p}/`).join(' ')} (Ctrl+C stops)`);
}
