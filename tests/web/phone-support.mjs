// What the phone and offline page tests share: Debian's Chromium through playwright-core, and
// a static server of a folder under a sub-path on 127.0.0.1, whose answers a test can fail.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {chromium} from 'playwright-core';

export const chromiumArgs = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                             '--no-first-run', '--disable-sync', '--disable-quic'];

export function launchChromium(extraArgs = []) {
  return chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                          args: [...chromiumArgs, ...extraArgs]});
}

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
               '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.mp3': 'audio/mpeg',
               '.wav': 'audio/wav', '.css': 'text/css', '.txt': 'text/plain; charset=utf-8'};

// Serves `folder` at http://127.0.0.1:PORT`prefix`. `failing` holds paths (relative to the
// folder) answered 404; `requests` counts the requests per path.
export function serveFolder(folder, prefix = '/') {
  const failing = new Set();
  const requests = new Map();
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (!pathname.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    let relative = pathname.slice(prefix.length);
    if (relative === '' || relative.endsWith('/'))
      relative += 'index.html';
    requests.set(relative, (requests.get(relative) || 0) + 1);
    const file = path.join(folder, relative);
    if (failing.has(relative) || !file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache'});
    response.end(fs.readFileSync(file));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}${prefix}`,
    failing,
    requests,
    close: () => new Promise(done => server.close(done)),
  })));
}

// Waits until the page function (which may be async: Playwright's own wait takes a promise for
// a true value) gives a true value.
export async function until(page, predicate, arg, timeout = 15000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(predicate, arg)) return;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + predicate.toString().slice(0, 200));
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}
