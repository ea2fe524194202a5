// One batch of bench/web.sh: the page and its floor in headless Chromium, RUNS runs of each,
// interleaved, each in a fresh browser context (no cache); prints the medians as JSON.
//   node bench/web/measure.mjs URL_OF_SITE RUNS LAYOUT_JSON
// Per run: the time from the navigation's start to the first picture on a canvas; the renderer's
// CPU time over 20 s of play (the game after a click on Start; the floor repainting its playfield
// at 20 Hz and playing the same MP3); the JavaScript heap and the WebAssembly memory 10 s in.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), '../../tests/web/'));
const { chromium } = require('playwright-core');

const [site, runsArg, layoutFile] = process.argv.slice(2);
const runs = Number(runsArg);
const layout = JSON.parse(readFileSync(layoutFile, 'utf8'));

// Watches every canvas from the document's start: the time of the first frame in which one shows
// a pixel that is not transparent, and every WebAssembly memory the page makes.
const watcher = () => {
  window.__firstPicture = null;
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
  const look = () => {
    for (const canvas of document.querySelectorAll('canvas')) {
      if (!canvas.width || !canvas.height) continue;
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      for (let i = 3; i < data.length; i += 4) {
        if (data[i]) {
          window.__firstPicture = performance.now();
          return;
        }
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--autoplay-policy=no-user-gesture-required'],
});
const browserSession = await browser.newBrowserCDPSession();

async function rendererCpu() {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

async function measure(kind) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1 });
  await context.addInitScript(watcher);
  const page = await context.newPage();
  const url = kind === 'game' ? `${site}/index.html` : `${site}/floor.html?play`;
  await page.goto(url);
  await page.waitForFunction(() => window.__firstPicture !== null, null, { timeout: 30000, polling: 50 });
  const first = await page.evaluate(() => window.__firstPicture);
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

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const out = {};
for (const kind of ['game', 'floor'])
  for (const key of ['first', 'cpu', 'heap', 'wasm'])
    out[`${kind}_${key}`] = median(results[kind].map((r) => r[key]));
console.log(JSON.stringify(out));
