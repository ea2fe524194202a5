// The page's windows: the main window's canvas and caption at device scales 1, 1.5 and 2 (WebKit's
// whole ones), the keyboard's focus from the start, the same picture in every run (under the test's
// clock), a hidden tab that paints nothing, a scale changed while the game runs, and Exit's ended page.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

let server;
let browser;
before(async () => {
  server = await h.serve();
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The colour most of a button shows on the canvas (its face, around the caption), by the layout
// at the scale.
function buttonFace(page, name, scale) {
  const b = h.layout(Math.round(96 * scale)).buttons.find((button) => button.name === name);
  return page.evaluate(({x, y, width, height}) => {
    const data = document.querySelector('.kolvain-client').getContext('2d').getImageData(x, y, width, height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return [...counts].sort((p, q) => q[1] - p[1])[0][0];
  }, b);
}

// GTK scales WebKitGTK's windows by whole factors only.
const scales = h.has('fractionalScale') ? [1, 1.5, 2] : [1, 2];

test('the main window is a canvas of its device pixels at each scale, under its caption, with the keys', async () => {
  for (const scale of scales) {
    const game = await h.openGame(browser, server.url, {scale});
    await h.mainShown(game);
    const facts = h.layout(Math.round(96 * scale));
    const shown = await h.windows(game);
    assert.equal(shown.length, 1, `scale ${scale}`);
    const [main] = shown;
    assert.deepEqual([main.width, main.height], [facts.client.width, facts.client.height], `scale ${scale}`);
    // Nothing resampled: one canvas pixel for each device pixel.
    assert.ok(Math.abs(main.cssWidth * scale - facts.client.width) < 0.01, `scale ${scale}: ${main.cssWidth}`);
    assert.ok(Math.abs(main.cssHeight * scale - facts.client.height) < 0.01, `scale ${scale}: ${main.cssHeight}`);
    assert.equal(main.title, facts.titles.window);
    assert.equal(main.closeButton, false, 'the main window is left through Exit');
    assert.equal(await game.title(), facts.titles.window);
    assert.equal(await game.evaluate(() => document.activeElement?.className), 'kolvain-client',
                 'the canvas has the keyboard from the start');
    // Centred on the page.
    const frame = await game.box('.kolvain-window');
    const viewport = await game.viewport();
    assert.ok(Math.abs(frame.x + frame.width / 2 - viewport.width / 2) <= 1, `scale ${scale}`);
    assert.deepEqual(await game.allErrors(), []);
    await game.close();
  }
});

// The whole canvas of the main window, as text for comparing.
const picture = (page) => page.evaluate(() => {
  const canvas = document.querySelector('.kolvain-client');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  let sum = 0;
  for (let i = 0; i < data.length; ++i) sum = (sum * 31 + data[i]) >>> 0;
  return `${canvas.width}x${canvas.height}:${sum}`;
});

test('the same start second gives the same picture, text and all, in every run', h.needs('clock'), async () => {
  const pictures = [];
  for (let run = 0; run < 2; ++run) {
    const game = await h.openGame(browser, server.url, {clock: true});
    await h.mainShown(game);
    await game.clock.runFor(10 * h.StarStep + h.StarStep / 2);
    pictures.push(await picture(game));
    assert.deepEqual(game.errors, []);
    await game.close();
  }
  assert.equal(pictures[0], pictures[1]);
});

// Under the test's clock where the engine has one; in real time elsewhere.
test('a hidden tab paints nothing, and the window is whole again when it shows', async () => {
  const game = await h.openGame(browser, server.url, {clock: h.has('clock')});
  const page = game;
  await h.mainShown(game);
  await page.evaluate(() => {
    window.kolvainPuts = 0;
    window.kolvainWhole = 0; // puts of the whole window
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      ++window.kolvainPuts;
      if (args[5] === this.canvas.width && args[6] === this.canvas.height) ++window.kolvainWhole;
      return put.apply(this, args);
    };
  });
  const visibility = (hidden) => h.setHidden(page, hidden);
  await page.advance(h.StarStep * 2);
  await page.waitFor(() => window.kolvainPuts > 0); // the stars move on a shown page
  await visibility(true);
  await page.advance(h.StarStep * (page.clocked ? 1 / 2 : 4)); // the loop takes the news
  const before = await page.evaluate(() => window.kolvainPuts);
  await page.advance(h.StarStep * 20);
  assert.equal(await page.evaluate(() => window.kolvainPuts), before, 'nothing painted while hidden');
  const whole = await page.evaluate(() => window.kolvainWhole);
  await visibility(false);
  await page.advance(h.StarStep / 2);
  await page.waitFor((n) => window.kolvainPuts > n, before);
  // Once the next star step has come, the whole window has been put on once, and only once.
  await page.advance(h.StarStep * 2);
  assert.equal(await page.evaluate(() => window.kolvainWhole), whole + 1, 'the whole window put on again');
  assert.deepEqual(await page.allErrors(), []);
  await game.close();
});

test('a device scale changed while the game runs lays the window out anew, and clicks land at the new scale', h.needs('rescale'), async () => {
  const game = await h.openGame(browser, server.url, {scale: 1});
  await h.mainShown(game);
  const face = await buttonFace(game, 'SpeedButton1', 1);
  const after = h.layout(192);
  // As a browser zoom does: the ratio doubles and the viewport's CSS size halves, in one change.
  // A page of 700 x 550 CSS pixels, where the window at 2x, its frame and the line under it fit.
  await game.emulate({width: 700, height: 550, scale: 2});
  await game.waitFor((width) => document.querySelector('.kolvain-client').width === width, after.client.width);
  const [main] = await h.windows(game);
  assert.deepEqual([main.width, main.height], [after.client.width, after.client.height]);
  assert.deepEqual([main.cssWidth * 2, main.cssHeight * 2], [after.client.width, after.client.height]);
  assert.equal(await buttonFace(game, 'SpeedButton1', 2), face, 'the whole new picture is on the canvas');
  await h.clickButton(game, 'SpeedButton1', 2);
  await h.untilPlaying(game, `${after.soundtrack.folder}/${after.soundtrack.levels[0]}`);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

test('Exit ends the game: no sound, and a page that says so with a link that starts it again', async () => {
  const game = await h.openGame(browser, server.url, {scale: 1});
  await h.mainShown(game);
  await h.clickButton(game, 'SpeedButton1');
  await game.waitFor(() => [...document.querySelectorAll('audio')].some((a) => !a.paused));
  await h.clickButton(game, 'SpeedButton3');
  await game.textOnce('KOLVAIN has ended');
  assert.equal(await game.evaluate(() => document.querySelectorAll('canvas').length), 0);
  assert.equal(await game.evaluate(() => [...document.querySelectorAll('audio')].filter((a) => !a.paused).length), 0);
  assert.equal(await game.evaluate(() => document.getElementById('kolvain-again')?.textContent), 'Play again');
  await game.clickElement('#kolvain-again');
  await h.mainShown(game, 2);
  assert.equal((await h.windows(game)).length, 1);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

test('a sideways wheel or swipe over the page neither scrolls it nor leaves it, and a click after plays on', async () => {
  const game = await h.openGame(browser, server.url, {scale: 1});
  await h.mainShown(game);
  const url = await game.url();
  const entries = await game.evaluate(() => history.length);
  await game.evaluate(() => {
    window.kolvainWheels = [];
    // Read once the event's dispatch is over: whichever listener ran last, it was kept from the page.
    window.addEventListener('wheel', (e) => setTimeout(() => window.kolvainWheels.push(e.defaultPrevented), 0));
  });
  const box = await game.box('.kolvain-client');
  await game.wheel(box.x + box.width / 2, box.y + box.height / 2, -250, 0);
  await game.waitFor(() => window.kolvainWheels.length >= 1);
  const wheels = await game.evaluate(() => window.kolvainWheels);
  assert.ok(wheels.every((kept) => kept), `the wheel kept from the browser: ${wheels}`);
  await h.clickButton(game, 'SpeedButton1');
  await game.waitFor(() => [...document.querySelectorAll('audio')].some((a) => !a.paused));
  assert.equal(await game.url(), url);
  assert.equal(await game.evaluate(() => history.length), entries);
  assert.deepEqual(await game.evaluate(() => [scrollX, scrollY]), [0, 0]);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

test('window.kolvainLog holds the page\'s console lines, its uncaught errors and unhandled rejections', async () => {
  const game = await h.openGame(browser, server.url, {scale: 1});
  await h.mainShown(game);
  const title = h.layout(96).titles.window;
  await game.evaluate(() => {
    console.warn('a warning', 2);
    setTimeout(() => { throw new Error('thrown past the page'); }, 0);
    Promise.reject(new Error('rejected unheard'));
  });
  await game.waitFor(() => window.kolvainLog.filter((e) => e.level === 'error').length >= 2);
  const log = await game.evaluate(() => window.kolvainLog);
  const shown = log.find((e) => e.text === `kolvain: window ${title}`);
  assert.equal(shown?.level, 'debug', JSON.stringify(log));
  assert.ok(shown.at > 0 && shown.at <= log[log.length - 1].at);
  assert.ok(log.some((e) => e.level === 'warn' && e.text === 'a warning 2'));
  assert.ok(log.some((e) => e.level === 'error' && e.text === 'thrown past the page'));
  assert.ok(log.some((e) => e.level === 'error' && e.text === 'rejected unheard'));
  // Still printed: the console saw the same lines (where the engine's driver passes it on).
  if (h.has('console')) assert.ok(game.lines.includes(`kolvain: window ${title}`) && game.lines.includes('a warning 2'));
  await game.close();
});
