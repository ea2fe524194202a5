// What the web benchmarks share: Chromium from the page tests' playwright-core, launched as the
// tests launch it, and the time of the first picture on a canvas.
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
// one shows a pixel that is not transparent, and keeps its time.
export function watchFirstPicture() {
  window.__firstPicture = null;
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
}

// The time of the first picture, from the navigation's start, once there is one.
export async function firstPicture(page) {
  await page.waitForFunction(() => window.__firstPicture !== null, null, { timeout: 30000, polling: 50 });
  return page.evaluate(() => window.__firstPicture);
}
