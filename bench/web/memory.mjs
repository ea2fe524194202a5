// One batch of bench/web-memory.sh: the page's renderer memory while the music changes track
// every half second (Başlat, Beklet, Başlat, ... clicked; a box that comes answered), against the
// same page left to play (the floor), for SECONDS each; RUNS of each, all at once, each in a
// browser of its own. Prints JSON: per run and kind, the renderer's private memory (the sum of
// Private_Clean and Private_Dirty in /proc/PID/smaps_rollup over Chromium's renderer processes,
// after a garbage collection) at one minute and at the end, and every 10 s between; the clicks,
// and the most <audio> elements the page had at once.
//   node bench/web/memory.mjs SITE_FOLDER RUNS SECONDS LAYOUT_JSON
import fs from 'node:fs';

import { serve } from '../../tools/serve/serve.mjs';
import { launch } from './page.mjs';

const [folder, runsArg, secondsArg, layoutFile] = process.argv.slice(2);
const runs = Number(runsArg);
const seconds = Number(secondsArg);
const layout = JSON.parse(fs.readFileSync(layoutFile, 'utf8'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Private bytes of the process, as the kernel counts them.
function privateBytes(pid) {
  try {
    const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    let kib = 0;
    for (const m of rollup.matchAll(/^Private_(?:Clean|Dirty):\s+(\d+) kB$/gm)) kib += Number(m[1]);
    return kib * 1024;
  } catch {
    return 0; // gone meanwhile
  }
}

async function measure(kind) {
  const browser = await launch();
  try {
    const system = await browser.newBrowserCDPSession();
    const context = await browser.newContext({viewport: {width: 1280, height: 900}, deviceScaleFactor: 1});
    const page = await context.newPage();
    await page.goto(`${site}/index.html`);
    await page.waitForFunction(() => [...document.querySelectorAll('audio')].some((a) => !a.paused), null,
                               {timeout: 30000, polling: 100});
    const canvas = await page.locator('canvas').first().boundingBox();
    const scale = canvas.width / layout.client.width;
    const centre = (name) => {
      const b = layout.buttons.find((button) => button.name === name);
      return [canvas.x + (b.x + b.width / 2) * scale, canvas.y + (b.y + b.height / 2) * scale];
    };
    const session = await context.newCDPSession(page);
    const memory = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const {processInfo} = await system.send('SystemInfo.getProcessInfo');
      return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + privateBytes(p.id), 0);
    };
    const began = Date.now();
    const samples = [];
    let nextSample = began;
    let clicks = 0;
    let elements = 0;
    while (Date.now() - began < seconds * 1000) {
      if (Date.now() >= nextSample) {
        samples.push({at: Math.round((Date.now() - began) / 1000), bytes: await memory()});
        nextSample += 10000;
      }
      if (kind === 'changes') {
        if (await page.locator('.kolvain-modal').count() > 0) {
          await page.keyboard.press('Enter');
        } else {
          await page.mouse.click(...centre(clicks % 2 === 0 ? 'SpeedButton1' : 'SpeedButton2'));
          ++clicks;
        }
        elements = Math.max(elements, await page.evaluate(() => document.querySelectorAll('audio').length));
      }
      await sleep(500);
    }
    samples.push({at: seconds, bytes: await memory()});
    const atMinute = samples.find((s) => s.at >= 60) || samples[0];
    return {kind, clicks, elements, minute: atMinute.bytes, end: samples[samples.length - 1].bytes, samples};
  } finally {
    await browser.close();
  }
}

const server = await serve({root: folder});
const site = server.url.replace(/\/$/, '');
const batch = [];
for (let i = 0; i < runs; ++i) batch.push(measure('changes'), measure('floor'));
console.log(JSON.stringify(await Promise.all(batch)));
await server.close();
