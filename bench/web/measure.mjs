// One batch of bench/web.sh: the page and its floor in headless Chromium, RUNS runs of each,
// interleaved, each in a fresh browser context (no cache), the folder served by the local server;
// prints the medians as JSON.
//   node bench/web/measure.mjs SITE_FOLDER RUNS LAYOUT_JSON
// Per run: the time from the navigation's start to the first picture on a canvas; the renderer's
// CPU time over 20 s of play (the game after a click on Start; the floor repainting its playfield
// at 20 Hz and playing the same MP3); the JavaScript heap and the WebAssembly memory 10 s in.
import { readFileSync } from 'node:fs';

import { serve } from '../../tools/serve/serve.mjs';
import { firstPicture, launch, watchFirstPicture } from './page.mjs';

const [folder, runsArg, layoutFile] = process.argv.slice(2);
const server = await serve({root: folder});
const site = server.url;
const runs = Number(runsArg);
const layout = JSON.parse(readFileSync(layoutFile, 'utf8'));

// Every WebAssembly memory the page makes, kept from the document's start.
const watchMemories = () => {
  window.__memories = [];
  const keep = (result) => {
    const instance = result instanceof WebAssembly.Instance ? result : result.instance;
    for (const value of Object.values(instance.exports))
      if (value instanceof WebAssembly.Memory) window.__memories.push(value);
    return result;
  };
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = (...args) => original.apply(WebAssembly, args).then(keep);
  }
};

const browser = await launch();
const browserSession = await browser.newBrowserCDPSession();

async function rendererCpu() {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

async function measure(kind) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1 });
  await context.addInitScript(watchFirstPicture);
  await context.addInitScript(watchMemories);
  const page = await context.newPage();
  const sizes = `width=${layout.client.width}&height=${layout.client.height}&playfield=${layout.paintBox.width}`;
  const url = kind === 'game' ? `${site}index.html` : `${site}floor.html?play&${sizes}`;
  await page.goto(url);
  const first = await firstPicture(page);
  if (kind === 'game') {
    // Start, clicked in its middle where the layout says, on the window's canvas as it shows.
    const start = layout.buttons.find((b) => b.name === 'SpeedButton1');
    const canvas = page.locator('canvas').first();
    const box = await canvas.boundingBox();
    const scale = box.width / layout.client.width;
    await page.mouse.click(box.x + (start.x + start.width / 2) * scale, box.y + (start.y + start.height / 2) * scale);
  }
  // Both play the first level's track from here on: a run where it does not is no measurement.
  await page.waitForFunction(() => [...document.querySelectorAll('audio')].some(
    (a) => /muzik1\.mp3$/.test(a.dataset.track || a.src) && !a.paused && a.currentTime > 0), null,
    { timeout: 10000, polling: 100 });
  const cpuBefore = await rendererCpu();
  await page.waitForTimeout(10000);
  const memory = await page.evaluate(() => ({
    wasm: window.__memories.reduce((sum, m) => sum + m.buffer.byteLength, 0),
  }));
  const session = await context.newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  await page.waitForTimeout(10000);
  const cpu = (await rendererCpu()) - cpuBefore;
  await context.close();
  return { first, cpu, heap: usedSize, wasm: memory.wasm };
}

const results = { game: [], floor: [] };
for (let i = 0; i < runs; ++i) {
  for (const kind of ['game', 'floor']) results[kind].push(await measure(kind));
}
await browser.close();
await server.close();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const out = {};
for (const kind of ['game', 'floor'])
  for (const key of ['first', 'cpu', 'heap', 'wasm'])
    out[`${kind}_${key}`] = median(results[kind].map((r) => r[key]));
console.log(JSON.stringify(out));
