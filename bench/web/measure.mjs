// One batch of bench/web.sh: the page and its floor in headless Chromium, RUNS runs of each,
// interleaved, each in a fresh browser context (no cache); prints the medians as JSON.
//   node bench/web/measure.mjs SITE_FOLDER RUNS LAYOUT_JSON
// The folder is served by the project's local server (tools/serve).
// Per run of each: the time from the navigation's start to the first picture on a canvas, on the
// machine's own link and on an emulated 4G one; the bytes fetched before that first picture (the
// document and every file that had come, from the browser's timing of them) and gzipped; and over
// steady play (the game from 3 s after a click on Start, the floor from 3 s after its music
// starts: the same first level's track, the floor repainting its playfield at 20 Hz) the
// renderer's CPU time for 20 s, then its private memory and the JavaScript heap after a collection.
// Once, last: the game's WebAssembly memory with its window up at device scales 1, 2 and 3.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { serve } from '../../tools/serve/serve.mjs';

import { Links, busiest, emulateLink, firstPicture, launch, privateMemory, renderers, session, until, value,
         watchFirstPicture } from './page.mjs';

const [folder, runsArg, layoutFile] = process.argv.slice(2);
const server = await serve({ root: folder });
const site = server.url.replace(/\/$/, '');
const runs = Number(runsArg);
const layout = JSON.parse(readFileSync(layoutFile, 'utf8'));
// The floor draws in the page's own fonts, as its list names them.
const pageFiles = JSON.parse(/<script id="kolvain-files" type="application\/json">(.*?)<\/script>/
  .exec(readFileSync(path.join(folder, 'index.html'), 'utf8'))[1]);
const floorUrl = `${site}/floor.html?play&bold=${encodeURIComponent(pageFiles.font)}&regular=${encodeURIComponent(pageFiles.fontRegular)}` +
                 `&width=${layout.client.width}&height=${layout.client.height}&playfield=${layout.paintBox.width}`;
const SteadyAfter = 3000;
const Window = 20000;

const browser = await launch();
const browserSession = await browser.newBrowserCDPSession();

async function open(kind, link, scale = 1) {
  // No service worker: a first visit's, installed while the page loads, would fetch what the page
  // fetches next past the emulated link (the browser emulates it for the page alone), and the
  // offline machinery is bench/web-offline.sh's to measure.
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, deviceScaleFactor: scale,
                                             serviceWorkers: 'block' });
  await context.addInitScript(watchFirstPicture);
  const page = await context.newPage();
  if (link) await emulateLink(context, page, link);
  await page.goto(kind === 'game' ? `${site}/index.html` : floorUrl);
  const first = await firstPicture(page);
  return { context, page, first };
}

// What the page had fetched when its first picture came: bytes as sent, and the files gzipped.
async function fetched(cdp, first) {
  const entries = await value(cdp, `[...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .filter((e) => e.responseEnd <= ${first}).map((e) => ({path: new URL(e.name).pathname, bytes: e.transferSize, found: e.responseStatus === 200}))`);
  let gzipped = 0;
  for (const e of entries.filter((e) => e.found)) {
    const file = e.path.endsWith('/') ? `${e.path}index.html` : e.path;
    gzipped += gzipSync(readFileSync(path.join(folder, decodeURIComponent(file))), { level: 9 }).length;
  }
  return { bytes: entries.reduce((sum, e) => sum + e.bytes, 0), gzipped };
}

async function play(kind) {
  const { context, page, first } = await open(kind);
  const cdp = await session(page);
  const bytes = await fetched(cdp, first);
  if (kind === 'game') {
    // Start, clicked in its middle where the layout says, on the window's canvas as it shows.
    const start = layout.buttons.find((b) => b.name === 'SpeedButton1');
    const box = await value(cdp, `(() => { const r = document.querySelector('canvas').getBoundingClientRect();
                                          return {x: r.x, y: r.y, width: r.width}; })()`);
    const scale = box.width / layout.client.width;
    await page.mouse.click(box.x + (start.x + start.width / 2) * scale, box.y + (start.y + start.height / 2) * scale);
  }
  // Both play the first level's track from here on: a run where it does not is no measurement.
  await until(cdp, `[...document.querySelectorAll('audio')].some(
    (a) => /muzik1\\.mp3$/.test(a.dataset.track || a.src) && !a.paused && a.currentTime > 0)`, 10000);
  await page.waitForTimeout(SteadyAfter);
  const before = await renderers(browserSession);
  await page.waitForTimeout(Window);
  const renderer = busiest(before, await renderers(browserSession));
  const memory = privateMemory(renderer.id);
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  const wasm = await value(cdp, 'window.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0');
  await context.close();
  return { first, bytes: bytes.bytes, gzipped: bytes.gzipped, cpu: renderer.cpu, heap: usedSize, memory, wasm };
}

async function firstOn(kind, link) {
  const { context, first } = await open(kind, link);
  await context.close();
  return first;
}

// The game's WebAssembly memory once its window is up, at device scales 1, 2 and 3: what it starts
// with, and what it has grown to for a larger window.
async function wasmAt(scale) {
  const { context, page } = await open('game', null, scale);
  const cdp = await session(page);
  await page.waitForTimeout(1000);
  const bytes = await value(cdp, 'Module.HEAPU8.length');
  await context.close();
  return bytes;
}

const results = { game: [], floor: [] };
for (let i = 0; i < runs; ++i) {
  for (const kind of ['game', 'floor']) results[kind].push(await play(kind));
  for (const kind of ['game', 'floor']) results[kind][i].first4g = await firstOn(kind, Links['4g']);
}
const memoryAt = {};
for (const scale of [1, 2, 3]) memoryAt[scale] = await wasmAt(scale);
await browser.close();
await server.close();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const out = {};
for (const kind of ['game', 'floor'])
  for (const key of ['first', 'first4g', 'bytes', 'gzipped', 'cpu', 'heap', 'memory', 'wasm'])
    out[`${kind}_${key}`] = median(results[kind].map((r) => r[key]));
out.wasm_at = memoryAt;
console.log(JSON.stringify(out));
