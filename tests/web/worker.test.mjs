// The page's service worker on the real site, against a server of this test's own that answers
// badly when told: the worker keeps a file only when its bytes are the ones the site's list gives
// (a track of MP3 only when it also begins as one), so that after a random answer, a short one,
// a huge one, an error or a cut connection, once the server is mended a reload and Başlat play
// the track; where its own fetch fails (a stopped server, a redirect loop, no network) the page
// tells the network's failure, never a status the worker made up, and waits without a box for the
// track, which plays once the server is back; a kept copy the page cannot
// play is fetched again, and nothing off the list is kept; storage cleared under a running page,
// the page's files are kept again and an offline reload starts; and a first visit fetches each
// file from the server once. Also, without a browser: the site's list of files, the worker's MP3
// rule against the table of cases (mp3-cases.json, a table for the C++ rule's tests to read too),
// and the worker's reading of a huge answer.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import vm from 'node:vm';
import {fileURLToPath} from 'node:url';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const facts = h.layout(96);
const track = name => `${facts.soundtrack.folder}/${name}`;
const level = track(facts.soundtrack.levels[0]);
const worker = fs.readFileSync(path.join(h.site, 'sw.js'), 'utf8');
const pageFiles = JSON.parse(/const PAGE_FILES = (\[.*?\]);/.exec(worker)[1]);
const list = JSON.parse(fs.readFileSync(path.join(h.site, 'files.json'), 'utf8'));
const HugeSize = 200 << 20;

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
               '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.mp3': 'audio/mpeg', '.wav': 'audio/wav',
               '.css': 'text/css', '.txt': 'text/plain; charset=utf-8'};

// The site served as a plain static server does (Last-Modified, a 304 to a request that has it
// still), with a fault on any path a test names in `faults`: 'random' (a 200 of random bytes of
// the file's size), 'truncated' (a 200 of its first half), 'huge' (a 200 of HugeSize random
// bytes, its length in the head), 'huge-unsized' (the same without a length), 'cut' (the head
// of the whole file, half its bytes, then the connection dropped), 'redirect' (to itself, for
// ever), or a status. `extra` holds files off the site (path -> bytes) that it serves too. `log`
// has every answer: {method, path, status, bytes} (bytes of body sent). stop() and start() take
// the server away and back on its port.
function faultServer(root) {
  const faults = new Map();
  const extra = new Map();
  const log = [];
  const sockets = new Set();
  // Random, but never the start of an MP3.
  const random = size => Buffer.concat([Buffer.alloc(1), crypto.randomBytes(size - 1)]);
  const noise = random(1 << 20);
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
    if (name === '' || name.endsWith('/')) name += 'index.html';
    const entry = {method: request.method, path: name, status: 0, bytes: 0};
    log.push(entry);
    const send = (status, headers, body = Buffer.alloc(0)) => {
      entry.status = status;
      response.writeHead(status, {'Content-Length': body.length, ...headers});
      if (request.method !== 'HEAD') {
        entry.bytes = body.length;
        response.end(body);
      } else {
        response.end();
      }
    };
    if (extra.has(name)) {
      send(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream'}, extra.get(name));
      return;
    }
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      send(404, {'Content-Type': 'text/plain'}, Buffer.from('not found'));
      return;
    }
    const type = {'Content-Type': types[path.extname(file)] || 'application/octet-stream'};
    const bytes = fs.readFileSync(file);
    const fault = faults.get(name);
    if (typeof fault === 'number') {
      send(fault, {'Content-Type': 'text/plain'}, Buffer.from('fault'));
    } else if (fault === 'redirect') {
      send(302, {Location: request.url});
    } else if (fault === 'random') {
      send(200, type, random(bytes.length));
    } else if (fault === 'truncated') {
      send(200, type, bytes.subarray(0, bytes.length >> 1));
    } else if (fault === 'cut') {
      entry.status = 200;
      response.writeHead(200, {...type, 'Content-Length': bytes.length});
      entry.bytes = bytes.length >> 1;
      response.write(bytes.subarray(0, entry.bytes), () => response.socket.end());
    } else if (fault === 'huge' || fault === 'huge-unsized') {
      entry.status = 200;
      response.writeHead(200, fault === 'huge' ? {...type, 'Content-Length': HugeSize} : type);
      const more = () => {
        while (entry.bytes < HugeSize && !response.destroyed) {
          const chunk = noise.subarray(0, Math.min(noise.length, HugeSize - entry.bytes));
          entry.bytes += chunk.length;
          if (!response.write(chunk)) {
            response.once('drain', more);
            return;
          }
        }
        if (!response.destroyed) response.end();
      };
      more();
    } else {
      const modified = fs.statSync(file).mtime;
      modified.setMilliseconds(0);
      const since = Date.parse(request.headers['if-modified-since'] || '');
      if (since >= modified.getTime()) send(304, {'Last-Modified': modified.toUTCString()});
      else send(200, {...type, 'Last-Modified': modified.toUTCString()}, bytes);
    }
  });
  server.on('connection', socket => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  let port = 0;
  const start = () => new Promise(resolve => server.listen(port, '127.0.0.1', () => {
    port = server.address().port;
    resolve();
  }));
  const stop = () => new Promise(resolve => {
    server.close(() => resolve());
    for (const socket of sockets) socket.destroy();
  });
  return start().then(() => ({url: `http://127.0.0.1:${port}/`, faults, extra, log, start, stop, close: stop}));
}

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

// The worker's own code, in a scope of its own (the functions it declares are the scope's).
function workerCode() {
  const scope = vm.createContext({self: {location: new URL('http://127.0.0.1/kolvain/sw.js'), addEventListener() {}},
                                  URL, Response, ReadableStream, Headers, Request, crypto: globalThis.crypto});
  vm.runInContext(fs.readFileSync(path.join(here, '../../src/platform/web/page/sw.js'), 'utf8'), scope);
  return scope;
}

test('the site\'s list holds every file but itself and the worker, by its size and SHA-256, and the worker the same with the list\'s own', () => {
  const files = [];
  const walk = dir => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else files.push(path.relative(h.site, full).split(path.sep).join('/'));
    }
  };
  walk(h.site);
  assert.deepEqual(Object.keys(list).sort(), files.filter(f => f !== 'files.json' && f !== 'sw.js').sort());
  for (const [name, entry] of Object.entries(list)) {
    const bytes = fs.readFileSync(path.join(h.site, name));
    assert.deepEqual(entry, {size: bytes.length, sha256: crypto.createHash('sha256').update(bytes).digest('hex')}, name);
  }
  const own = fs.readFileSync(path.join(h.site, 'files.json'));
  const kept = JSON.parse(/const FILES = (\{.*?\});/.exec(worker)[1]);
  assert.deepEqual(kept, {...list, 'files.json': {size: own.length, sha256: crypto.createHash('sha256').update(own).digest('hex')}});
  for (const file of pageFiles.filter(f => f !== './'))
    assert.ok(file in kept, `${file}, a file a start needs, is on the worker's list`);
});

test('the worker\'s MP3 rule gives each case of the table its answer', () => {
  const cases = JSON.parse(fs.readFileSync(path.join(here, 'mp3-cases.json'), 'utf8'));
  assert.ok(cases.some(c => c.isMp3) && cases.some(c => !c.isMp3));
  const {beginsAsMp3} = workerCode();
  for (const c of cases)
    assert.equal(beginsAsMp3(new Uint8Array(Buffer.from(c.bytesHex, 'hex'))), c.isMp3, c.name);
});

test('the worker reads a huge answer no further than the listed size, and hands on all of it', async () => {
  const {readUpTo} = workerCode();
  const chunk = 1000;
  const chunks = 50;
  let pulled = 0;
  const body = () => new ReadableStream({
    pull(controller) {
      if (pulled === chunks) controller.close();
      else controller.enqueue(new Uint8Array(chunk).fill(pulled++ & 0xFF));
    },
  }, {highWaterMark: 0});
  const read = await readUpTo(new Response(body()), 2500);
  assert.equal(read.whole, undefined);
  assert.ok(pulled <= 4, `${pulled} chunks read for 2500 bytes`);
  const all = new Uint8Array(await new Response(read.rest).arrayBuffer());
  assert.equal(all.length, chunk * chunks);
  assert.deepEqual([all[0], all[chunk], all[all.length - 1]], [0, 1, (chunks - 1) & 0xFF]);

  pulled = 0;
  const small = await readUpTo(new Response(body()), chunk * chunks);
  assert.equal(small.whole.length, chunk * chunks);
  // A length in the head past the listed size: nothing is read.
  pulled = 0;
  const told = await readUpTo(new Response(body(), {headers: {'Content-Length': String(chunk * chunks)}}), 10);
  assert.ok(told.rest && pulled <= 1, `${pulled} chunks read`);
  // A compressing server's length is of its compressed bytes: the body is counted instead.
  pulled = 0;
  const packed = await readUpTo(new Response(body(), {headers: {'Content-Length': '100000', 'Content-Encoding': 'gzip'}}),
                                chunk * chunks);
  assert.equal(packed.whole.length, chunk * chunks);
});

// The game on the server, its page under the worker with the page's files kept.
async function controlledGame(server) {
  const game = await h.openGame(browser, server.url);
  await h.mainShown(game);
  await game.waitFor(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
  await untilKept(game, pageFiles);
  return game;
}

// The build's cache (the worker's only one but the pages' records), and whether it holds each file.
function keptNow(page, files) {
  return page.evaluate(async names => {
    const builds = (await caches.keys()).filter(name => name.startsWith('kolvain-') && name !== 'kolvain-pages');
    if (builds.length !== 1) return names.map(() => false);
    const cache = await caches.open(builds[0]);
    return Promise.all(names.map(async name => Boolean(await cache.match(new URL(name, location.href).href))));
  }, files);
}

async function untilKept(page, files, timeout = 30000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const kept = await keptNow(page, files);
    if (kept.every(Boolean)) return;
    if (Date.now() > deadline) throw new Error(`not kept: ${files.filter((f, i) => !kept[i]).join(' ')}`);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

const boxShown = (game, since = 0) => h.consoleLine(game, (l, i) => i >= since && l === `kolvain: window ${facts.titles.application}`);
const mainShownAgain = game => h.consoleLine(game, (l, i) => l === `kolvain: window ${facts.titles.window}` &&
                                                   game.lines.indexOf(l) < i);

// Başlat, and what became of the level's track: the reason it could not be opened (its box
// follows), or why it has not come yet (it is fetched again, with no box), or null when it plays.
// Either reason in `reason`, and `waits` for the second.
async function start(game) {
  await game.read();
  const before = game.lines.length;
  await h.clickButton(game, 'SpeedButton1');
  const name = `(?:\\./)?${level.replace(/\./g, '\\.')}`;
  const told = new RegExp(`^kolvain: (?:(cannot open|waiting for) ${name}: (.*)|playing ${name})$`);
  const line = await h.consoleLine(game, (l, i) => i >= before && told.test(l), 30000);
  const [, what, why] = told.exec(line);
  return {reason: why ?? null, waits: what === 'waiting for', before};
}

// No box comes while the track waits: the page tries again every second, so a few tries.
async function noBoxWhileWaiting(game) {
  await new Promise(resolve => setTimeout(resolve, 2500));
  assert.deepEqual((await h.windows(game)).map(w => w.title), [facts.titles.window], 'no box');
  await game.read();
  assert.ok(!game.lines.some(l => l.startsWith('kolvain: cannot open')), game.lines.join('\n'));
}

// The level's track plays from a line after `since`.
const levelPlays = (game, since) => h.consoleLine(game, (l, i) => i >= since && /^kolvain: playing /.test(l) &&
                                                        l.endsWith(level), 10000);

const nothingElse = errors => errors.filter(e => !h.isNetworkFailure(e));

// Runs `check(server, game)` on the game under the worker, served by a fault server of its own;
// the page's only errors are the network's own lines for what failed.
async function withGame(check) {
  const server = await faultServer(h.site);
  try {
    const game = await controlledGame(server);
    await check(server, game);
    assert.deepEqual(nothingElse(await game.allErrors()), []);
    await game.close();
  } finally {
    await server.close();
  }
}

// Bytes that are no MP3 are the file's fault and its box; an error status but a missing file's,
// or a cut, is the network's, which passes: no box, and the track is fetched again until it comes.
for (const [fault, told, waits] of [['random', /^not a playable MP3 file$/, false], ['truncated', null, false],
                                    ['huge', /^not a playable MP3 file$/, false],
                                    ['huge-unsized', /^not a playable MP3 file$/, false],
                                    [500, /^the server answered 500 \(Internal Server Error\)$/, true],
                                    ['cut', /^the network failed$/, true]]) {
  test(`a ${fault} answer for the level's track is never kept: mended, a reload and Başlat play the track`, () =>
    withGame(async (server, game) => {
      const page = game;
      server.faults.set(level, fault);
      const {reason, waits: waited, before} = await start(game);
      const asked = () => server.log.filter(a => a.path === level && a.method === 'GET').length;
      if (told === null) {
        assert.equal(reason, null, 'what the server sent plays, as far as it goes');
      } else {
        assert.match(reason, told);
        assert.equal(waited, waits);
      }
      if (told !== null && !waits) {
        await boxShown(game);
        assert.deepEqual(await h.drawnOutsidePageFont(page), []);
      }
      assert.deepEqual(await keptNow(page, [level]), [false]);
      if (waits) {
        await noBoxWhileWaiting(game);
        assert.ok(asked() >= 2, `asked for ${asked()} times: fetched again while it waits`);
      } else {
        assert.equal(asked(), 1, 'asked for once');
      }
      if (h.has('storageEstimate')) {
        const {usage} = await page.evaluate(() => navigator.storage.estimate());
        assert.ok(usage < 16 << 20, `${usage} bytes stored`);
      }

      server.faults.clear();
      if (waits) await levelPlays(game, before);
      await page.reload();
      await mainShownAgain(game);
      assert.equal((await start(game)).reason, null);
      await untilKept(page, [level]);
      assert.equal((await h.windows(page)).length, 1, 'no box');
    }));
}

// A fresh start of the page (from what the worker kept), and Başlat.
async function startAgain(game) {
  await game.read();
  const before = game.lines.length;
  await game.reload();
  await h.consoleLine(game, (l, i) => i >= before && l === `kolvain: window ${facts.titles.window}`);
  return start(game);
}

test('where the worker\'s fetch fails, the page tells the network\'s failure and waits without a box: a stopped server, a redirect loop, no network', () =>
  withGame(async (server, game) => {
    // Each fault at Başlat: told as the network's, no box, and the track plays once it is mended;
    // then its kept copy is dropped again, for the next fault to meet.
    const told = async (mend) => {
      await game.evaluate(async name => {
        for (const key of await caches.keys()) await (await caches.open(key)).delete(new URL(name, location.href).href);
      }, level);
      const {reason, waits, before} = await startAgain(game);
      assert.ok(waits, `${reason}: waits`);
      await noBoxWhileWaiting(game);
      await mend();
      await levelPlays(game, before);
      return reason;
    };
    await server.stop();
    assert.equal(await told(() => server.start()), 'the network failed');
    server.faults.set(level, 'redirect');
    assert.equal(await told(() => server.faults.clear()), 'the network failed');
    // No network, where the engine's driver can take it away.
    if (h.has('offline')) {
      await game.setOffline(true);
      // The server away too, so that no answer comes whenever the browser's emulation reaches the worker.
      await server.stop();
      assert.equal(await told(async () => {
        await server.start();
        await game.setOffline(false);
      }), 'the page is offline');
    }
    await game.read();
    assert.ok(!game.lines.some(l => /answered/.test(l)), game.lines.join('\n'));
  }));

test('a kept copy the page cannot play is dropped and fetched again, and nothing off the list is kept', () =>
  withGame(async (server, game) => {
    const page = game;
    // The level's track kept, then its copy spoilt (as a damaged store would have it).
    assert.equal(await page.evaluate(name => fetch(name).then(r => r.status), level), 200);
    await untilKept(page, [level]);
    const keptHead = () => page.evaluate(async name => {
      const cache = await caches.open((await caches.keys()).find(n => n !== 'kolvain-pages'));
      const kept = await cache.match(new URL(name, location.href).href);
      return kept ? [...new Uint8Array(await kept.arrayBuffer())].slice(0, 4) : null;
    }, level);
    const head = [...fs.readFileSync(path.join(h.site, level)).subarray(0, 4)];
    assert.deepEqual(await keptHead(), head);
    await page.evaluate(async name => {
      const cache = await caches.open((await caches.keys()).find(n => n !== 'kolvain-pages'));
      await cache.put(new URL(name, location.href).href, new Response(new Uint8Array(1000)));
    }, level);
    assert.equal((await start(game)).reason, 'not a playable MP3 file');
    const deadline = Date.now() + 15000;
    while (JSON.stringify(await keptHead()) !== JSON.stringify(head)) {
      assert.ok(Date.now() < deadline, 'kept again as the server has it');
      await new Promise(resolve => setTimeout(resolve, 50));
    }
    assert.equal((await startAgain(game)).reason, null);

    // A file the server has but the build's list has not: handed on, never kept.
    server.extra.set('res/muzik99.mp3', fs.readFileSync(path.join(h.site, level)));
    assert.equal(await page.evaluate(() => fetch('res/muzik99.mp3').then(r => r.status)), 200);
    assert.deepEqual(await keptNow(page, ['res/muzik99.mp3']), [false]);
  }));

test('storage cleared while the page runs: the page\'s files are kept again, and an offline reload starts and plays', h.needs('cdp'), () =>
  withGame(async (server, game) => {
    const page = game;
    // Nothing the worker is still keeping from the visit, that would come back into the cleared store.
    await untilKept(page, [facts.soundtrack.intro, facts.soundtrack.row].map(track));
    const cdp = await game.cdp();
    await cdp.send('Storage.clearDataForOrigin', {origin: new URL(server.url).origin, storageTypes: 'cache_storage'});
    assert.deepEqual(await page.evaluate(() => caches.keys()), []);
    assert.equal((await start(game)).reason, null);
    // The page's files and every track the page has heard: the intro and the row sound fetched
    // before the storage went, the level's track after.
    await untilKept(page, [...pageFiles, ...[facts.soundtrack.intro, facts.soundtrack.row].map(track), level]);
    await game.setOffline(true);
    assert.equal((await startAgain(game)).reason, null);
  }));

test('a first visit fetches each file from the server once', h.needs('sharedHttpCache'), (t) =>
  withGame(async (server, game) => {
    await untilKept(game, [facts.soundtrack.intro, facts.soundtrack.row].map(track));
    const sent = new Map();
    for (const answer of server.log.filter(a => a.method === 'GET' && a.bytes > 0))
      sent.set(answer.path, [...(sent.get(answer.path) || []), answer.bytes]);
    assert.deepEqual([...sent].filter(([, answers]) => answers.length > 1), [], 'sent more than once');
    for (const [name, [bytes]] of sent)
      assert.equal(bytes, fs.statSync(path.join(h.site, name)).size, `${name}: the whole file`);
    const total = [...sent.values()].reduce((sum, [bytes]) => sum + bytes, 0);
    t.diagnostic(`${total} bytes sent in ${sent.size} files`);
  }));
