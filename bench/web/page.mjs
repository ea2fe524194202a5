// What the web benchmarks share: Chromium from the page tests' playwright-core, launched as the
// tests launch it, the time of the first picture on a canvas, a link of a given speed, and the
// renderer's CPU time and private memory.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(path.join(path.dirname(fileURLToPath(import.meta.url)), '../../tests/web/'));
const { chromium } = require('playwright-core');

export function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--autoplay-policy=no-user-gesture-required', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--no-first-run', '--disable-sync', '--disable-quic'],
  });
}

// An init script: watches every canvas from the document's start for the first frame in which
// one that is shown (not hidden while it is laid out) has a pixel that is not transparent at its
// centre, and keeps its time. The page's window is opaque once shown; the floor's first picture
// covers its canvas.
export function watchFirstPicture() {
  window.__firstPicture = null;
  const look = () => {
    for (const canvas of document.querySelectorAll('canvas')) {
      if (!canvas.width || !canvas.height || !canvas.isConnected || getComputedStyle(canvas).visibility !== 'visible')
        continue;
      const data = canvas.getContext('2d').getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
      if (data[3]) {
        window.__firstPicture = performance.now();
        return;
      }
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// The value of an expression in the page, through the browser's protocol alone: the test
// driver's own helpers (its selector engines and their strings, a megabyte of heap) are never
// put in the page, whose heap is measured.
export async function value(session, expression) {
  const { result, exceptionDetails } = await session.send('Runtime.evaluate',
    { expression, awaitPromise: true, returnByValue: true });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
  return result.value;
}

// Waits until the expression is true in the page.
export async function until(session, expression, timeout = 60000) {
  const deadline = Date.now() + timeout;
  while (!(await value(session, expression))) {
    if (Date.now() > deadline) throw new Error(`never true: ${expression}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A protocol session on the page, for value() and until().
export const session = (page) => page.context().newCDPSession(page);

// The time of the first picture, from the navigation's start, once there is one.
export async function firstPicture(page) {
  const s = await session(page);
  await until(s, 'window.__firstPicture !== null');
  const first = await value(s, 'window.__firstPicture');
  await s.detach();
  return first;
}

// The links the benchmarks emulate (CDP Network.emulateNetworkConditions): a phone's 4G and 3G.
export const Links = {
  '4g': { megabits: 9, latency: 60 },
  '3g': { megabits: 1.6, latency: 150 },
};

// Makes the page's network the link (one of Links) before it navigates.
export async function emulateLink(context, page, link) {
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  const bytes = (link.megabits * 1e6) / 8;
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: link.latency, downloadThroughput: bytes, uploadThroughput: bytes,
  });
  return session;
}

// The renderers' CPU times and their processes' ids, as the browser tells them.
export async function renderers(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').map((p) => ({ id: p.id, cpu: p.cpuTime }));
}

// The renderer that worked hardest between two readings of renderers(): its id and CPU seconds.
export function busiest(before, after) {
  let best = null;
  for (const p of after) {
    const was = before.find((b) => b.id === p.id);
    const cpu = p.cpu - (was ? was.cpu : 0);
    if (!best || cpu > best.cpu) best = { id: p.id, cpu };
  }
  return best;
}

// A process's private memory in bytes: its resident anonymous pages (RssAnon), what it holds of
// its own (WebAssembly memory it reserved but never touched is not in it).
export function privateMemory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/^RssAnon:\s+(\d+) kB$/m.exec(status)[1]) * 1024;
}
