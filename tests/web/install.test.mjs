// The page as an app, in every engine: its manifest as the page links it (fields, icons decoded at
// their sizes by the engine's own image decoder; Chromium's own reading of it and of the page's
// installability where its DevTools are), its service worker installed, the game started offline
// (the server gone) from what a visit kept (the intro, then Başlat's track, played from the cache),
// a track never fetched waiting offline without a box and playing once the server is back, and an
// installed start keeping the whole soundtrack. On a phone's touch screen where the engine's driver can touch, at a desktop with a
// mouse and keys elsewhere (WebKit).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';
import * as p from './phone-support.mjs';

const touch = h.has('touch');
let server;
let browser;
let gestureBrowser;
before(async () => {
  server = await h.serve();
  browser = await h.launch({touch});
  gestureBrowser = await h.launch({touch, gestureForSound: true});
});
after(async () => {
  await browser?.close();
  await gestureBrowser?.close();
  server?.close();
});

const facts = () => h.layout(96);
const shown = line => line === `kolvain: window ${facts().titles.window}`;
const track = name => `${facts().soundtrack.folder}/${name}`;
const playing = name => line => line.startsWith('kolvain: playing ') && line.endsWith(track(name));

const open = (from, url) => (touch ? p.openPhone(from, url) : h.openGame(from, url));
// The player's first act: a tap on the page's corner (outside the window and the controls), or a key.
const firstGesture = game => (touch ? game.tap(4, 4) : game.press('ArrowDown'));
// Başlat, tapped or clicked where the window is laid out now.
const start = async game => {
  const at = await fitted(game);
  if (touch) await p.tapButton(game, at, 'SpeedButton1');
  else await h.clickButton(game, 'SpeedButton1', at.pixelsPerInch / 96);
};

async function controlled(page) {
  await page.waitFor(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
}

// Whether the page's build cache holds each of the files (relative to the page).
function kept(page, files) {
  return page.evaluate(async names => {
    const build = (await caches.keys()).filter(name => name.startsWith('kolvain-') && name !== 'kolvain-pages');
    const cache = await caches.open(build[0]);
    return Promise.all(names.map(async name => Boolean(await cache.match(new URL(name, location.href).href))));
  }, files);
}

async function untilKept(page, files) {
  await p.until(page, async names => {
    const build = (await caches.keys()).filter(name => name.startsWith('kolvain-') && name !== 'kolvain-pages');
    if (build.length !== 1) return false;
    const cache = await caches.open(build[0]);
    for (const name of names)
      if (!(await cache.match(new URL(name, location.href).href))) return false;
    return true;
  }, files, 60000);
}

// The manifest the page links, with its address.
async function manifestOf(page) {
  const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  return {href, manifest: await page.evaluate(url => fetch(url).then(r => r.json()), href)};
}

test('the manifest names the game, its icons at their sizes and a full-screen landscape app', async () => {
  const game = await open(browser, server.url);
  await p.line(game, shown);
  await controlled(game);
  const {href, manifest} = await manifestOf(game);
  assert.equal(manifest.name, facts().titles.window);
  assert.ok(manifest.short_name);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
  assert.equal(manifest.orientation, 'landscape');
  const scope = new URL(manifest.scope, href).href;
  const startUrl = new URL(manifest.start_url, href);
  assert.equal(scope, server.url);
  assert.ok(startUrl.href.startsWith(scope) && startUrl.searchParams.has('installed'), startUrl.href);
  for (const icon of manifest.icons)
    assert.ok(!/^(\/|[a-z]+:)/.test(icon.src), `${icon.src} is relative, for any sub-path`);
  // Decoded by the engine itself, as its home screen would.
  const sizes = await game.evaluate(async ({icons, base}) => Promise.all(icons.map(icon => new Promise(done => {
    const image = new Image();
    image.onload = () => done({...icon, loaded: `${image.naturalWidth}x${image.naturalHeight}`});
    image.onerror = () => done({...icon, loaded: 'error'});
    image.src = new URL(icon.src, base).href;
  }))), {icons: manifest.icons, base: href});
  for (const icon of sizes) assert.equal(icon.loaded, icon.sizes, icon.src);
  const purposes = sizes.map(icon => `${icon.purpose || 'any'} ${icon.sizes}`);
  for (const wanted of ['any 192x192', 'any 512x512', 'maskable 512x512'])
    assert.ok(purposes.includes(wanted), `${wanted} in ${purposes}`);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

test('Chromium reads the manifest without an error and finds the page installable', h.needs('cdp'), async () => {
  // A profile of its own: Chromium installs nothing from an incognito one, which a browser's
  // new contexts are.
  const persistent = await h.launch({touch, persistent: true});
  try {
    const game = await p.openPhone(persistent, server.url);
    await p.line(game, shown);
    await controlled(game);
    const cdp = await game.cdp();
    const read = await cdp.send('Page.getAppManifest');
    assert.deepEqual(read.errors, [], 'Chromium reads the manifest without an error');
    const installable = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installable.installabilityErrors, []);
    assert.deepEqual(game.errors, []);
    await game.close();
  } finally {
    await persistent.close();
  }
});

// Offline: a server of the test's own, stopped (its port closed: no answer, as with no network).
test('after Başlat online, offline a reload and the player\'s acts start the game: the intro, then Başlat\'s track, play from the cache', async () => {
  const site = await h.serve();
  try {
    const game = await open(gestureBrowser, site.url);
    await p.line(game, shown);
    await firstGesture(game);
    await p.line(game, playing(facts().soundtrack.intro));
    await controlled(game);
    await start(game);
    await p.line(game, playing(facts().soundtrack.levels[0]));
    await untilKept(game, [track(facts().soundtrack.intro), track(facts().soundtrack.levels[0])]);

    await site.stop();
    await game.read();
    const before = game.lines.length;
    await game.reload();
    await p.line(game, shown, {count: 2});
    // A fresh page: the sound waits for the player's act again.
    await new Promise(resolve => setTimeout(resolve, 500));
    await game.read();
    assert.equal(game.lines.slice(before).filter(playing(facts().soundtrack.intro)).length, 0);
    await firstGesture(game);
    await p.line(game, playing(facts().soundtrack.intro), {count: 2});
    await start(game);
    await p.line(game, playing(facts().soundtrack.levels[0]), {count: 2});
    // The network's own lines for what the page asks of the server (as each engine words them), and nothing else.
    assert.deepEqual((await game.allErrors()).filter(e => !h.isNetworkFailure(e)), []);
    await game.close();
  } finally {
    await site.close();
  }
});

// The layout the main window is at now.
async function fitted(page) {
  const size = await page.evaluate(() => {
    const canvas = document.querySelector('.kolvain-client');
    return [canvas.width, canvas.height];
  });
  for (let quarters = 4; quarters <= 16; ++quarters) {
    const at = h.layout(24 * quarters);
    if (at.client.width === size[0] && at.client.height === size[1]) return at;
  }
  throw new Error(`no quarter step gives ${size}`);
}

test('offline, a track the visit never fetched waits without a box, and plays as soon as the server is back', async () => {
  const site = await h.serve();
  try {
    const game = await open(browser, site.url);
    await p.line(game, shown);
    await controlled(game);
    await untilKept(game, [track(facts().soundtrack.intro)]);
    assert.deepEqual(await kept(game, [track(facts().soundtrack.levels[0])]), [false]);
    await site.stop();
    await game.reload();
    await p.line(game, shown, {count: 2});
    await start(game);
    const waiting = line => line.startsWith('kolvain: waiting for ') && line.includes(facts().soundtrack.levels[0]);
    await p.line(game, waiting);
    // No answer is no missing file: the page tries again, and no box comes while it waits.
    await new Promise(resolve => setTimeout(resolve, 2500));
    assert.deepEqual((await h.windows(game)).filter(w => w.modal), []);
    await site.start();
    const back = Date.now();
    await p.line(game, playing(facts().soundtrack.levels[0]), {timeout: 5000});
    assert.ok(Date.now() - back < 2000, `the track played ${Date.now() - back} ms after the server came back`);
    await game.read();
    assert.ok(!game.lines.some(l => l.startsWith('kolvain: cannot open') || l === `kolvain: window ${facts().titles.application}`),
              game.lines.join('\n'));
    // The network's own lines for the fetches the worker could not make are the only errors.
    assert.deepEqual((await game.allErrors()).filter(e => !h.isNetworkFailure(e)), []);
    await game.close();
  } finally {
    await site.close();
  }
});

test('started from the manifest\'s start address, the page keeps the whole soundtrack', async () => {
  const game = await open(browser, server.url);
  await p.line(game, shown);
  const {href, manifest} = await manifestOf(game);
  await game.goto(new URL(manifest.start_url, href).href);
  await p.line(game, shown, {count: 2});
  const {soundtrack} = facts();
  await untilKept(game, [soundtrack.intro, ...soundtrack.levels, soundtrack.row].map(track));
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});
