// The one local web server of the scripts, the benchmarks and the page tests: a folder served on
// 127.0.0.1 as a static host serves it, with the faults of a bad network injected per path while
// it runs.
//
// In process:
//   const server = await serve({root, port, log, prefix});
//   server.url                 'http://127.0.0.1:PORT/' (or PORT/PREFIX/: the folder served there)
//   server.fault('/res/*.mp3', {status: 503});   // returns a function that takes it back
//   server.requests            [{method, path, status, bytes, ms, range, fault, complete}]
//   await server.idle()        // no request in progress
//   await server.stop(); await server.start();   // the port closed, then open again
//   await server.close();
// As a command (prints the address, serves until SIGINT or SIGTERM):
//   node tools/serve/serve.mjs --root DIR [--port N] [--log FILE] [--prefix /PATH/]
//
// Every answer says Cache-Control: no-cache with an ETag and a Last-Modified, so that a browser
// asks again each time and is told 304 while the file is unchanged: a test sees each request,
// and a file replaced under the server is never served stale.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.mp3': 'audio/mpeg',
  '.wav': 'audio/wav',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
  '.zip': 'application/zip',
};

export function typeOf(file) {
  return Types[path.extname(file).toLowerCase()] || 'application/octet-stream';
}

// What a fault may say, and the kinds among them (one a fault); the others shape the body.
const Kinds = ['status', 'redirectLoop', 'hang', 'huge', 'garbage'];
const BodyShapes = ['slow', 'truncate', 'cut'];
const Options = ['fill', 'times'];
export const HugeBytes = 200 * 1024 * 1024;

function checkFault(how) {
  for (const key of Object.keys(how)) {
    if (![...Kinds, ...BodyShapes, ...Options].includes(key)) throw new Error(`unknown fault '${key}'`);
  }
  const kinds = Kinds.filter((k) => how[k] !== undefined && how[k] !== false);
  if (kinds.length > 1) throw new Error(`one fault at a time, not ${kinds.join(' and ')}`);
  if (how.status !== undefined && !(Number.isInteger(how.status) && how.status >= 200 && how.status <= 599)) {
    throw new Error(`status ${how.status} is no HTTP status`);
  }
  for (const key of ['slow', 'truncate', 'cut', 'times']) {
    if (how[key] !== undefined && !(Number.isInteger(how[key]) && how[key] >= (key === 'slow' || key === 'times' ? 1 : 0))) {
      throw new Error(`${key} takes a whole number, not ${how[key]}`);
    }
  }
  if (how.fill !== undefined && !['zeros', 'random'].includes(how.fill)) throw new Error(`fill is zeros or random`);
  if ((how.status !== undefined || how.redirectLoop || how.hang) && BodyShapes.some((k) => how[k] !== undefined)) {
    throw new Error('slow, truncate and cut shape a body: a status, a redirect or a hang has none');
  }
}

// A path pattern: a RegExp, a function of the path, or a string where '*' stands for any run of
// characters ('/' included); it is matched against the request's decoded path, without the query.
function matcher(pattern) {
  if (pattern instanceof RegExp) return (p) => pattern.test(p);
  if (typeof pattern === 'function') return pattern;
  if (typeof pattern !== 'string') throw new Error('a fault\'s pattern is a string, a RegExp or a function');
  const source = pattern.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('.*');
  const re = new RegExp(`^${source}$`);
  return (p) => re.test(p);
}

function faultName(how) {
  return Kinds.find((k) => how[k] !== undefined && how[k] !== false) ||
    BodyShapes.filter((k) => how[k] !== undefined).join('+') || 'none';
}

// The file a decoded request path names under root, or null when the path leaves root (as
// '..' or a NUL can make it). The check is on the path's words: a symbolic link inside root is
// followed wherever it points, as the tests' linked copies of a site need.
export function resolveInside(root, decoded) {
  if (decoded.includes('\0') || !decoded.startsWith('/')) return null;
  const file = path.join(root, path.posix.normalize(decoded));
  const relative = path.relative(root, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  return file;
}

// The byte range a Range header asks of a file of `size` bytes: {start, end} (end inclusive),
// 'unsatisfiable', or null to send it all (no header, several ranges, or one we do not read).
function parseRange(header, size) {
  const m = /^bytes=(\d*)-(\d*)$/.exec((header || '').trim());
  if (!m || (m[1] === '' && m[2] === '')) return null;
  let start;
  let end;
  if (m[1] === '') {
    const suffix = Number(m[2]);
    if (suffix === 0) return 'unsatisfiable';
    start = Math.max(0, size - suffix);
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
    if (m[2] !== '' && Number(m[2]) < start) return null;
  }
  if (start >= size) return 'unsatisfiable';
  return {start, end};
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Chunks of `total` bytes, zeros or random.
async function* generated(total, fill) {
  const size = 64 * 1024;
  const zeros = Buffer.alloc(size);
  for (let sent = 0; sent < total; sent += size) {
    const n = Math.min(size, total - sent);
    yield fill === 'random' ? crypto.randomBytes(n) : zeros.subarray(0, n);
  }
}

export async function serve({root, port = 0, log = null, prefix = '/'} = {}) {
  if (!root) throw new Error('serve needs a root folder');
  if (!prefix.startsWith('/') || !prefix.endsWith('/')) throw new Error(`the prefix ${prefix} neither starts nor ends with /`);
  root = path.resolve(root);
  if (!fs.statSync(root).isDirectory()) throw new Error(`${root} is no folder`);
  const requests = [];
  let faults = []; // newest first: {match, how, left, pattern}
  const held = new Set(); // sockets of requests left unanswered on purpose
  const logFile = log ? fs.openSync(log, 'a') : null;

  function faultFor(decoded) {
    const found = faults.find((f) => f.match(decoded));
    if (!found) return null;
    if (found.left !== undefined && --found.left <= 0) faults = faults.filter((f) => f !== found);
    return found.how;
  }

  // Each request is in `requests` from its arrival; its line goes to the log once it is over.
  let open = 0;
  let idleWaiters = [];
  function over(entry) {
    if (logFile !== null) {
      fs.writeSync(logFile, `${entry.method} ${entry.path} ${entry.status} ${entry.bytes} ${entry.ms.toFixed(1)}ms` +
                   `${entry.fault ? ` fault=${entry.fault}` : ''}${entry.complete ? '' : ' incomplete'}\n`);
    }
    if (--open === 0) {
      for (const wake of idleWaiters) wake();
      idleWaiters = [];
    }
  }

  // Writes the body from `chunks` into entry.bytes as it goes, shaped by the fault: at most
  // `slow` bytes a second; after `truncate` bytes the connection ends cleanly (the length said
  // stays the whole one), after `cut` bytes it is reset.
  async function writeBody(res, entry, chunks, how) {
    const limit = how?.truncate ?? how?.cut;
    const began = Date.now();
    // Resolves once the bytes are with the system (false when the connection went meanwhile), so
    // that a reset after them does not take them back.
    const write = (buffer) => new Promise((resolve) => {
      if (res.destroyed) return resolve(false);
      const done = () => {
        res.off('close', done);
        resolve(!res.destroyed);
      };
      res.on('close', done);
      res.write(buffer, done);
    });
    for await (let chunk of chunks) {
      if (limit !== undefined && entry.bytes + chunk.length > limit) chunk = chunk.subarray(0, limit - entry.bytes);
      const piece = how?.slow ? Math.max(1, Math.floor(how.slow / 20)) : chunk.length;
      for (let at = 0; at < chunk.length; at += piece) {
        const part = chunk.subarray(at, at + piece);
        if (how?.slow) {
          const due = began + ((entry.bytes + part.length) / how.slow) * 1000;
          if (due > Date.now()) await sleep(due - Date.now());
        }
        if (!(await write(part))) return;
        entry.bytes += part.length;
      }
      if (limit !== undefined && entry.bytes >= limit) break;
    }
    if (how?.cut !== undefined) {
      // A moment for the client to read what came before the reset, which would drop it unread.
      await sleep(50);
      res.socket?.resetAndDestroy();
    } else if (how?.truncate !== undefined) {
      res.socket?.end();
    } else {
      res.end();
    }
  }

  async function answer(req, res) {
    const began = performance.now();
    const entry = {method: req.method, path: req.url, status: 0, bytes: 0, ms: 0, range: req.headers.range,
                   fault: undefined, complete: false};
    requests.push(entry);
    ++open;
    res.on('close', () => {
      entry.ms = performance.now() - began;
      entry.complete = res.writableFinished;
      over(entry);
    });
    const head = (status, headers) => {
      entry.status = status;
      res.writeHead(status, headers);
    };
    const short = (status, text, headers = {}) => {
      const body = Buffer.from(`${text}\n`);
      head(status, {'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': body.length,
                    'Cache-Control': 'no-cache', ...headers});
      if (req.method !== 'HEAD') entry.bytes = body.length;
      res.end(req.method === 'HEAD' ? undefined : body);
    };

    let decoded;
    const url = new URL(req.url, 'http://127.0.0.1');
    try {
      decoded = decodeURIComponent(url.pathname);
    } catch {
      return short(400, 'Bad request');
    }
    const how = faultFor(decoded);
    if (how) entry.fault = faultName(how);
    if (how?.hang) {
      // Read and never answered: the socket stays open until the server stops.
      held.add(req.socket);
      req.socket.once('close', () => held.delete(req.socket));
      return;
    }
    if (how?.status !== undefined) {
      return short(how.status, `${how.status} ${http.STATUS_CODES[how.status] || ''}`.trim(), {Connection: 'close'});
    }
    if (how?.redirectLoop) {
      const n = Number(url.searchParams.get('loop') || 0) + 1;
      return short(302, 'Found', {Location: `${url.pathname}?loop=${n}`});
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') return short(405, 'Method not allowed', {Allow: 'GET, HEAD'});

    const type = typeOf(decoded.endsWith('/') ? 'index.html' : decoded);
    if (how?.huge !== undefined && how.huge !== false) {
      const total = how.huge === true ? HugeBytes : how.huge;
      head(200, {'Content-Type': type, 'Content-Length': total, 'Cache-Control': 'no-cache', Connection: 'close'});
      if (req.method === 'HEAD') return res.end();
      return writeBody(res, entry, generated(total, how.fill), how);
    }

    if (!decoded.startsWith(prefix)) {
      if (`${decoded}/` === prefix) return short(301, 'Moved', {Location: `${url.pathname}/${url.search}`});
      return short(404, 'Not found');
    }
    let file = resolveInside(root, decoded.slice(prefix.length - 1));
    if (file === null) return short(404, 'Not found');
    let stat;
    try {
      stat = await fs.promises.stat(file);
      if (stat.isDirectory()) {
        if (!decoded.endsWith('/')) return short(301, 'Moved', {Location: `${url.pathname}/${url.search}`});
        file = path.join(file, 'index.html');
        stat = await fs.promises.stat(file);
      }
      if (!stat.isFile()) return short(404, 'Not found');
    } catch {
      if (how?.garbage) stat = null;
      else return short(404, 'Not found');
    }

    if (how?.garbage) {
      const total = typeof how.garbage === 'number' ? how.garbage : stat ? stat.size : 64 * 1024;
      head(200, {'Content-Type': typeOf(file), 'Content-Length': total, 'Cache-Control': 'no-cache', Connection: 'close'});
      if (req.method === 'HEAD') return res.end();
      return writeBody(res, entry, generated(total, 'random'), how);
    }

    // Strong, as If-Range needs: the size and the time of the last change, to the millisecond.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = {'Content-Type': typeOf(file), 'Cache-Control': 'no-cache', ETag: etag,
                     'Last-Modified': stat.mtime.toUTCString(), 'Accept-Ranges': 'bytes'};
    if (how) headers.Connection = 'close';
    const unchanged = req.headers['if-none-match'] !== undefined
      ? req.headers['if-none-match'].split(',').map((t) => t.trim()).includes(etag)
      : req.headers['if-modified-since'] !== undefined &&
        Math.floor(stat.mtimeMs / 1000) <= Math.floor(Date.parse(req.headers['if-modified-since']) / 1000);
    if (unchanged && !how) {
      head(304, headers);
      return res.end();
    }
    const ifRange = req.headers['if-range'];
    let range = ifRange === undefined || ifRange === etag || ifRange === headers['Last-Modified']
      ? parseRange(req.headers.range, stat.size) : null;
    if (range === 'unsatisfiable') {
      return short(416, 'Range not satisfiable', {'Content-Range': `bytes */${stat.size}`, 'Accept-Ranges': 'bytes'});
    }
    let status = 200;
    let start = 0;
    let end = stat.size - 1;
    if (range) {
      status = 206;
      ({start, end} = range);
      headers['Content-Range'] = `bytes ${start}-${end}/${stat.size}`;
    }
    headers['Content-Length'] = end - start + 1;
    head(status, headers);
    if (req.method === 'HEAD' || stat.size === 0) return res.end();
    const stream = fs.createReadStream(file, {start, end});
    res.on('close', () => stream.destroy());
    return writeBody(res, entry, stream, how);
  }

  const server = http.createServer((req, res) => {
    answer(req, res).catch((error) => {
      if (!res.headersSent) {
        res.writeHead(500, {'Content-Type': 'text/plain; charset=utf-8'});
        res.end(`${error.message}\n`);
      } else {
        res.destroy();
      }
    });
  });
  server.keepAliveTimeout = 2000;

  const listen = (wanted) => new Promise((resolve, reject) => {
    const failed = (error) => reject(error);
    server.once('error', failed);
    server.listen(wanted, '127.0.0.1', () => {
      server.off('error', failed);
      resolve(server.address().port);
    });
  });
  port = await listen(port);
  let listening = true;
  let closed = false;

  const dropAll = () => {
    server.closeAllConnections();
    for (const socket of held) socket.destroy();
    held.clear();
  };

  const handle = {
    url: `http://127.0.0.1:${port}${encodeURI(prefix)}`,
    port,
    root,
    requests,
    // Sets the fault for the paths the pattern matches (replacing one set before for the same
    // pattern); the newest matching fault answers a request. Returns a function that takes it
    // back. With no arguments, takes every fault back.
    fault(pattern, how) {
      if (pattern === undefined) {
        faults = [];
        return () => {};
      }
      faults = faults.filter((f) => f.pattern !== pattern);
      if (!how) return () => {};
      checkFault(how);
      const entry = {pattern, match: matcher(pattern), how, left: how.times};
      faults.unshift(entry);
      return () => {
        faults = faults.filter((f) => f !== entry);
      };
    },
    // The listening socket closed and every connection dropped: the address refuses connections
    // until start() opens it again on the same port.
    async stop() {
      if (!listening) return;
      listening = false;
      const done = new Promise((resolve) => server.close(() => resolve()));
      dropAll();
      await done;
    },
    async start() {
      if (listening || closed) return;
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
    // Once no request is in progress (every one answered, cut or dropped).
    idle() {
      return open === 0 ? Promise.resolve() : new Promise((resolve) => idleWaiters.push(resolve));
    },
    async close() {
      if (closed) return;
      await handle.stop();
      closed = true;
      if (logFile !== null) fs.closeSync(logFile);
    },
  };
  return handle;
}

// The command: node serve.mjs --root DIR [--port N] [--log FILE] [--prefix /PATH/]
function usage(message) {
  if (message) process.stderr.write(`serve.mjs: ${message}\n`);
  process.stderr.write('usage: node serve.mjs --root DIR [--port N] [--log FILE] [--prefix /PATH/]\n');
  process.exit(2);
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const options = {};
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) {
    const [name, value] = [args[i], args[i + 1]];
    if (value === undefined) usage(`${name} needs a value`);
    if (name === '--root') options.root = value;
    else if (name === '--port') options.port = Number(value);
    else if (name === '--log') options.log = value;
    else if (name === '--prefix') options.prefix = value;
    else usage(`unknown option ${name}`);
  }
  if (!options.root) usage('--root is needed');
  if (options.port !== undefined && !(Number.isInteger(options.port) && options.port >= 0 && options.port < 65536)) {
    usage('--port takes a port number');
  }
  const server = await serve(options).catch((error) => usage(error.message));
  process.stdout.write(`${server.url}\n`);
  const quit = () => server.close().then(() => process.exit(0));
  process.on('SIGINT', quit);
  process.on('SIGTERM', quit);
}
