// A small static server of the site with the faults of a bad network, for the page's tests until
// the scripts' one local server comes with them; its calls are that server's (serve({root}),
// fault(pattern, spec) that returns its undoing, requests, stop(), start(), close()), so a test
// moves over by its import alone. A pattern is a path, where '*' stands for any run of characters;
// the newest fault set that matches answers. A fault: {status}, {redirectLoop: true}, {hang: true}
// (the request read and never answered), or a body shaped by {slow: bytes a second}, {cut: bytes}
// (that many of the body, then the connection reset) or {truncate: bytes} (that many, then the
// connection ended cleanly, short of the length it said).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const Types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
               '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.mp3': 'audio/mpeg', '.wav': 'audio/wav',
               '.css': 'text/css', '.txt': 'text/plain; charset=utf-8'};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const matcher = (pattern) => new RegExp(`^${pattern.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*')}$`);

export async function serve({root}) {
  let faults = []; // newest first: {pattern, re, spec}
  const requests = [];
  const sockets = new Set();

  async function body(response, bytes, spec) {
    const end = spec.cut ?? spec.truncate ?? bytes.length;
    const step = spec.slow ? Math.max(1, Math.floor(spec.slow / 20)) : end;
    for (let at = 0; at < end && !response.destroyed; at += step) {
      response.write(bytes.subarray(at, Math.min(end, at + step)));
      if (spec.slow) await sleep(50);
    }
    if (spec.cut !== undefined) {
      await sleep(50); // what came before the reset is read first
      response.socket?.resetAndDestroy();
    } else if (spec.truncate !== undefined) {
      response.socket?.end();
    } else {
      response.end();
    }
  }

  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const entry = {method: request.method, path: url.pathname, status: 0};
    requests.push(entry);
    const spec = faults.find((f) => f.re.test(url.pathname))?.spec || {};
    const send = (status, headers, bytes = Buffer.alloc(0)) => {
      entry.status = status;
      response.writeHead(status, {'Content-Length': bytes.length, 'Cache-Control': 'no-cache', ...headers});
      response.end(request.method === 'HEAD' ? undefined : bytes);
    };
    if (spec.hang) return;
    if (spec.status) return send(spec.status, {'Content-Type': 'text/plain'}, Buffer.from(`${spec.status}\n`));
    if (spec.redirectLoop) return send(302, {Location: `${url.pathname}?loop=${Number(url.searchParams.get('loop') || 0) + 1}`});
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      return send(404, {'Content-Type': 'text/plain'}, Buffer.from('not found\n'));
    }
    const bytes = fs.readFileSync(file);
    const type = {'Content-Type': Types[path.extname(file)] || 'application/octet-stream'};
    if (spec.slow === undefined && spec.cut === undefined && spec.truncate === undefined) return send(200, type, bytes);
    entry.status = 200;
    response.writeHead(200, {...type, 'Content-Length': bytes.length, 'Cache-Control': 'no-cache'});
    if (request.method === 'HEAD') return response.end();
    body(response, bytes, spec).catch(() => response.destroy());
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  const listen = (port) => new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
  const port = await listen(0);
  let listening = true;
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    // With no pattern, takes every fault back.
    fault(pattern, spec) {
      if (pattern === undefined) {
        faults = [];
        return () => {};
      }
      const entry = {pattern, re: matcher(pattern), spec};
      faults = [entry, ...faults.filter((f) => f.pattern !== pattern)];
      return () => { faults = faults.filter((f) => f !== entry); };
    },
    // The port refuses connections until start(), and every connection is dropped.
    async stop() {
      if (!listening) return;
      listening = false;
      const closed = new Promise((resolve) => server.close(resolve));
      for (const socket of sockets) socket.destroy();
      await closed;
    },
    async start() {
      if (listening) return;
      for (let tries = 0; ; ++tries) {
        try {
          await listen(port);
          break;
        } catch (error) {
          if (error.code !== 'EADDRINUSE' || tries >= 50) throw error;
          await sleep(100);
        }
      }
      listening = true;
    },
    async close() {
      await this.stop();
    },
  };
}
