// What the phone and offline page tests share: a phone's screen in the test's engine
// (engines.mjs), and a static server of a folder under a sub-path on 127.0.0.1, whose answers a
// test can fail.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
               '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.mp3': 'audio/mpeg',
               '.wav': 'audio/wav', '.css': 'text/css', '.txt': 'text/plain; charset=utf-8'};

// Serves `folder` at http://127.0.0.1:PORT`prefix`. `failing` holds paths (relative to the
// folder) answered 404; `requests` counts the requests per path; while `offline.on`, every request's
// connection is dropped unanswered, as with no network.
export function serveFolder(folder, prefix = '/') {
  const failing = new Set();
  const requests = new Map();
  const offline = {on: false};
  const server = http.createServer((request, response) => {
    if (offline.on) {
      request.socket.destroy();
      return;
    }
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
    offline,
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

// Opens the page on a phone's screen (touch, device scale 3 unless given) in a browser launched with
// touch (launch({touch: true})): the page's `lines` and `errors` as engines.mjs keeps them. With clock
// (Chromium), the page's timers are the test's.
export function openPhone(browser, url, {viewport = Sideways, scale = PhoneScale, clock = false} = {}) {
  return browser.open(url, {viewport, scale, clock});
}

// Waits for the n-th console line that passes the test, reading nothing of the page (so that no
// gesture is made for it).
export const line = (game, test, options) => game.line(test, options);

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
  const box = await page.box('.kolvain-client');
  const zoom = box.width / facts.client.width;
  return {x: box.x + (r.x + r.width / 2) * zoom, y: box.y + (r.y + r.height / 2) * zoom};
}

export async function tapButton(page, facts, name) {
  const p = await clientPoint(page, facts, facts.buttons.find(b => b.name === name));
  await page.tap(p.x, p.y);
}

export async function touchKey(page, key) {
  const box = await page.box(`.kolvain-touch-key[data-key="${key}"]`);
  return {x: box.x + box.width / 2, y: box.y + box.height / 2};
}
