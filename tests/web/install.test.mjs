// The page as an app: its manifest (fields, icons at their sizes, Chromium's own reading of it
// and of the page's installability), its service worker installed, the game started offline
// from what a visit kept (the intro, then Başlat's track, played from the cache), a track never
// fetched waiting offline without a box and playing once the network is back, and an installed
// start keeping the whole soundtrack.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';
import * as p from './phone-support.mjs';

let server;
let browser;
let gestureBrowser;
before(async () => {
  server = await h.serve();
  browser = await h.launch();
  gestureBrowser = await h.launch({gestureForSound: true});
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

async function controlled(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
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

test('the manifest names the game, its icons at their sizes and a full-screen landscape app; Chromium finds it installable', async () => {
  // A profile of its own: Chromium installs nothing from an incognito one, which a browser's
  // new contexts are.
  const game = await p.openPersistentPhone(server.url);
  await p.line(game, shown);
  await controlled(game.page);
  const href = await game.page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  const manifest = await game.page.evaluate(url => fetch(url).then(r => r.json()), href);
  assert.equal(manifest.name, facts().titles.window);
  assert.ok(manifest.short_name);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
  assert.equal(manifest.orientation, 'landscape');
  const scope = new URL(manifest.scope, href).href;
  const start = new URL(manifest.start_url, href);
  assert.equal(scope, server.url);
  assert.ok(start.href.startsWith(scope) && start.searchParams.has('installed'), start.href);
  for (const icon of manifest.icons)
    assert.ok(!/^(\/|[a-z]+:)/.test(icon.src), `${icon.src} is relative, for any sub-path`);
  const sizes = await game.page.evaluate(async ({icons, base}) => Promise.all(icons.map(icon => new Promise(done => {
    const image = new Image();
    image.onload = () => done({...icon, loaded: `${image.naturalWidth}x${image.naturalHeight}`});
    image.onerror = () => done({...icon, loaded: 'error'});
    image.src = new URL(icon.src, base).href;
  }))), {icons: manifest.icons, base: href});
  for (const icon of sizes) assert.equal(icon.loaded, icon.sizes, icon.src);
  const purposes = sizes.map(icon => `${icon.purpose || 'any'} ${icon.sizes}`);
  for (const wanted of ['any 192x192', 'any 512x512', 'maskable 512x512'])
    assert.ok(purposes.includes(wanted), `${wanted} in ${purposes}`);

  const cdp = await game.context.newCDPSession(game.page);
  const read = await cdp.send('Page.getAppManifest');
  assert.deepEqual(read.errors, [], 'Chromium reads the manifest without an error');
  const installable = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installable.installabilityErrors, []);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('after Başlat online, offline a reload and taps start the game: the intro, then Başlat\'s track, play from the cache', async () => {
  const game = await p.openPhone(gestureBrowser, server.url);
  await p.line(game, shown);
  await game.page.touchscreen.tap(4, 4);
  await p.line(game, playing(facts().soundtrack.intro));
  await controlled(game.page);
  const layoutNow = await fitted(game.page);
  await p.tapButton(game.page, layoutNow, 'SpeedButton1');
  await p.line(game, playing(facts().soundtrack.levels[0]));
  await untilKept(game.page, [track(facts().soundtrack.intro), track(facts().soundtrack.levels[0])]);

  await game.context.setOffline(true);
  const before = game.lines.length;
  await game.page.reload();
  await p.line(game, shown, {count: 2});
  // A fresh page: the sound waits for the player's tap again.
  await new Promise(resolve => setTimeout(resolve, 500));
  assert.equal(game.lines.slice(before).filter(playing(facts().soundtrack.intro)).length, 0);
  await game.page.touchscreen.tap(4, 4);
  await p.line(game, playing(facts().soundtrack.intro), {count: 2});
  await p.tapButton(game.page, await fitted(game.page), 'SpeedButton1');
  await p.line(game, playing(facts().soundtrack.levels[0]), {count: 2});
  assert.deepEqual(game.errors, []);
  await game.context.close();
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

test('offline, a track the visit never fetched waits without a box, and plays as soon as the network is back', async () => {
  const game = await p.openPhone(browser, server.url);
  await p.line(game, shown);
  await controlled(game.page);
  await untilKept(game.page, [track(facts().soundtrack.intro)]);
  assert.deepEqual(await kept(game.page, [track(facts().soundtrack.levels[0])]), [false]);
  await game.context.setOffline(true);
  await game.page.reload();
  await p.line(game, shown, {count: 2});
  await p.tapButton(game.page, await fitted(game.page), 'SpeedButton1');
  const waiting = line => line.startsWith('kolvain: waiting for ') && line.includes(facts().soundtrack.levels[0]);
  await p.line(game, waiting);
  // Offline is no missing file: the page tries again, and no box comes while it waits.
  await new Promise(resolve => setTimeout(resolve, 2500));
  assert.deepEqual((await h.windows(game.page)).filter(w => w.modal), []);
  await game.context.setOffline(false);
  const back = Date.now();
  await p.line(game, playing(facts().soundtrack.levels[0]), {timeout: 5000});
  assert.ok(Date.now() - back < 2000, `the track played ${Date.now() - back} ms after the network came back`);
  assert.ok(!game.lines.some(l => l.startsWith('kolvain: cannot open') || l === `kolvain: window ${facts().titles.application}`),
            game.lines.join('\n'));
  // The network's own lines for the fetches the worker could not make are the only errors.
  assert.deepEqual(game.errors.filter(e => !e.includes('Failed to load resource')), []);
  await game.context.close();
});

test('started from the manifest\'s start address, the page keeps the whole soundtrack', async () => {
  const game = await p.openPhone(browser, server.url);
  await p.line(game, shown);
  const href = await game.page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  const manifest = await game.page.evaluate(url => fetch(url).then(r => r.json()), href);
  await game.page.goto(new URL(manifest.start_url, href).href);
  await p.line(game, shown, {count: 2});
  const {soundtrack} = facts();
  await untilKept(game.page, [soundtrack.intro, ...soundtrack.levels, soundtrack.row].map(track));
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
