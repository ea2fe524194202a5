// What the phone and offline page tests share: Debian's Chromium through playwright-core, and
// a static server of a folder under a sub-path on 127.0.0.1, whose answers a test can fail.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {chromium} from 'playwright-core';

export const chromiumArgs = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                             '--no-first-run', '--disable-sync', '--disable-quic'];

export function launchChromium(extraArgs = []) {
  return chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                          args: [...chromiumArgs, ...extraArgs]});
}

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
               '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.mp3': 'audio/mpeg',
               '.wav': 'audio/wav', '.css': 'text/css', '.txt': 'text/plain; charset=utf-8'};

// Serves `folder` at http://127.0.0.1:PORT`prefix`. `failing` holds paths (relative to the
// folder) answered 404; `requests` counts the requests per path.
export function serveFolder(folder, prefix = '/') {
  const failing = new Set();
  const requests = new Map();
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (!pathname.startsWith(prefix)) {
      response.writeHead(404).end();
      return;
    }
    let relative = pathname.slice(prefix.length);
    if (relative === '' || relative.endsWith('/'))
      relative += 'index.html';
    requests.set(relative, (requests.get(relative) || 0) + 1);
    const file = path.join(folder, relative);
    if (failing.has(relative) || !file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache'});
    response.end(fs.readFileSync(file));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}${prefix}`,
    failing,
    requests,
    close: () => new Promise(done => server.close(done)),
  })));
}

// Waits until the page function (which may be async: Playwright's own wait takes a promise for
// a true value) gives a true value.
export async function until(page, predicate, arg, timeout = 15000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(predicate, arg)) return;
    if (Date.now() > deadline) throw new Error('timed out waiting for ' + predicate.toString().slice(0, 200));
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

// A phone's screen, as the tests hold it (CSS pixels), and its device scale.
export const Sideways = {width: 844, height: 390};
export const Upright = {width: 390, height: 844};
export const PhoneScale = 3;

// Opens the page in a phone's context (touch, mobile, device scale 3 unless given): every console
// line in `lines`, console and page errors in `errors`. With clock, the page's timers are the test's.
export async function openPhone(browser, url, {viewport = Sideways, scale = PhoneScale, clock = false, startSecond = 0} = {}) {
  const context = await browser.newContext({viewport, deviceScaleFactor: scale, isMobile: true, hasTouch: true});
  const page = await context.newPage();
  const lines = [];
  const errors = [];
  page.on('console', message => {
    lines.push(message.text());
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', error => errors.push(`page: ${error.message}`));
  if (clock) {
    await page.clock.install({time: startSecond * 1000});
    await page.clock.pauseAt(startSecond * 1000);
  }
  await page.goto(url);
  return {context, page, lines, errors};
}

// The same in a browser of its own with a profile on disk (not an incognito one): close() ends
// both.
export async function openPersistentPhone(url, {viewport = Sideways} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: chromiumArgs,
    viewport, deviceScaleFactor: PhoneScale, isMobile: true, hasTouch: true});
  const page = context.pages()[0] || await context.newPage();
  const lines = [];
  const errors = [];
  page.on('console', message => {
    lines.push(message.text());
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', error => errors.push(`page: ${error.message}`));
  await page.goto(url);
  return {context, page, lines, errors, close: async () => {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }};
}

// Waits for the n-th console line that passes the test, reading nothing of the page (so that no
// gesture is made for it).
export async function line(game, test, {count = 1, timeout = 20000} = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const found = game.lines.filter(test);
    if (found.length >= count) return found[count - 1];
    if (Date.now() > deadline) throw new Error('no such console line; seen: ' + JSON.stringify(game.lines.slice(-40)));
    await new Promise(resolve => setTimeout(resolve, 25));
  }
}

// The main window's canvas and frame, the stage's room (inside its padding, less the line under
// the window), the line, the page's scroll sizes, and the touch controls, as the page lays them
// out (CSS pixels, but the canvas's own size in device pixels).
export function pageLayout(page) {
  return page.evaluate(() => {
    const frame = document.querySelector('.kolvain-window');
    const canvas = frame.querySelector('canvas');
    const stage = document.getElementById('kolvain-stage');
    const bar = document.getElementById('kolvain-bar');
    const style = getComputedStyle(stage);
    const rect = element => element.getBoundingClientRect().toJSON();
    return {
      canvas: {width: canvas.width, height: canvas.height, css: rect(canvas)},
      frame: rect(frame),
      chrome: {width: frame.offsetWidth - canvas.offsetWidth, height: frame.offsetHeight - canvas.offsetHeight},
      transform: frame.style.transform,
      room: {width: stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
             height: stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom) - bar.offsetHeight},
      bar: rect(bar),
      hint: document.getElementById('kolvain-hint').innerText,
      scroll: {width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
               clientWidth: document.documentElement.clientWidth, clientHeight: document.documentElement.clientHeight},
      keys: [...document.querySelectorAll('.kolvain-touch-key')].map(key => ({
        key: key.dataset.key, visible: key.checkVisibility(), ...rect(key)})),
    };
  });
}

// The CSS point at the middle of a rectangle of the window's client area (device pixels of the
// layout `facts`), wherever and however big the page shows the canvas.
export async function clientPoint(page, facts, r) {
  const box = await page.locator('.kolvain-client').first().boundingBox();
  const zoom = box.width / facts.client.width;
  return {x: box.x + (r.x + r.width / 2) * zoom, y: box.y + (r.y + r.height / 2) * zoom};
}

export async function tapButton(page, facts, name) {
  const p = await clientPoint(page, facts, facts.buttons.find(b => b.name === name));
  await page.touchscreen.tap(p.x, p.y);
}

export async function touchKey(page, key) {
  const box = await page.locator(`.kolvain-touch-key[data-key="${key}"]`).boundingBox();
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}
