// The local web server (tools/serve/serve.mjs): what it serves and how, the folder it never leaves,
// each fault it injects, its port closed and opened again, its log, and its command.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { HugeBytes, serve } from '../../tools/serve/serve.mjs';

const serverScript = fileURLToPath(new URL('../../tools/serve/serve.mjs', import.meta.url));

// A folder with a site in it and a file beside it that must never be served; a link inside the
// site to a file outside it, as the page tests' linked copies are made.
const base = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-serve-'));
const root = path.join(base, 'site');
const secret = 'not to be served\n';
const track = Buffer.from(Array.from({length: 10000}, (_, i) => (i * 7 + 3) & 0xff));
const files = {
  'index.html': '<!doctype html><title>t</title>',
  'kolvain.1.js': 'console.log(1);',
  'kolvain.1.wasm': Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]),
  'manifest.webmanifest': '{}',
  'DejaVuSans.ttf': 'ttf',
  'font.woff2': 'woff2',
  'icon.png': 'png',
  'icon.svg': '<svg/>',
  'facts.json': '{"a":1}',
  'res/intro.mp3': track,
  'res/row.wav': 'RIFF',
  'res/empty.mp3': '',
  'sub/index.html': '<p>sub</p>',
  'sub/a b.txt': 'spaced',
};
let server;

before(async () => {
  for (const [name, data] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, name)), {recursive: true});
    fs.writeFileSync(path.join(root, name), data);
  }
  fs.writeFileSync(path.join(base, 'secret.txt'), secret);
  fs.writeFileSync(path.join(base, 'linked.txt'), 'linked from inside\n');
  fs.symlinkSync(path.join(base, 'linked.txt'), path.join(root, 'linked.txt'));
  server = await serve({root, log: path.join(base, 'requests.log')});
});

after(async () => {
  await server.close();
  fs.rmSync(base, {recursive: true, force: true});
});

// One request on a socket of its own, the path sent as it is: {status, headers, body, ended},
// where ended is 'fin' (the server closed the connection), 'reset' or 'open' (nothing more
// within `wait` ms). With count, the body's bytes are counted, not kept.
function raw(target, {method = 'GET', headers = {}, wait = 10000, count = false} = {}) {
  return new Promise((resolve) => {
    const socket = net.connect(server.port, '127.0.0.1');
    const chunks = [];
    let counted = 0;
    let headEnd = -1;
    let timer;
    const done = (ended) => {
      clearTimeout(timer);
      socket.destroy();
      const all = Buffer.concat(chunks);
      if (headEnd < 0) return resolve({status: 0, headers: {}, body: all, ended});
      const lines = all.subarray(0, headEnd).toString('latin1').split('\r\n');
      const parsed = {};
      for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        parsed[line.slice(0, colon).toLowerCase()] = line.slice(colon + 1).trim();
      }
      const body = all.subarray(headEnd + 4);
      resolve({status: Number(lines[0].split(' ')[1]), headers: parsed, body, length: counted + body.length, ended});
    };
    const idle = () => {
      clearTimeout(timer);
      timer = setTimeout(() => done('open'), wait);
    };
    socket.on('data', (data) => {
      idle();
      if (count && headEnd >= 0) {
        counted += data.length;
        return;
      }
      chunks.push(data);
      if (headEnd < 0) headEnd = Buffer.concat(chunks).indexOf('\r\n\r\n');
    });
    socket.on('end', () => done('fin'));
    socket.on('error', (e) => done(e.code === 'ECONNRESET' ? 'reset' : e.code));
    const head = Object.entries({Host: '127.0.0.1', Connection: 'close', ...headers}).map(([k, v]) => `${k}: ${v}\r\n`).join('');
    socket.write(`${method} ${target} HTTP/1.1\r\n${head}\r\n`);
    idle();
  });
}

const get = (p, options) => raw(p, options);
const lastRequest = async () => {
  await server.idle();
  return server.requests.at(-1);
};

describe('static files', () => {
  test('each kind of file comes with its type, its length and its bytes', async () => {
    const types = [
      ['/', 'text/html; charset=utf-8', 'index.html'],
      ['/index.html', 'text/html; charset=utf-8', 'index.html'],
      ['/kolvain.1.js', 'text/javascript', 'kolvain.1.js'],
      ['/kolvain.1.wasm', 'application/wasm', 'kolvain.1.wasm'],
      ['/manifest.webmanifest', 'application/manifest+json', 'manifest.webmanifest'],
      ['/DejaVuSans.ttf', 'font/ttf', 'DejaVuSans.ttf'],
      ['/font.woff2', 'font/woff2', 'font.woff2'],
      ['/icon.png', 'image/png', 'icon.png'],
      ['/icon.svg', 'image/svg+xml', 'icon.svg'],
      ['/facts.json', 'application/json', 'facts.json'],
      ['/res/intro.mp3', 'audio/mpeg', 'res/intro.mp3'],
      ['/res/row.wav', 'audio/wav', 'res/row.wav'],
      ['/sub/', 'text/html; charset=utf-8', 'sub/index.html'],
      ['/sub/a%20b.txt', 'text/plain; charset=utf-8', 'sub/a b.txt'],
    ];
    for (const [target, type, file] of types) {
      const expected = fs.readFileSync(path.join(root, file));
      const r = await get(target);
      assert.equal(r.status, 200, target);
      assert.equal(r.headers['content-type'], type, target);
      assert.equal(Number(r.headers['content-length']), expected.length, target);
      assert.deepEqual(r.body, expected, target);
      assert.equal(r.headers['cache-control'], 'no-cache', target);
    }
  });

  test('HEAD answers the headers of GET and no body', async () => {
    const r = await get('/res/intro.mp3', {method: 'HEAD'});
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-length'], String(track.length));
    assert.equal(r.headers['accept-ranges'], 'bytes');
    assert.equal(r.body.length, 0);
  });

  test('a missing file is 404, a folder without its slash is sent to it, other methods are 405', async () => {
    assert.equal((await get('/res/none.mp3')).status, 404);
    assert.equal((await get('/nowhere/')).status, 404);
    const folder = await get('/sub');
    assert.equal(folder.status, 301);
    assert.equal(folder.headers.location, '/sub/');
    const post = await get('/index.html', {method: 'POST'});
    assert.equal(post.status, 405);
    assert.equal(post.headers.allow, 'GET, HEAD');
  });

  test('an unchanged file is 304 to its ETag or its date, and a changed one is sent again', async () => {
    const first = await get('/facts.json');
    assert.ok(first.headers.etag);
    assert.equal((await get('/facts.json', {headers: {'If-None-Match': first.headers.etag}})).status, 304);
    assert.equal((await get('/facts.json', {headers: {'If-Modified-Since': first.headers['last-modified']}})).status, 304);
    const file = path.join(root, 'facts.json');
    fs.writeFileSync(file, '{"a":22}');
    fs.utimesSync(file, new Date(), new Date(Date.now() + 5000));
    const again = await get('/facts.json', {headers: {'If-None-Match': first.headers.etag}});
    assert.equal(again.status, 200);
    assert.equal(again.body.toString(), '{"a":22}');
  });

  test('ranges: a part is 206 with its place, past the end is 416', async () => {
    const cases = [
      ['bytes=100-199', 206, 100, 199],
      ['bytes=9990-', 206, 9990, 9999],
      ['bytes=-10', 206, 9990, 9999],
      ['bytes=0-', 206, 0, 9999],
      ['bytes=9000-20000', 206, 9000, 9999],
      ['bytes=10000-', 416],
      ['bytes=-0', 416],
      ['bytes=0-1,5-6', 200, 0, 9999],
      ['lines=1-2', 200, 0, 9999],
    ];
    for (const [range, status, start, end] of cases) {
      const r = await get('/res/intro.mp3', {headers: {Range: range}});
      assert.equal(r.status, status, range);
      if (status === 416) {
        assert.equal(r.headers['content-range'], `bytes */${track.length}`, range);
        continue;
      }
      assert.deepEqual(r.body, track.subarray(start, end + 1), range);
      if (status === 206) assert.equal(r.headers['content-range'], `bytes ${start}-${end}/${track.length}`, range);
    }
    // A range of a copy that has changed since (If-Range no longer matches) is the whole file.
    const whole = await get('/res/intro.mp3', {headers: {Range: 'bytes=0-9', 'If-Range': '"old"'}});
    assert.equal(whole.status, 200);
    assert.equal(whole.body.length, track.length);
  });

  test('an empty file is served empty', async () => {
    const r = await get('/res/empty.mp3');
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-length'], '0');
  });
});

describe('the folder it never leaves', () => {
  test('no spelling of a path above the folder reaches a file there', async () => {
    const attempts = ['/../secret.txt', '/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt',
                      '/..%2fsecret.txt', '/sub/..%2f..%2fsecret.txt', '/sub/%2e%2e/%2e%2e/secret.txt',
                      '/res/..%5c..%5csecret.txt', '/secret.txt%00.html', '/%00', '//../secret.txt',
                      '/..%252fsecret.txt', `/${'../'.repeat(20)}${base.slice(1)}/secret.txt`,
                      `/%2e%2e${base}/secret.txt`];
    for (const target of attempts) {
      const r = await get(target);
      assert.ok([400, 404].includes(r.status), `${target}: ${r.status}`);
      assert.ok(!r.body.toString().includes(secret.trim()), target);
    }
  });

  test('a link inside the folder is followed wherever it points', async () => {
    const r = await get('/linked.txt');
    assert.equal(r.status, 200);
    assert.equal(r.body.toString(), 'linked from inside\n');
  });

  test('it listens on 127.0.0.1 alone', () => {
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  });

  test('under a prefix, the folder is there and nowhere else', async () => {
    const under = await serve({root, prefix: '/games/kolvain/'});
    try {
      assert.match(under.url, /^http:\/\/127\.0\.0\.1:\d+\/games\/kolvain\/$/);
      const page = await fetch(under.url);
      assert.equal(await page.text(), files['index.html']);
      const wasm = await fetch(`${under.url}kolvain.1.wasm`);
      assert.equal(wasm.headers.get('content-type'), 'application/wasm');
      await wasm.arrayBuffer();
      const bare = await fetch(under.url.slice(0, -1), {redirect: 'manual'});
      assert.equal(bare.status, 301);
      assert.equal(bare.headers.get('location'), '/games/kolvain/');
      for (const elsewhere of ['index.html', 'games/index.html', 'games/kolvain/../../secret.txt']) {
        const r = await fetch(new URL(elsewhere, under.url.replace('/games/kolvain/', '/')));
        assert.equal(r.status, 404, elsewhere);
        await r.arrayBuffer();
      }
    } finally {
      await under.close();
    }
  });
});

describe('faults', () => {
  test('slow: no more bytes a second than it is told, and all of them', async () => {
    const undo = server.fault('/res/intro.mp3', {slow: 4000});
    const began = performance.now();
    const r = await get('/res/intro.mp3', {wait: 5000});
    const elapsed = performance.now() - began;
    undo();
    assert.equal(r.status, 200);
    assert.deepEqual(r.body, track);
    assert.ok(elapsed >= 2400, `10000 bytes at 4000 a second came in ${elapsed} ms`);
    assert.equal((await lastRequest()).fault, 'slow');
  });

  test('truncate: the length of the whole file said, N bytes sent, the connection closed', async () => {
    const undo = server.fault('/res/intro.mp3', {truncate: 1000});
    const r = await get('/res/intro.mp3');
    undo();
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-length'], String(track.length));
    assert.deepEqual(r.body, track.subarray(0, 1000));
    assert.equal(r.ended, 'fin');
    const entry = await lastRequest();
    assert.equal(entry.bytes, 1000);
    assert.equal(entry.complete, false);
  });

  test('cut: the connection reset in the middle of the body', async () => {
    const undo = server.fault('/res/intro.mp3', {cut: 4000});
    const r = await get('/res/intro.mp3');
    undo();
    assert.equal(r.status, 200);
    assert.equal(r.ended, 'reset');
    assert.ok(r.body.length <= 4000, `${r.body.length} bytes came`);
    assert.deepEqual(r.body, track.subarray(0, r.body.length));
    assert.equal((await lastRequest()).complete, false);
  });

  test('garbage: 200, the file\'s type and length, other bytes', async () => {
    const undo = server.fault('*.mp3', {garbage: true});
    const r = await get('/res/intro.mp3');
    undo();
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-type'], 'audio/mpeg');
    assert.equal(r.body.length, track.length);
    assert.notDeepEqual(r.body, track);
  });

  test('huge: 200 MB of zeros, its length said and all of it sent', async () => {
    const undo = server.fault('/res/intro.mp3', {huge: true});
    const head = await get('/res/intro.mp3', {method: 'HEAD'});
    assert.equal(head.headers['content-length'], String(HugeBytes));
    assert.equal(head.headers['content-type'], 'audio/mpeg');
    const r = await get('/res/intro.mp3', {count: true});
    undo();
    assert.equal(r.status, 200);
    assert.equal(HugeBytes, 200 * 1024 * 1024);
    assert.equal(r.length, HugeBytes);
    assert.ok(r.body.every((b) => b === 0));
    const random = server.fault('/big.bin', {huge: 100000, fill: 'random'});
    const small = await get('/big.bin');
    random();
    assert.equal(small.body.length, 100000);
    assert.ok(small.body.some((b) => b !== 0));
  });

  test('a given status, for a file that is there', async () => {
    for (const status of [404, 410, 500, 503]) {
      const undo = server.fault('/res/intro.mp3', {status});
      const r = await get('/res/intro.mp3');
      undo();
      assert.equal(r.status, status);
      assert.equal((await lastRequest()).status, status);
    }
    assert.equal((await get('/res/intro.mp3')).status, 200);
  });

  test('a redirect loop: each answer sends the client to the same file again', async () => {
    const undo = server.fault('/res/intro.mp3', {redirectLoop: true});
    const first = await get('/res/intro.mp3');
    const second = await get(first.headers.location);
    assert.equal(first.status, 302);
    assert.equal(first.headers.location, '/res/intro.mp3?loop=1');
    assert.equal(second.headers.location, '/res/intro.mp3?loop=2');
    await assert.rejects(fetch(`${server.url}res/intro.mp3`), /fetch failed/);
    undo();
  });

  test('hang: the request read and never answered, until the server stops', async () => {
    const undo = server.fault('/res/intro.mp3', {hang: true});
    const hung = get('/res/intro.mp3', {wait: 60000});
    await new Promise((r) => setTimeout(r, 700));
    // Others are answered meanwhile.
    assert.equal((await get('/index.html')).status, 200);
    const waiting = server.requests.find((e) => e.fault === 'hang' && e.status === 0 && !e.complete);
    assert.ok(waiting, 'the hung request is in the log, unanswered');
    undo();
    await server.stop();
    const r = await hung;
    await server.start();
    assert.equal(r.status, 0);
    assert.equal(r.body.length, 0);
    assert.ok(['fin', 'reset'].includes(r.ended), r.ended);
  });

  test('times: the fault answers that many requests, then the file is served', async () => {
    server.fault('/res/row.wav', {status: 503, times: 2});
    assert.equal((await get('/res/row.wav')).status, 503);
    assert.equal((await get('/res/row.wav')).status, 503);
    assert.equal((await get('/res/row.wav')).status, 200);
  });

  test('patterns: an exact path, * for any run, a RegExp; the newest fault that matches answers', async () => {
    const a = server.fault('/res/*', {status: 500});
    const b = server.fault(/\.wav$/, {status: 410});
    assert.equal((await get('/res/row.wav')).status, 410);
    assert.equal((await get('/res/intro.mp3')).status, 500);
    assert.equal((await get('/index.html')).status, 200);
    b();
    assert.equal((await get('/res/row.wav')).status, 500);
    server.fault('/res/*', {status: 404}); // replaces the one of the same pattern
    assert.equal((await get('/res/row.wav')).status, 404);
    server.fault();
    assert.equal((await get('/res/row.wav')).status, 200);
    a();
  });

  test('a fault it does not know, two at once or a body shape without a body is refused', () => {
    assert.throws(() => server.fault('/x', {bogus: 1}), /unknown fault/);
    assert.throws(() => server.fault('/x', {status: 503, hang: true}), /one fault at a time/);
    assert.throws(() => server.fault('/x', {status: 503, slow: 10}), /shape a body/);
    assert.throws(() => server.fault('/x', {status: 99}), /no HTTP status/);
    assert.throws(() => server.fault('/x', {slow: 0}), /whole number/);
  });

  test('stopped, the port refuses connections; started, the same address serves again', async () => {
    const {url, port} = server;
    await server.stop();
    await assert.rejects(fetch(`${url}index.html`), (e) => e.cause?.code === 'ECONNREFUSED');
    await server.start();
    assert.equal(server.port, port);
    const r = await fetch(`${url}index.html`);
    assert.equal(r.status, 200);
    await r.arrayBuffer();
  });
});

test('the log: each request\'s method, path, status, bytes, time and fault, in requests and in the file', async () => {
  const undo = server.fault('/res/row.wav', {status: 503});
  await get('/res/row.wav');
  undo();
  await get('/res/intro.mp3', {headers: {Range: 'bytes=0-99'}});
  const [faulty, ranged] = server.requests.slice(-2);
  assert.deepEqual({method: faulty.method, path: faulty.path, status: faulty.status, fault: faulty.fault},
                   {method: 'GET', path: '/res/row.wav', status: 503, fault: 'status'});
  assert.equal(ranged.status, 206);
  assert.equal(ranged.bytes, 100);
  assert.equal(ranged.range, 'bytes=0-99');
  assert.equal(ranged.complete, true);
  assert.ok(ranged.ms >= 0);
  await server.idle();
  const lines = fs.readFileSync(path.join(base, 'requests.log'), 'utf8').trim().split('\n');
  assert.equal(lines.length, server.requests.length);
  assert.match(lines.at(-2), /^GET \/res\/row\.wav 503 \d+ [\d.]+ms fault=status$/);
  assert.match(lines.at(-1), /^GET \/res\/intro\.mp3 206 100 [\d.]+ms$/);
});

test('the command prints its address, serves, logs and ends on SIGTERM', async () => {
  const log = path.join(base, 'command.log');
  const child = spawn(process.execPath, [serverScript, '--root', root, '--log', log], {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('\n')) resolve(out.split('\n')[0]);
    });
    child.on('exit', (code) => reject(new Error(`exited with ${code}`)));
  });
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const r = await fetch(`${url}kolvain.1.wasm`);
  assert.equal(r.headers.get('content-type'), 'application/wasm');
  await r.arrayBuffer();
  const exit = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  child.kill('SIGTERM');
  assert.equal(await exit, 0);
  assert.match(fs.readFileSync(log, 'utf8'), /^GET \/kolvain\.1\.wasm 200 8 /m);
  const bad = spawn(process.execPath, [serverScript, '--port', '1'], {stdio: 'ignore'});
  assert.equal(await new Promise((resolve) => bad.on('exit', resolve)), 2);
});
