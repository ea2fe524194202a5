// What the page tests share: the site served on 127.0.0.1, the engine the test runs in (engines.mjs,
// KOLVAIN_ENGINE), the game's page at a device scale (under the test's clock where the engine has
// one), the window's facts from kolvain-layout, the replay harness's frames and logs (and the
// window-sized harness's, its frames as the window's paint box shows them), and the paint box read
// off the canvas.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import * as engines from './engines.mjs';

export { engine, needs, has, isNetworkFailure, StartSecond } from './engines.mjs';

import { serve as serveFolder } from '../../tools/serve/serve.mjs';

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: scripts/test-web sets it`);
  return value;
}

export const site = required('KOLVAIN_WEB_SITE');
const layoutTool = required('KOLVAIN_LAYOUT');
const replayTool = required('KOLVAIN_REPLAY');
const windowReplayTool = required('KOLVAIN_WINDOW_REPLAY');

// The main window's facts at a scale, as the game's own layout code gives them: at the scale's own
// step, or at the quarter step given (as where the window fits a room there).
const layouts = new Map();
export function layout(pixelsPerInch, quarters) {
  const args = quarters === undefined ? [String(pixelsPerInch)] : [String(pixelsPerInch), String(quarters)];
  const key = args.join(' ');
  if (!layouts.has(key)) layouts.set(key, JSON.parse(execFileSync(layoutTool, args, {encoding: 'utf8'})));
  return layouts.get(key);
}

// The quarter step a main window's canvas ({width, height}) is laid out at, and the window's facts
// there, on a page of that many pixels per inch.
export function stepOf(canvas, pixelsPerInch = 96) {
  for (let quarters = 4; quarters <= 16; ++quarters) {
    const facts = layout(pixelsPerInch, quarters);
    if (facts.client.width === canvas.width && facts.client.height === canvas.height) return {quarters, facts};
  }
  throw new Error(`no quarter step lays the window out at ${canvas.width} x ${canvas.height}`);
}

// Serves the folder (the packaged site unless given) on 127.0.0.1 until close(); its address
// ends with '/'. The server is tools/serve/serve.mjs's: its requests, faults, stop() and start()
// come with it. Options go to that serve() (port, log).
export function serve(root = site, options = {}) {
  return serveFolder({...options, root});
}

// A copy of the site (links to its files) without the named ones: the server answers 404 for them.
export function siteWithout(...missing) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-site-'));
  const link = (from, to) => {
    for (const entry of fs.readdirSync(from, {withFileTypes: true})) {
      const source = path.join(from, entry.name);
      const relative = path.relative(site, source);
      if (missing.includes(relative)) continue;
      if (entry.isDirectory()) {
        fs.mkdirSync(path.join(to, entry.name));
        link(source, path.join(to, entry.name));
      } else {
        fs.symlinkSync(source, path.join(to, entry.name));
      }
    }
  };
  link(site, root);
  return {root, remove: () => fs.rmSync(root, {recursive: true, force: true})};
}

// A copy of the site (links to its files) with the named files' bytes replaced.
export function siteReplacing(files) {
  const copy = siteWithout(...Object.keys(files));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(copy.root, name), bytes);
  return copy;
}

// The test's engine, as CI runs it (Chromium headless as root: Playwright adds --no-sandbox
// itself). Sound is held back until a gesture only where the test asks for the browser's default
// (and in WebKit always, as in Safari). engines.launch has the other options.
export function launch(options = {}) {
  return engines.launch(engines.engine, options);
}

// Opens the page at a device scale. With clock (Chromium only), the page's timers and clock are the
// test's (Playwright's clock, paused at StartSecond until page.clock.runFor); serviceWorkers 'block'
// (Chromium only) keeps the page's worker out, so that every track's fetch reaches the server. The
// page keeps every console line in `lines` and every console or page error in `errors` (read()
// brings them up to date).
export function openGame(browser, url, {scale = 1, clock = false, viewport = {width: 1400, height: 1000},
                                        serviceWorkers} = {}) {
  return browser.open(url, {scale, clock, viewport, serviceWorkers});
}

// Sizes the browser's window (of a Chromium launched with a screen) so that its page is of the
// viewport's size in CSS pixels, as near as the screen's device pixels allow (a window is a whole
// number of them: at 1.25x a page can be 1280 or 1282.4 wide, not 1281); gives the page's size.
export async function windowOfPage(game, viewport) {
  const cdp = await game.cdp();
  const {windowId} = await cdp.send('Browser.getWindowForTarget');
  const inner = () => game.evaluate(() => ({width: visualViewport.width, height: visualViewport.height}));
  // The window's frame around the page is the browser's to say: asked for a size, the window
  // takes one near it, and the next ask makes up the difference.
  let asked = {width: viewport.width, height: viewport.height};
  let now = null;
  for (let tries = 0; tries < 5; ++tries) {
    await cdp.send('Browser.setWindowBounds', {windowId, bounds: asked});
    await new Promise((resolve) => setTimeout(resolve, 100));
    now = await inner();
    const off = {width: viewport.width - now.width, height: viewport.height - now.height};
    if (Math.abs(off.width) < 2.5 && Math.abs(off.height) < 2.5) return now;
    asked = {width: asked.width + Math.round(off.width), height: asked.height + Math.round(off.height)};
  }
  throw new Error(`the page is not near ${viewport.width} x ${viewport.height}: ${JSON.stringify(now)}`);
}

// Waits until the test (an async function of the test's side, not the page's) gives a true value,
// and gives it; fails after `timeout` ms, saying what did not come.
export async function until(what, test, timeout = 10000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Waits for a console line that passes the test (without touching the page: no gesture).
export const consoleLine = (game, test, timeout = 20000) => game.line(test, {timeout});

export const mainShown = (game, count = 1) => game.line((l) => l === `kolvain: window ${layout(96).titles.window}`, {count});

// The shown windows' frames: [{title, modal, width, height, cssWidth, cssHeight, caption}].
export function windows(page) {
  return page.evaluate(() => [...document.querySelectorAll('.kolvain-window')]
    .filter((w) => w.style.visibility !== 'hidden')
    .map((w) => {
      const canvas = w.querySelector('canvas');
      const r = canvas.getBoundingClientRect();
      return {title: w.querySelector('.kolvain-title').textContent, modal: w.parentElement.className === 'kolvain-modal',
              width: canvas.width, height: canvas.height, cssWidth: r.width, cssHeight: r.height,
              closeButton: w.querySelector('.kolvain-close') !== null};
    }));
}

// Clicks a button of the main window by its widget name, where the layout at the scale puts it.
export async function clickButton(page, name, scale = 1) {
  const button = layout(Math.round(96 * scale)).buttons.find((b) => b.name === name);
  const box = await page.box('.kolvain-client');
  await page.click(box.x + (button.x + button.width / 2) / scale, box.y + (button.y + button.height / 2) / scale);
}

// The tracks whose <audio> plays, by their page paths.
export const playing = (page) => page.evaluate(() => [...document.querySelectorAll('audio')]
  .filter((a) => !a.paused).map((a) => a.dataset.track));

// Waits until the track (its path ends so) plays.
export const untilPlaying = (page, track, options) => page.waitFor((t) => [...document.querySelectorAll('audio')]
  .some((a) => !a.paused && a.dataset.track.endsWith(t)), track, options);

// The main window's paint box as the canvas shows it: {width, height, rgb} (3 bytes a pixel).
export async function paintBox(page, scale = 1) {
  const r = layout(Math.round(96 * scale)).paintBox;
  const base64 = await page.evaluate(({x, y, width, height}) => {
    const canvas = document.querySelector('.kolvain-client');
    const data = canvas.getContext('2d').getImageData(x, y, width, height).data;
    const rgb = new Uint8Array(width * height * 3);
    for (let i = 0, j = 0; i < data.length; i += 4) {
      rgb[j++] = data[i];
      rgb[j++] = data[i + 1];
      rgb[j++] = data[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(text);
  }, r);
  return {width: r.width, height: r.height, rgb: Buffer.from(base64, 'base64')};
}

// Runs a replay tool (with its arguments) on the script's lines: its log, and the frame its `paint`
// wrote ({width, height, rgb}) when the script ends with `paint`.
function runReplay(tool, args, lines) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-replay-'));
  try {
    const frame = path.join(dir, 'frame.ppm');
    const script = lines.map((l) => (l === 'paint' ? `paint ${frame}` : l)).join('\n') + '\n';
    const log = execFileSync(tool, args, {input: script, encoding: 'utf8', maxBuffer: 1 << 26});
    if (!fs.existsSync(frame)) return {log};
    const ppm = fs.readFileSync(frame);
    const header = /^P6\n(\d+) (\d+)\n255\n/.exec(ppm.subarray(0, 32).toString('latin1'));
    return {log, frame: {width: Number(header[1]), height: Number(header[2]), rgb: ppm.subarray(header[0].length)}};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The replay harness, as its protocol has it (the playfield at its design size).
export const replay = (lines) => runReplay(replayTool, [], lines);

// The same script played in the main window's playfield; `paint` writes the paint box as the
// window shows it at the device scale, enlarged by the paint box's own code.
export const windowReplay = (lines, scale = 1) => runReplay(windowReplayTool, [String(Math.round(96 * scale))], lines);

// Where two pictures ({width, height, rgb}) differ: how many pixels, and the first few as [x, y,
// shown, expected] ('r,g,b'), for the message.
export function differingPixels(shown, expected) {
  if (shown.width !== expected.width || shown.height !== expected.height) {
    throw new Error(`${shown.width} x ${shown.height} shown, ${expected.width} x ${expected.height} expected`);
  }
  const first = [];
  let count = 0;
  const rgb = (image, i) => `${image.rgb[i]},${image.rgb[i + 1]},${image.rgb[i + 2]}`;
  for (let i = 0; i < shown.width * shown.height * 3; i += 3) {
    if (shown.rgb[i] === expected.rgb[i] && shown.rgb[i + 1] === expected.rgb[i + 1] && shown.rgb[i + 2] === expected.rgb[i + 2]) continue;
    ++count;
    const p = i / 3;
    if (first.length < 5) first.push([p % shown.width, Math.floor(p / shown.width), rgb(shown, i), rgb(expected, i)]);
  }
  return {count, first};
}

// The board as an image shows it: for each cell, the colour most of its inside has ('r,g,b'), so
// that a star passing over a cell does not count; null for a cell outside the image. The image
// shows the playfield's pixels (the board lies in them) enlarged `zoom` times, evenly or not.
export function boardCells(image, zoom, facts = layout(96)) {
  const {board} = facts;
  const rows = [];
  for (let r = 0; r < board.rows; ++r) {
    const row = [];
    for (let c = 0; c < board.columns; ++c) {
      const inset = board.cell / 4;
      const x0 = Math.ceil((board.left + c * board.cell + inset) * zoom);
      const x1 = Math.floor((board.left + (c + 1) * board.cell - inset) * zoom);
      const y0 = Math.ceil((board.top + r * board.cell + inset) * zoom);
      const y1 = Math.floor((board.top + (r + 1) * board.cell - inset) * zoom);
      if (x1 > image.width || y1 > image.height) {
        row.push(null);
        continue;
      }
      const counts = new Map();
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const i = (y * image.width + x) * 3;
          const key = `${image.rgb[i]},${image.rgb[i + 1]},${image.rgb[i + 2]}`;
          counts.set(key, (counts.get(key) || 0) + 1);
        }
      }
      row.push([...counts].sort((p, q) => q[1] - p[1])[0][0]);
    }
    rows.push(row);
  }
  return rows;
}

// The same as boardCells of the paint box at scale 1, worked out in the page: a few hundred bytes
// for the driver to carry rather than the whole picture, for a player in real time.
export function boardCellsOnPage(page, facts = layout(96)) {
  return page.evaluate(({paintBox, board}) => {
    const data = document.querySelector('.kolvain-client').getContext('2d')
      .getImageData(paintBox.x, paintBox.y, paintBox.width, paintBox.height).data;
    const rows = [];
    for (let r = 0; r < board.rows; ++r) {
      const row = [];
      for (let c = 0; c < board.columns; ++c) {
        const inset = board.cell / 4;
        const x0 = Math.ceil(board.left + c * board.cell + inset);
        const x1 = Math.floor(board.left + (c + 1) * board.cell - inset);
        const y0 = Math.ceil(board.top + r * board.cell + inset);
        const y1 = Math.floor(board.top + (r + 1) * board.cell - inset);
        const counts = new Map();
        for (let y = y0; y < y1; ++y) {
          for (let x = x0; x < x1; ++x) {
            const i = (y * paintBox.width + x) * 4;
            const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
            counts.set(key, (counts.get(key) || 0) + 1);
          }
        }
        row.push([...counts].sort((p, q) => q[1] - p[1])[0][0]);
      }
      rows.push(row);
    }
    return rows;
  }, {paintBox: facts.paintBox, board: facts.board});
}

// The board's filled cells as the canvas shows them, [row, column] pairs: at a start, the falling
// piece alone.
export async function filledCells(page, facts = layout(96)) {
  const cells = [];
  (await boardCellsOnPage(page, facts)).forEach((row, r) => row.forEach((cell, c) => {
    if (cell !== '0,0,0') cells.push([r, c]);
  }));
  return cells;
}

// Left moves the falling piece one column within one gravity step of the game's (gravityMs): the
// piece is seen moved before it has fallen more than one row.
export async function leftMovesThePiece(page, gravityMs = GravityStep) {
  const piece = await filledCells(page);
  if (piece.length !== 4) throw new Error(`not the falling piece alone: ${JSON.stringify(piece)}`);
  const left = Math.min(...piece.map(([, c]) => c));
  const top = Math.min(...piece.map(([r]) => r));
  await page.press('ArrowLeft');
  const deadline = Date.now() + 10 * gravityMs;
  for (;;) {
    const now = await filledCells(page);
    if (now.length === 4 && Math.min(...now.map(([, c]) => c)) === left - 1) {
      const fell = Math.min(...now.map(([r]) => r)) - top;
      if (fell > 1) throw new Error(`the piece fell ${fell} rows before Left moved it`);
      return;
    }
    if (Date.now() > deadline) throw new Error('Left never moved the piece');
    await new Promise((r) => setTimeout(r, 20));
  }
}

// The tab hidden or shown again, as the page sees it when another tab or a minimised browser
// covers it (a headless browser keeps every tab in sight otherwise).
export function setHidden(page, hidden) {
  return page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', {value, configurable: true});
    Object.defineProperty(document, 'visibilityState', {value: value ? 'hidden' : 'visible', configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The characters both of the page's fonts have (the cut fonts the site carries, as its
// kolvain-files list names them), as code points, read from their character maps by fontTools.
let fontCharacters = null;
export function pageFontCharacters() {
  if (fontCharacters === null) {
    const files = JSON.parse(/<script id="kolvain-files" type="application\/json">(.*?)<\/script>/
      .exec(fs.readFileSync(path.join(site, 'index.html'), 'utf8'))[1]);
    const read = 'import json, sys\nfrom fontTools.ttLib import TTFont\n' +
                 'print(json.dumps([sorted(TTFont(f).getBestCmap()) for f in sys.argv[1:]]))';
    const maps = JSON.parse(execFileSync(process.env.KOLVAIN_FONT_PYTHON || 'python3',
      ['-c', read, path.join(site, files.font), path.join(site, files.fontRegular)], {encoding: 'utf8'}));
    fontCharacters = new Set(maps[0].filter((c) => maps[1].includes(c)));
  }
  return fontCharacters;
}

// What of the text the game drew on the page (every label, caption and box so far) the page's
// fonts would not draw: [{char, text, face}] for each character they lack or that went to
// another face. Fails when nothing was drawn, as then it proves nothing.
export async function drawnOutsidePageFont(page) {
  const {drawn, family} = await page.evaluate(() => ({
    drawn: [...(window.kolvainDrawn || new Map())].map(([char, d]) => ({char, text: d.text, face: d.face})),
    family: window.Module && window.Module.kolvainFont,
  }));
  if (drawn.length === 0 || !family) throw new Error('the page drew no text in its font');
  const have = pageFontCharacters();
  return drawn.filter((d) => d.char.codePointAt(0) >= 0x20 &&
                             (!have.has(d.char.codePointAt(0)) || !d.face.startsWith(`"${family}"`)));
}

// The game's timers step by step: both are due in phase with the clock's start (the stars every
// StarStep ms), so the test's clock moves in steps that never land on a deadline.
export const StarStep = 50;
export const GravityStep = 600;
