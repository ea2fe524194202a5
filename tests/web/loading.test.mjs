// A player's first visit, on a phone's 3G link (emulated by Chromium: 1.6 Mbit/s, 150 ms): what
// the first picture needs asked for at once and each file once, no check of the server before,
// a progress bar that counts their bytes against the site's list and gives way to the game, the
// first picture within 3.5 s and at most 420 KiB fetched before it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const ThreeG = {megabits: 1.6, latency: 150};
const pageFiles = JSON.parse(/<script id="kolvain-files" type="application\/json">(.*?)<\/script>/
  .exec(fs.readFileSync(path.join(h.site, 'index.html'), 'utf8'))[1]);
const listing = JSON.parse(fs.readFileSync(path.join(h.site, pageFiles.list), 'utf8'));
// What the first picture needs: the program, its WebAssembly and both fonts.
const needed = [pageFiles.js, pageFiles.wasm, pageFiles.font, pageFiles.fontRegular];

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

// An init script: the progress bar, each time it changes ({at, value, max, shown}, value null while
// it only says it loads), until the first frame in which the main window's canvas is shown (its
// frame not hidden while it is laid out): its time, and whether the bar was still there.
function watchLoading() {
  window.kolvainBars = [];
  window.kolvainFirst = null;
  const record = (bar) => window.kolvainBars.push({
    at: performance.now(), value: bar.hasAttribute('value') ? bar.value : null, max: bar.max,
    shown: bar.isConnected && bar.getBoundingClientRect().width > 0});
  let watched = null;
  const look = () => {
    const bar = document.getElementById('kolvain-progress');
    if (bar && bar !== watched) {
      watched = bar;
      record(bar);
      new MutationObserver(() => record(bar)).observe(bar, {attributes: true});
    }
    const canvas = document.querySelector('.kolvain-client');
    if (canvas && getComputedStyle(canvas).visibility === 'visible') {
      window.kolvainFirst = {at: performance.now(), bar: document.getElementById('kolvain-progress') !== null};
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

test('on a phone\'s 3G link the first picture comes within 3.5 s, after a progress bar that moved, with at most 420 KiB fetched before it', async () => {
  const server = await h.serve();
  // Playwright's own context: the page is watched from its start and its network emulated through
  // Chromium's DevTools.
  const context = await browser.native.newContext({viewport: {width: 1400, height: 1000}});
  try {
    await context.addInitScript(watchLoading);
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(e.message));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    const rate = ThreeG.megabits * 1e6 / 8;
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: ThreeG.latency, downloadThroughput: rate, uploadThroughput: rate});
    await page.goto(server.url);
    await page.waitForFunction(() => window.kolvainFirst !== null, null, {timeout: 30000, polling: 50});
    const seen = await page.evaluate(() => ({
      first: window.kolvainFirst,
      bars: window.kolvainBars,
      fetched: [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
        .map((e) => ({path: new URL(e.name).pathname.slice(1), start: e.startTime, end: e.responseEnd, bytes: e.transferSize})),
    }));
    const {first} = seen;

    assert.ok(first.at <= 3500, `the first picture came ${Math.round(first.at)} ms after the navigation's start`);
    const before = seen.fetched.filter((f) => f.end <= first.at);
    const bytes = before.reduce((sum, f) => sum + f.bytes, 0);
    assert.ok(bytes <= 420 * 1024, `${bytes} bytes fetched before the first picture: ${JSON.stringify(before)}`);

    // The first picture's files asked for together, each before any of them had come, and once;
    // no other request than GET (no check of the server first).
    const files = needed.map((name) => seen.fetched.find((f) => f.path === name));
    assert.ok(files.every(Boolean), JSON.stringify(seen.fetched));
    const firstCome = Math.min(...files.map((f) => f.end));
    for (const f of files) assert.ok(f.start < firstCome, `${f.path} asked for at ${f.start} ms, after a file had come at ${firstCome} ms`);
    for (const name of needed) {
      assert.deepEqual(server.requests.filter((r) => r.path === `/${name}`).map((r) => [r.method, r.status]), [['GET', 200]], name);
    }
    assert.deepEqual(server.requests.filter((r) => r.method !== 'GET').map((r) => `${r.method} ${r.path}`), []);

    // The bar: shown from before the program's bytes had come, counting them against the list's
    // sizes, rising to the whole, and gone with the loading message once the window is shown.
    const total = needed.reduce((sum, name) => sum + listing[name].size, 0);
    const counted = seen.bars.filter((b) => b.shown && b.value !== null);
    assert.ok(counted.length > 0, JSON.stringify(seen.bars));
    assert.ok(counted.every((b) => b.max === total), `bars ${JSON.stringify(counted.slice(0, 3))}, listed ${total}`);
    for (let i = 1; i < counted.length; ++i) assert.ok(counted[i].value >= counted[i - 1].value, JSON.stringify(counted));
    const between = new Set(counted.map((b) => b.value).filter((v) => v > 0 && v < total));
    assert.ok(between.size >= 3, `the bar moved through ${[...between]}`);
    assert.equal(counted[counted.length - 1].value, total);
    assert.ok(seen.bars[0].shown && seen.bars[0].at < firstCome, `bar first seen at ${seen.bars[0].at} ms`);
    assert.equal(first.bar, false, 'the bar still there with the window');
    assert.equal(await page.locator('#kolvain-message').count(), 0);
    assert.deepEqual((await h.windows(page)).map((w) => w.title), [h.layout(96).titles.window]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    await server.close();
  }
});
