// The page on a phone (touch, device scale 3, held sideways and upright), in the engines whose
// driver can touch (Chromium, with a phone's mobile viewport too, and Firefox): the window fitted
// to the screen at a quarter step, the touch controls beside or below it playing the game as the
// keys do, the first tap letting sound start, nothing zoomed, scrolled or selected under a finger;
// on a desktop, in every engine, no touch controls and the mouse's menu.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import * as h from './harness.mjs';
import * as p from './phone-support.mjs';

let server;
let browser; // a desktop's, with a mouse
let phoneBrowser; // a touch screen's
let gestureBrowser; // a touch screen's, sound held back until the player acts, as browsers do by default
before(async () => {
  server = await h.serve();
  browser = await h.launch();
  if (h.has('touch')) {
    phoneBrowser = await h.launch({touch: true});
    gestureBrowser = await h.launch({touch: true, gestureForSound: true});
  }
});
after(async () => {
  await browser?.close();
  await phoneBrowser?.close();
  await gestureBrowser?.close();
  server?.close();
});

const title = () => h.layout(96).titles.window;
const shown = line => line === `kolvain: window ${title()}`;

// The layout the canvas is at: the quarter step whose client size it has, as on a page of that
// step's own scale (so that the facts' pixelsPerInch is the step's).
function stepOf(canvas) {
  const {quarters} = h.stepOf(canvas);
  return {quarters, facts: h.layout(24 * quarters)};
}

// Waits until the fitting has settled: the same layout in two looks a while apart.
async function settled(page) {
  let before = await p.pageLayout(page);
  for (let tries = 0; tries < 50; ++tries) {
    await new Promise(resolve => setTimeout(resolve, 200));
    const now = await p.pageLayout(page);
    if (JSON.stringify(now) === JSON.stringify(before)) return now;
    before = now;
  }
  throw new Error('the layout never settled');
}

const inside = (r, area) => r.left >= -0.01 && r.top >= -0.01 && r.right <= area.width + 0.01 && r.bottom <= area.height + 0.01;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function checkFitted(laid, viewport, held) {
  const {quarters, facts} = stepOf(laid.canvas);
  const natural = h.layout(96 * p.PhoneScale);
  assert.ok(quarters < natural.scaleQuarters, `${held}: a phone's screen is smaller than the window at 3x`);
  assert.ok(quarters >= 5, `${held}: laid out at ${quarters} quarters`);
  // Nothing resampled: a canvas pixel for each device pixel, no shrinking.
  assert.equal(laid.transform, '', held);
  assert.ok(Math.abs(laid.canvas.css.width * p.PhoneScale - facts.client.width) < 0.05, held);
  assert.ok(Math.abs(laid.canvas.css.height * p.PhoneScale - facts.client.height) < 0.05, held);
  // The largest step that fits: the next one's window would not.
  const bigger = h.layout(24 * (quarters + 1)).client;
  assert.ok(bigger.width / p.PhoneScale + laid.chrome.width > laid.room.width ||
            bigger.height / p.PhoneScale + laid.chrome.height > laid.room.height, `${held}: ${quarters + 1} quarters fit too`);
  assert.ok(inside(laid.frame, viewport), `${held}: the window ${JSON.stringify(laid.frame)} leaves the screen`);
  assert.ok(laid.scroll.width <= laid.scroll.clientWidth && laid.scroll.height <= laid.scroll.clientHeight,
            `${held}: the page scrolls: ${JSON.stringify(laid.scroll)}`);
  // Upright, the line under the window says that sideways the window is larger; sideways it is empty.
  if (held === 'upright') {
    assert.match(laid.hint, /sideways/, held);
    assert.ok(laid.bar.top >= laid.frame.bottom - 0.01 && inside(laid.bar, viewport), `${held}: ${JSON.stringify(laid.bar)}`);
  } else {
    assert.equal(laid.hint, '', held);
  }
  assert.deepEqual(laid.keys.map(k => k.key).sort(), ['ArrowDown', 'ArrowLeft', 'ArrowRight', 'ArrowUp']);
  for (const key of laid.keys) {
    assert.ok(key.visible && key.width >= 48 && key.height >= 48, `${held}: ${key.key} ${key.width} x ${key.height}`);
    assert.ok(inside(key, viewport), `${held}: ${key.key} leaves the screen`);
    assert.ok(!overlap(key, laid.frame), `${held}: ${key.key} covers the window`);
    assert.ok(laid.bar.height === 0 || !overlap(key, laid.bar), `${held}: ${key.key} covers the line under the window`);
    // For the thumbs: beside the window held sideways, below it upright.
    if (held === 'sideways') assert.ok(key.right <= laid.frame.left || key.left >= laid.frame.right, `${held}: ${key.key}`);
    else assert.ok(key.top >= laid.frame.bottom, `${held}: ${key.key}`);
  }
  return quarters;
}

test('on a phone the window is laid out at the largest quarter step that fits beside or above the touch controls, and again when the phone turns', h.needs('touch'), async () => {
  for (const [viewport, held, turned] of [[p.Sideways, 'sideways', 'upright'], [p.Upright, 'upright', 'sideways']]) {
    const game = await p.openPhone(phoneBrowser, server.url, {viewport});
    await p.line(game, shown);
    const first = checkFitted(await settled(game), viewport, held);
    const other = {width: viewport.height, height: viewport.width};
    await game.setViewport(other);
    const second = checkFitted(await settled(game), other, turned);
    assert.notEqual(first, second, 'turning the phone lays the window out at the other step');
    assert.deepEqual(await game.allErrors(), []);
    await game.close();
  }
});

// The smallest step is 1x, as on the desktops: laid out there the window is sharp, where 1.25x
// shown smaller would be resampled. A phone 320 CSS pixels wide at device scale 2 (the first
// small phones of the kind) held upright has room for less even than that.
test('on a screen too small even for the 1x window it is laid out at 1x and shown smaller, evenly, and taps land on its buttons', h.needs('touch'), async () => {
  const small = {width: 320, height: 568};
  const game = await p.openPhone(phoneBrowser, server.url, {viewport: small, scale: 2});
  await p.line(game, shown);
  const laid = await settled(game);
  const {quarters, facts} = stepOf(laid.canvas);
  assert.equal(quarters, 4);
  // Too big for the room at its own size: shown smaller by one factor on both axes.
  assert.ok(facts.client.width / 2 + laid.chrome.width > laid.room.width);
  const shrink = /^scale\(([\d.]+)\)$/.exec(laid.transform);
  assert.ok(shrink && Number(shrink[1]) < 1, laid.transform);
  assert.ok(Math.abs(laid.canvas.css.width / laid.canvas.css.height - facts.client.width / facts.client.height) < 0.01);
  assert.ok(inside(laid.frame, small), JSON.stringify(laid.frame));
  for (const key of laid.keys) assert.ok(!overlap(key, laid.frame) && inside(key, small), key.key);
  assert.ok(laid.scroll.width <= laid.scroll.clientWidth && laid.scroll.height <= laid.scroll.clientHeight);
  await p.tapButton(game, facts, 'SpeedButton1');
  const level = h.layout(96).soundtrack;
  await p.line(game, line => line.startsWith('kolvain: playing ') && line.endsWith(`${level.folder}/${level.levels[0]}`));
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

// The falling piece's cells [row, column] on the board the canvas shows: those of another
// colour than the empty board's.
async function pieceCells(page, facts) {
  const image = await h.paintBox(page, facts.pixelsPerInch / 96);
  const cells = h.boardCells(image, image.width / facts.playfield.width, facts);
  const counts = new Map();
  for (const cell of cells.flat()) counts.set(cell, (counts.get(cell) || 0) + 1);
  const empty = [...counts].sort((a, b) => b[1] - a[1])[0][0];
  const at = [];
  cells.forEach((row, r) => row.forEach((cell, c) => {
    if (cell !== null && cell !== empty) at.push([r, c]);
  }));
  assert.ok(at.length > 0, 'no piece on the board');
  return at;
}

const shifted = (cells, rows, columns) => cells.map(([r, c]) => [r + rows, c + columns]);
const top = cells => Math.min(...cells.map(([r]) => r));

async function changed(page, facts, from, tries = 40) {
  while (tries-- > 0) {
    const now = await pieceCells(page, facts);
    if (JSON.stringify(now) !== JSON.stringify(from)) return now;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  return from;
}

// Under the test's clock where the engine has one (the repeats' times exact), in real time elsewhere.
test('the touch controls send the arrow keys: a tap moves the piece one column, a held button repeats, the keyboard still works', h.needs('touch'), async () => {
  const game = await p.openPhone(phoneBrowser, server.url, {clock: h.has('clock')});
  await p.line(game, shown);
  await game.advance(h.StarStep / 2);
  const laid = await settled(game);
  const {facts} = stepOf(laid.canvas);
  await p.tapButton(game, facts, 'SpeedButton1');
  await game.advance(h.StarStep);
  const start = await pieceCells(game, facts);
  // Columns only: in real time gravity may move the piece down meanwhile.
  const columns = cells => cells.map(([, c]) => c);

  const left = await p.touchKey(game, 'ArrowLeft');
  await game.tap(left.x, left.y);
  const moved = await changed(game, facts, start);
  assert.deepEqual(columns(moved), columns(shifted(start, 0, -1)), 'one column to the left');
  assert.equal(await game.evaluate(() => document.activeElement?.className), 'kolvain-client',
               'the game keeps the keyboard');
  await game.press('ArrowRight');
  const back = await changed(game, facts, moved);
  assert.deepEqual(columns(back), columns(start), 'the keyboard moves it back');

  // Held down for a while: the first repeat comes after a quarter second, then many; gravity adds
  // at most one row in that time.
  const down = await p.touchKey(game, 'ArrowDown');
  if (game.clocked) {
    const finger = await game.touchDown(down.x, down.y);
    await game.clock.runFor(200);
    const early = await changed(game, facts, back);
    assert.ok(top(early) - top(back) >= 1 && top(early) - top(back) <= 2, `before the first repeat: ${top(early) - top(back)} rows`);
    await game.clock.runFor(300);
    await finger.end();
    const held = await changed(game, facts, early);
    assert.ok(top(held) - top(back) >= 5, `held half a second: ${top(held) - top(back)} rows`);
    // Let go, it stops.
    await game.clock.runFor(300);
    const after = await pieceCells(game, facts);
    assert.ok(top(after) - top(held) <= 1, `after letting go: ${top(after) - top(held)} rows`);
  } else {
    // In real time: held, the piece goes down far faster than gravity takes it (five rows in less
    // than three gravity steps, where repeats give it some 30 a second); let go, no faster than gravity.
    const gravity = h.GravityStep;
    const from = top(await pieceCells(game, facts));
    const began = Date.now();
    const finger = await game.touchDown(down.x, down.y);
    let now = from;
    while (now - from < 5 && Date.now() - began < 3 * gravity) now = top(await pieceCells(game, facts));
    const took = Date.now() - began;
    await finger.end();
    assert.ok(now - from >= 5, `held ${took} ms: ${now - from} rows`);
    const released = top(await pieceCells(game, facts));
    await new Promise(resolve => setTimeout(resolve, gravity));
    const after = top(await pieceCells(game, facts));
    assert.ok(after - released <= 2, `a gravity step after letting go: ${after - released} rows`);
  }
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

// What Safari's players meet too, where the driver can touch: a touch's end as the gesture.
test('on a phone the first tap anywhere lets the sound start, and taps on Başlat, Beklet and Çıkış are clicks', h.needs('touch'), async () => {
  const soundtrack = h.layout(96).soundtrack;
  const playing = name => line => line.startsWith('kolvain: playing ') && line.endsWith(`${soundtrack.folder}/${name}`);
  const game = await p.openPhone(gestureBrowser, server.url);
  await p.line(game, shown);
  // Nothing of the page is read before the tap: a read would count as the player's act (in Firefox).
  await new Promise(resolve => setTimeout(resolve, 1000));
  assert.equal(game.lines.filter(playing(soundtrack.intro)).length, 0, 'the intro waits for the player');
  await game.tap(4, 4); // the page's corner, outside the window and the controls
  await p.line(game, playing(soundtrack.intro));
  const facts = stepOf((await settled(game)).canvas).facts;
  await p.tapButton(game, facts, 'SpeedButton1');
  await p.line(game, playing(soundtrack.levels[0]));
  // Beklet (pause) plays the intro again.
  await p.tapButton(game, facts, 'SpeedButton2');
  await p.line(game, playing(soundtrack.intro), {count: 2});
  // Çıkış ends the game; the ended page shows no controls.
  await p.tapButton(game, facts, 'SpeedButton3');
  await game.textOnce('KOLVAIN has ended');
  assert.equal(await game.evaluate(() => [...document.querySelectorAll('.kolvain-touch-key')]
    .filter(key => key.checkVisibility()).length), 0);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

// What the page asks of the browser under a finger, and what a long press gets: on a phone and,
// for the menu, on a desktop, where the mouse's right button keeps it.
function fingerRules(page) {
  return page.evaluate(() => {
    const style = getComputedStyle(document.body);
    const press = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
    document.querySelector('.kolvain-window').dispatchEvent(press);
    return {viewport: document.querySelector('meta[name="viewport"]').content, touchAction: style.touchAction,
            overscroll: style.overscrollBehaviorY, select: style.userSelect, menu: !press.defaultPrevented};
  });
}

test('under a finger the page neither zooms, scrolls, selects text nor opens a menu', h.needs('touch'), async () => {
  const game = await p.openPhone(phoneBrowser, server.url);
  await p.line(game, shown);
  const rules = await fingerRules(game);
  assert.match(rules.viewport, /width=device-width/);
  assert.match(rules.viewport, /viewport-fit=cover/);
  assert.deepEqual({...rules, viewport: undefined},
                   {viewport: undefined, touchAction: 'none', overscroll: 'none', select: 'none', menu: false});
  // A swipe over the page moves nothing: Chromium's own scroll gesture, and a finger's moves.
  if (h.has('cdp')) {
    const cdp = await game.cdp();
    await cdp.send('Input.synthesizeScrollGesture', {x: 420, y: 200, yDistance: -300, xDistance: -200, speed: 2000});
  }
  const finger = await game.touchDown(420, 300);
  for (let i = 1; i <= 5; ++i) await finger.move(420 - 40 * i, 300 - 50 * i);
  await finger.end();
  assert.deepEqual(await game.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
  await game.close();
});

test('with a mouse a long press keeps its menu', async () => {
  const desktop = await h.openGame(browser, server.url, {scale: 1});
  await h.mainShown(desktop);
  assert.equal((await fingerRules(desktop)).menu, true, 'a mouse keeps its menu');
  await desktop.close();
});

test('on a desktop with a mouse there are no touch controls and the window is at the desktop\'s scale', async () => {
  const game = await h.openGame(browser, server.url, {scale: 1});
  await h.mainShown(game);
  const laid = await settled(game);
  assert.equal(await game.evaluate(() => matchMedia('(pointer: fine)').matches), true);
  assert.ok(laid.keys.length === 4 && laid.keys.every(k => !k.visible), JSON.stringify(laid.keys));
  assert.deepEqual([laid.canvas.width, laid.canvas.height], [h.layout(96).client.width, h.layout(96).client.height]);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});
