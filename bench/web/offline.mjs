// One batch of bench/web-offline.sh: the page as an app in headless Chromium, RUNS runs,
// interleaved, each in a fresh context: the time from the navigation's start to the first
// picture on a first visit (from the server, no worker yet), on the next visit online (the
// worker answers from its cache) and offline; the bytes the worker's cache holds after one visit
// (the intro heard) and after a start from the manifest's start address (all of the soundtrack).
// The folder is served by the local server. Prints the medians as JSON.
//   node bench/web/offline.mjs SITE_FOLDER RUNS
import { serve } from '../../tools/serve/serve.mjs';
import { firstPicture, launch, watchFirstPicture } from './page.mjs';

const [folder, runsArg] = process.argv.slice(2);
const server = await serve({root: folder});
const site = server.url;
const runs = Number(runsArg);

const browser = await launch();

// The bytes of every answer in the build's cache, once it holds the files named (or, with none
// named, every track of the soundtrack the worker knows).
async function cachedBytes(page, wanted) {
  for (let tries = 0; tries < 1200; ++tries) {
    const result = await page.evaluate(async (names) => {
      const build = (await caches.keys()).filter((n) => n.startsWith('kolvain-') && n !== 'kolvain-pages');
      if (build.length !== 1) return null;
      const cache = await caches.open(build[0]);
      for (const name of names)
        if (!(await cache.match(new URL(name, location.href).href))) return null;
      let bytes = 0;
      let files = 0;
      for (const request of await cache.keys()) {
        bytes += (await (await cache.match(request)).arrayBuffer()).byteLength;
        ++files;
      }
      return { bytes, files };
    }, wanted);
    if (result) return result;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`the cache never held ${wanted}`);
}

async function visit() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, deviceScaleFactor: 1 });
  await context.addInitScript(watchFirstPicture);
  const page = await context.newPage();
  await page.goto(site);
  const first = await firstPicture(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  const oneVisit = await cachedBytes(page, ['res/intro.mp3']);
  await page.reload();
  const again = await firstPicture(page);
  await context.setOffline(true);
  await page.reload();
  const offline = await firstPicture(page);
  await context.close();
  return { first, again, offline, oneVisit };
}

async function installed() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(site);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  await page.goto(new URL(manifest.start_url, site).href);
  const tracks = await page.evaluate(async () => {
    const text = await (await fetch('sw.js')).text();
    return JSON.parse(/const SOUNDTRACK = (\[.*?\]);/.exec(text)[1]);
  });
  const all = await cachedBytes(page, tracks);
  await context.close();
  return all;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const visits = [];
const starts = [];
for (let i = 0; i < runs; ++i) {
  visits.push(await visit());
  starts.push(await installed());
}
await browser.close();
await server.close();
console.log(JSON.stringify({
  first: median(visits.map((v) => v.first)),
  again: median(visits.map((v) => v.again)),
  offline: median(visits.map((v) => v.offline)),
  oneVisitBytes: median(visits.map((v) => v.oneVisit.bytes)),
  oneVisitFiles: median(visits.map((v) => v.oneVisit.files)),
  installedBytes: median(starts.map((s) => s.bytes)),
  installedFiles: median(starts.map((s) => s.files)),
}));
