// The service worker on a small page of this test's own (the offline parts and the page's hooks as
// they ship, the program and the tracks stand-ins), in every engine: it installs under a sub-path,
// keeps the build whole, answers the ranges media elements ask for, never keeps an error, fails an
// uncached track offline (the server dropping every connection) as the network does, keeps the
// whole soundtrack on an installed start, and moves to a new build only at the next load.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import * as h from './harness.mjs';
import {serveFolder, until} from './phone-support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const page = path.join(root, 'src/platform/web/page');
const site = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-offline-'));
const tracks = {'res/intro.mp3': 3000, 'res/muzik1.mp3': 5000, 'res/muzik2.mp3': 7000};

// A stand-in track: an MP3 frame's head, then bytes of its own.
function track(name) {
  const bytes = Buffer.from(Array.from({length: tracks[name]}, (_, i) => (i * 7 + name.length) & 0xFF));
  bytes.set([0xFF, 0xFB, 0x90, 0x64]);
  return bytes;
}

// Writes build `label` of the small page: its program says which build it is.
function writeBuild(label) {
  fs.mkdirSync(path.join(site, 'res'), {recursive: true});
  fs.writeFileSync(path.join(site, 'index.html'),
    '<!doctype html><meta charset="utf-8"><script src="hooks.js"></script><link rel="manifest" href="manifest.webmanifest">' +
    '<script src="program.js"></script><script src="offline.js"></script>\n');
  // The intro is fetched at once, before any worker controls the page, as the game's is.
  fs.writeFileSync(path.join(site, 'program.js'),
    `window.build = ${JSON.stringify(label)}; window.intro = fetch('res/intro.mp3').then(r => r.status);\n`);
  for (const name of Object.keys(tracks))
    fs.writeFileSync(path.join(site, name), track(name));
  // The offline parts as packaging adds them, from the page's sources.
  for (const part of ['offline.js', 'manifest.webmanifest', 'sw.js'])
    fs.rmSync(path.join(site, part), {force: true});
  return execFileSync('python3', [path.join(root, 'scripts/lib/web_offline.py'), page, site], {encoding: 'utf8'}).trim();
}

let browser, server;
before(async () => {
  browser = await h.launch();
  server = await serveFolder(site, '/games/kolvain/');
});
after(async () => {
  await browser?.close();
  await server?.close();
  fs.rmSync(site, {recursive: true, force: true});
});

// A page of its own (its own private data) on the small site, once its worker controls it.
async function controlledPage(url = server.url) {
  const tab = await browser.open(url);
  await tab.waitFor(() => navigator.serviceWorker.controller !== null);
  return tab;
}

// The page's uncaught errors (apart from the console's lines, where the network's failures are
// among them; in WebKit the page's log, which has only the page's own), but the network's own
// word for a fetch that failed (Firefox tells it as the page's).
const pageErrors = async tab => (await tab.allErrors())
  .filter(e => (!h.has('console') || e.startsWith('page: ')) && !h.isNetworkFailure(e));

function cachedNames(tab) {
  return tab.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map(r => new URL(r.url).pathname.replace(/^\/games\/kolvain\//, ''));
    }
    return out;
  });
}

async function waitForCached(tab, cacheName, file) {
  await until(tab, async ([name, url]) => Boolean(await (await caches.open(name)).match(url)),
              [cacheName, new URL(file, server.url).href]);
}

test('a visit keeps its build whole and its tracks as heard; offline it starts from the cache', async () => {
  const build = writeBuild('A');
  const tab = await controlledPage();
  const cache = 'kolvain-' + build;
  // The intro was fetched before the worker took the page over: it is kept too.
  await waitForCached(tab, cache, 'res/intro.mp3');
  const names = await cachedNames(tab);
  assert.deepEqual(names[cache].filter(n => !n.startsWith('res/')).sort(),
                   ['', 'files.json', 'hooks.js', 'manifest.webmanifest', 'offline.js', 'program.js'].sort());

  // A track fetched in parts, as a media element does: each part a 206 of the right bytes,
  // and the whole track kept though only a part was asked for.
  const whole = track('res/muzik1.mp3');
  const parts = await tab.evaluate(async () => {
    const ask = async range => {
      const r = await fetch('res/muzik1.mp3', {headers: {Range: range}});
      return {status: r.status, range: r.headers.get('Content-Range'), bytes: [...new Uint8Array(await r.arrayBuffer())]};
    };
    return [await ask('bytes=0-'), await ask('bytes=10-19'), await ask('bytes=-4'), await ask('bytes=4990-6000'),
            await ask('bytes=9000-')];
  });
  assert.deepEqual(parts.map(p => [p.status, p.range]),
                   [[206, 'bytes 0-4999/5000'], [206, 'bytes 10-19/5000'], [206, 'bytes 4996-4999/5000'],
                    [206, 'bytes 4990-4999/5000'], [416, 'bytes */5000']]);
  assert.deepEqual(parts[1].bytes, [...whole.subarray(10, 20)]);
  assert.deepEqual(parts[2].bytes, [...whole.subarray(4996)]);
  assert.equal(parts[0].bytes.length, 5000);
  await waitForCached(tab, cache, 'res/muzik1.mp3');

  // An error answer is passed on and never kept; once the server has the file it is.
  server.failing.add('res/muzik2.mp3');
  assert.equal(await tab.evaluate(() => fetch('res/muzik2.mp3').then(r => r.status)), 404);
  assert.equal(await tab.evaluate(async u => Boolean(await caches.match(u)),
                                  new URL('res/muzik2.mp3', server.url).href), false);
  server.failing.clear();

  server.offline.on = true;
  await tab.reload();
  assert.equal(await tab.evaluate(() => window.build), 'A');
  assert.equal(await tab.evaluate(() => window.intro), 200);
  // A track never fetched fails as the network does: the worker makes up no answer.
  const offline = await tab.evaluate(async () => ({
    heard: await fetch('res/muzik1.mp3').then(r => r.status),
    neverFetched: await fetch('res/muzik2.mp3').then(r => r.status, e => e.name),
  }));
  assert.deepEqual(offline, {heard: 200, neverFetched: 'TypeError'});
  server.offline.on = false;
  assert.deepEqual(await pageErrors(tab), []);
  await tab.close();
});

test('a start from the manifest start address keeps the whole soundtrack, a plain one only what it heard', async () => {
  const build = writeBuild('A');
  const cache = 'kolvain-' + build;
  const manifest = JSON.parse(fs.readFileSync(path.join(page, 'manifest.webmanifest'), 'utf8'));
  for (const [url, whole] of [[server.url, false], [new URL(manifest.start_url, server.url).href, true]]) {
    const tab = await controlledPage(url);
    await waitForCached(tab, cache, 'res/intro.mp3');
    if (whole) {
      for (const name of Object.keys(tracks))
        await waitForCached(tab, cache, name);
    } else {
      // The worker has had its messages (the intro is kept): the others it was never asked for.
      const names = (await cachedNames(tab))[cache];
      assert.ok(!names.includes('res/muzik2.mp3'), names.join(' '));
    }
    await tab.close();
  }
});

test('a new build: the open page keeps running the old one, the next load runs the new one, the old cache goes', async () => {
  const old = writeBuild('A');
  const tab = await controlledPage();
  await waitForCached(tab, 'kolvain-' + old, 'res/intro.mp3');

  const fresh = writeBuild('B');
  assert.notEqual(fresh, old);
  // The first load after the update is served the build its worker has.
  await tab.reload();
  assert.equal(await tab.evaluate(() => window.build), 'A');
  await tab.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()));
  await until(tab, async b => {
    const registration = await navigator.serviceWorker.getRegistration();
    return await caches.has('kolvain-' + b) && registration.active?.state === 'activated' &&
           !registration.installing && !registration.waiting;
  }, fresh);
  // The new worker now serves this page, and still from the build the page started with.
  const again = await tab.evaluate(() => fetch('program.js').then(r => r.text()));
  assert.match(again, /"A"/);

  await tab.reload();
  assert.equal(await tab.evaluate(() => window.build), 'B');
  assert.match(await tab.evaluate(() => fetch('program.js').then(r => r.text())), /"B"/);
  await until(tab, async b => !(await caches.keys()).includes('kolvain-' + b), old);
  await tab.close();
});

test('opened from a file, the page runs without a worker and without an error', async () => {
  writeBuild('A');
  const tab = await browser.open('file://' + path.join(site, 'index.html'));
  await tab.waitFor(() => document.readyState === 'complete');
  assert.equal(await tab.evaluate(() => window.build), 'A');
  assert.equal(await tab.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
  // The stand-in program's fetch of the intro fails from a file, as the engine says in its words.
  assert.deepEqual((await tab.allErrors()).filter(e => !/intro\.mp3|Failed to fetch|NetworkError|Load failed|CORS|ERR_FAILED|not allowed/i.test(e)), []);
  await tab.close();
});
