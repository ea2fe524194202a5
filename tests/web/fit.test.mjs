// The windows on the page's device pixels and the main window fitted to its room: sharp at every
// device scale (the screen shows each canvas pixel for pixel, the canvases and boxes at whole
// device pixels), a tablet's window as large as its screen takes under a finger, and full screen
// entered and left by the page's button and Escape, the window filling it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';
import * as p from './phone-support.mjs';

const facts = h.layout(96);
const level = `${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`;
let copy; // the site without the first level's track: Start raises a box over the main window
let server;
let browser;
let tabletBrowser; // a touch screen's
before(async () => {
  copy = h.siteWithout(level);
  server = await h.serve(copy.root);
  browser = await h.launch();
  tabletBrowser = await h.launch({touch: true});
});
after(async () => {
  await browser?.close();
  await tabletBrowser?.close();
  server?.close();
  copy?.remove();
});

// Every shown window's canvas: its own size and where the page shows it, in device pixels.
function canvases(page) {
  return page.evaluate(() => [...document.querySelectorAll('.kolvain-window')]
    .filter((w) => w.style.visibility !== 'hidden')
    .map((w) => {
      const canvas = w.querySelector('canvas');
      const r = canvas.getBoundingClientRect();
      const ratio = devicePixelRatio;
      return {title: w.querySelector('.kolvain-title').textContent, width: canvas.width, height: canvas.height,
              left: r.left * ratio, top: r.top * ratio, right: r.right * ratio, bottom: r.bottom * ratio};
    }));
}

const whole = (x) => Math.abs(x - Math.round(x)) < 1e-3;

// Starts the game in a browser whose screen is at a device scale, its window of that size, and
// raises the box Start brings (the level's track is missing): the main window and the box.
// `before(game)` runs once the main window is shown, before the box.
async function withBox(scale, viewport, before = async () => {}) {
  const screenBrowser = await h.launch({screen: {scale, ...viewport}});
  let game;
  try {
    game = await h.openGame(screenBrowser, server.url, {screen: true, clock: true});
    game.size = await h.windowOfPage(game, viewport);
    assert.equal(await game.page.evaluate(() => devicePixelRatio), scale);
  } catch (e) {
    await screenBrowser.close();
    throw e;
  }
  game.close = () => screenBrowser.close();
  await h.mainShown(game);
  await game.page.clock.runFor(h.StarStep / 2);
  await before(game);
  const [main] = await canvases(game.page);
  const {facts: at} = h.stepOf(main, Math.round(96 * scale));
  const start = at.buttons.find((b) => b.name === 'SpeedButton1');
  await game.page.mouse.click((main.left + start.x + start.width / 2) / scale, (main.top + start.y + start.height / 2) / scale);
  await h.consoleLine(game, (l) => l === `kolvain: window ${facts.titles.application}`);
  return game;
}

test('at every device scale the main window\'s canvas and a box sit on whole device pixels, a canvas pixel to a device pixel', async () => {
  for (const scale of [1, 1.25, 1.5, 1.75, 2, 2.25, 3]) {
    const game = await withBox(scale, {width: 1400, height: 1000});
    const shown = await canvases(game.page);
    assert.equal(shown.length, 2, `scale ${scale}`);
    for (const c of shown) {
      const where = `scale ${scale}, ${c.title}: ${JSON.stringify(c)}`;
      assert.ok([c.left, c.top, c.right, c.bottom].every(whole), where);
      assert.equal(Math.round(c.right - c.left), c.width, where);
      assert.equal(Math.round(c.bottom - c.top), c.height, where);
    }
    // The frame's border and caption, whole device pixels too: the canvas's place in its frame.
    const frames = await game.page.evaluate(() => [...document.querySelectorAll('.kolvain-window')].map((w) => {
      const frame = w.getBoundingClientRect();
      const canvas = w.querySelector('canvas').getBoundingClientRect();
      return [(canvas.left - frame.left) * devicePixelRatio, (canvas.top - frame.top) * devicePixelRatio];
    }));
    assert.ok(frames.flat().every(whole), `scale ${scale}: ${JSON.stringify(frames)}`);
    assert.deepEqual(game.errors.filter((e) => !/status of 404/.test(e)), []);
    await game.close();
  }
});

// The screen's picture of the topmost shown window's canvas (the box while one is up: it dims
// the page behind it) against the canvas's own pixels, in the page (which decodes the capture):
// the count of pixels that differ, and the first.
async function screenAgainstCanvas(page) {
  const capture = await page.screenshot({type: 'png'});
  return page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const screen = document.createElement('canvas');
    screen.width = image.naturalWidth;
    screen.height = image.naturalHeight;
    const context = screen.getContext('2d', {willReadFrequently: true});
    context.drawImage(image, 0, 0);
    const shown = [...document.querySelectorAll('.kolvain-window')].filter((w) => w.style.visibility !== 'hidden');
    const results = [];
    for (const w of [shown.find((f) => f.parentElement.className === 'kolvain-modal') || shown[0]]) {
      const canvas = w.querySelector('canvas');
      const r = canvas.getBoundingClientRect();
      const left = Math.round(r.left * devicePixelRatio);
      const top = Math.round(r.top * devicePixelRatio);
      const own = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const seen = context.getImageData(left, top, canvas.width, canvas.height).data;
      let count = 0;
      let first = null;
      for (let i = 0; i < own.length; i += 4) {
        if (own[i] !== seen[i] || own[i + 1] !== seen[i + 1] || own[i + 2] !== seen[i + 2]) {
          if (first === null) first = [(i / 4) % canvas.width, Math.floor(i / 4 / canvas.width), [...own.slice(i, i + 3)], [...seen.slice(i, i + 3)]];
          ++count;
        }
      }
      results.push({title: w.querySelector('.kolvain-title').textContent, count, first: first && JSON.stringify(first)});
    }
    return results[0];
  }, `data:image/png;base64,${capture.toString('base64')}`);
}

test('the screen shows the main window\'s canvas and a box\'s pixel for pixel at device scales 1.25 and 1.5, on pages of every width', async () => {
  for (const scale of [1.25, 1.5]) {
    for (const width of [1280, 1281, 1366, 1920]) {
      const results = [];
      const game = await withBox(scale, {width, height: 800},
                                 async (shown) => results.push(await screenAgainstCanvas(shown.page)));
      results.push(await screenAgainstCanvas(game.page));
      assert.deepEqual(results.map((r) => r.title), [facts.titles.window, facts.titles.application]);
      const page = `scale ${scale}, a page ${game.size.width} x ${game.size.height} wide`;
      for (const r of results) assert.equal(r.count, 0, `${page}, ${r.title}: first differing [x, y, canvas, screen] ${r.first}`);
      await game.close();
    }
  }
});

// The main window's frame and the page's size, in CSS pixels; the room's step facts.
function mainFrame(page) {
  return page.evaluate(() => {
    const frame = document.querySelector('.kolvain-window').getBoundingClientRect().toJSON();
    const canvas = document.querySelector('.kolvain-client');
    return {frame, canvas: {width: canvas.width, height: canvas.height},
            page: {width: innerWidth, height: innerHeight}, fullScreen: document.fullscreenElement !== null};
  });
}

async function settled(page) {
  let before = await mainFrame(page);
  for (let tries = 0; tries < 50; ++tries) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    const now = await mainFrame(page);
    if (JSON.stringify(now) === JSON.stringify(before)) return now;
    before = now;
  }
  throw new Error('the layout never settled');
}

test('on a tablet under a finger the window takes the largest step that fits, above the page\'s own, three quarters of its width or more', async () => {
  const tablet = {width: 1180, height: 820};
  for (const [viewport, held] of [[tablet, 'sideways'], [{width: tablet.height, height: tablet.width}, 'upright']]) {
    const game = await p.openPhone(tabletBrowser, server.url, {viewport, scale: 2});
    await h.mainShown(game);
    const laid = await settled(game.page);
    const {quarters} = h.stepOf(laid.canvas, 192);
    assert.ok(quarters > 8, `${held}: at ${quarters} quarters, the page's own 2x or less`);
    const room = await p.pageLayout(game.page);
    const next = h.layout(192, quarters + 1).client;
    assert.ok(next.width / 2 + room.chrome.width > room.room.width || next.height / 2 + room.chrome.height > room.room.height,
              `${held}: ${quarters + 1} quarters fit too`);
    assert.ok(laid.frame.left >= 0 && laid.frame.top >= 0 && laid.frame.right <= viewport.width &&
              laid.frame.bottom <= viewport.height, `${held}: ${JSON.stringify(laid.frame)}`);
    if (held === 'sideways') {
      assert.ok(laid.frame.width >= 0.75 * viewport.width || laid.frame.height >= 0.75 * viewport.height,
                `${held}: the window is ${laid.frame.width} x ${laid.frame.height} on ${viewport.width} x ${viewport.height}`);
    }
    console.log(`tablet ${viewport.width} x ${viewport.height} at 2x, ${held}: ${quarters} quarters, ` +
                `${laid.canvas.width} x ${laid.canvas.height} device pixels, frame ${laid.frame.width} x ${laid.frame.height} CSS`);
    assert.deepEqual(game.errors.filter((e) => !/status of 404/.test(e)), []);
    await game.context.close();
  }
});

test('the full-screen button, beside no part of the window, fills the screen with the window, and Escape or the button leaves', async () => {
  const game = await h.openGame(browser, server.url, {scale: 1, viewport: {width: 1400, height: 1000}});
  await h.mainShown(game);
  const {page} = game;
  const button = page.locator('#kolvain-fullscreen');
  assert.equal(await button.isVisible(), true);
  const outside = await page.evaluate(() => {
    const b = document.getElementById('kolvain-fullscreen');
    const r = b.getBoundingClientRect();
    const frame = document.querySelector('.kolvain-window').getBoundingClientRect();
    return {tabIndex: b.tabIndex, inFrame: b.closest('.kolvain-window') !== null,
            overlaps: r.left < frame.right && frame.left < r.right && r.top < frame.bottom && frame.top < r.bottom};
  });
  assert.deepEqual(outside, {tabIndex: -1, inFrame: false, overlaps: false});
  const before = await settled(page);
  assert.equal(h.stepOf(before.canvas).quarters, 4, 'the page\'s own 1x, where it fits');

  for (const leave of ['Escape', 'button']) {
    await button.click();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    const full = await settled(page);
    const {quarters} = h.stepOf(full.canvas);
    assert.ok(quarters > 4, `full screen: ${quarters} quarters, not larger than the page's own`);
    const room = await p.pageLayout(page);
    const next = h.layout(96, quarters + 1).client;
    assert.ok(next.width + room.chrome.width > room.room.width || next.height + room.chrome.height > room.room.height,
              `full screen: ${quarters + 1} quarters fit too`);
    assert.equal(await page.evaluate(() => document.activeElement?.className), 'kolvain-client', 'the game keeps the keys');
    if (leave === 'Escape') await page.keyboard.press('Escape');
    else await button.click();
    await page.waitForFunction(() => document.fullscreenElement === null);
    const back = await settled(page);
    assert.deepEqual(back.canvas, before.canvas, `left by ${leave}: the window at its size before`);
  }
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('where the browser has no full screen there is no button for it', async () => {
  const game = await h.openGame(browser, server.url, {scale: 1});
  await game.page.addInitScript(() => Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false}));
  await game.page.reload();
  await h.mainShown(game);
  assert.equal(await game.page.locator('#kolvain-fullscreen').isVisible(), false);
  // On a desktop the line holds the keys alone: no more room than their line's.
  const heights = await game.page.evaluate(() => ({bar: document.getElementById('kolvain-bar').offsetHeight,
                                                   hint: document.getElementById('kolvain-hint').offsetHeight}));
  assert.equal(heights.bar, heights.hint, 'the line under the window takes no room for a button it has not');
  await game.context.close();
});

test('on a desktop the line under the window gives the arrow keys in the system\'s font, takes no focus, and is counted out of the window\'s room', async () => {
  const game = await h.openGame(browser, server.url, {scale: 2, viewport: {width: 1400, height: 1000}});
  await h.mainShown(game);
  const {page} = game;
  const keysLine = () => page.evaluate(() => {
    const keys = document.querySelector('#kolvain-hint > .kolvain-keys');
    const frame = document.querySelector('.kolvain-window');
    const canvas = frame.querySelector('canvas');
    return {text: keys.innerText, visible: keys.checkVisibility(), font: getComputedStyle(keys).fontFamily,
            own: Module.kolvainFont, line: keys.getBoundingClientRect().toJSON(), frame: frame.getBoundingClientRect().toJSON(),
            chrome: frame.offsetHeight - canvas.offsetHeight, bar: document.getElementById('kolvain-bar').offsetHeight};
  });
  const roomy = await settled(page);
  assert.equal(h.stepOf(roomy.canvas, 192).quarters, 8, 'the page\'s own 2x, where it fits with the line');
  const line = await keysLine();
  assert.equal(line.visible, true);
  for (const arrow of ['←', '→', '↓', '↑']) assert.ok(line.text.includes(arrow), line.text);
  assert.ok(!line.font.includes(line.own), `drawn in ${line.font}, the page's own font`);
  assert.ok(line.line.top >= line.frame.bottom - 0.01 && line.line.left >= line.frame.left - 0.01 &&
            line.line.right <= line.frame.right + 0.01, `the line ${JSON.stringify(line.line)} under ${JSON.stringify(line.frame)}`);

  // A click on it leaves the focus with the game's window.
  await page.mouse.click((line.line.left + line.line.right) / 2, (line.line.top + line.line.bottom) / 2);
  assert.equal(await page.evaluate(() => document.activeElement?.className), 'kolvain-client');

  // A page tall enough for the 2x window but not for the line under it too: the window takes the
  // step below, and the line stays on the page under it.
  const tall = h.layout(192).client.height / 2 + line.chrome;
  await page.setViewportSize({width: 1400, height: Math.floor(tall + line.bar / 2)});
  const squeezed = await settled(page);
  assert.ok(h.stepOf(squeezed.canvas, 192).quarters < 8, `${h.stepOf(squeezed.canvas, 192).quarters} quarters`);
  const under = await keysLine();
  assert.ok(under.visible && under.line.bottom <= squeezed.page.height + 0.01, JSON.stringify(under));

  // Under a finger the line says nothing of the keys.
  const phone = await p.openPhone(tabletBrowser, server.url, {viewport: p.Upright});
  await h.mainShown(phone);
  assert.equal(await phone.page.evaluate(() => document.querySelector('#kolvain-hint > .kolvain-keys').checkVisibility()), false);
  assert.deepEqual(game.errors, []);
  await phone.context.close();
  await game.context.close();
});
