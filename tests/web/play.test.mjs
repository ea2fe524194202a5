// The game played on the page under the test's clock: its paint box, pixel for pixel, against the
// window-sized replay harness's frame after the same start second, timer steps and keys, the keys (the keypad's too) that never scroll the
// page, the music of Start and Pause, a row filled by a player that reads the board off the canvas
// and the row sound it gives, the game-over box.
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

const facts = h.layout(96);
const track = (name) => `${facts.soundtrack.folder}/${name}`;
const playing = (page) => page.evaluate(() => [...document.querySelectorAll('audio')]
  .filter((a) => !a.paused).map((a) => a.dataset.track));

// The gravity interval at the start, as the harness's state says.
const gravity = Number(/^interval (\d+)$/m.exec(h.replay([`create ${h.StartSecond}`, 'state']).log)[1]);
const starsPerStep = gravity / h.StarStep;

// A game as both sides play it: the page's timers run half a star step out of phase with the
// stars' (Start is pressed then), so every gravity step is `starsPerStep` star steps and a tick.
class Game {
  constructor() {
    this.script = [`create ${h.StartSecond}`, 'start'];
    this.actions = [];
  }

  static stepLines(n) {
    const lines = [];
    for (let i = 0; i < n; ++i) lines.push(...Array(starsPerStep).fill('stars'), 'tick');
    return lines;
  }

  keys(keys) {
    this.script.push(...keys.map((k) => `key ${k}`));
    this.actions.push({keys});
  }

  steps(n) {
    this.script.push(...Game.stepLines(n));
    this.actions.push({steps: n});
  }

  // Plays the actions on the page at its scale, from its start: `beforeLast` runs before the last step.
  async play(page, {scale = 1, beforeLast = async () => {}} = {}) {
    await page.clock.runFor(h.StarStep / 2);
    await h.clickButton(page, 'SpeedButton1', scale);
    await page.waitForFunction((level) => [...document.querySelectorAll('audio')]
      .some((a) => a.dataset.track.endsWith(level) && !a.paused), track(facts.soundtrack.levels[0]));
    for (const [i, action] of this.actions.entries()) {
      for (const key of action.keys || []) await page.keyboard.press(KeyNames[key]);
      if (!action.steps) continue;
      const last = i === this.actions.length - 1;
      if (last && action.steps > 1) await page.clock.runFor(gravity * (action.steps - 1));
      if (last) await beforeLast();
      await page.clock.runFor(gravity * (last ? 1 : action.steps));
    }
  }
}

const Left = 37;
const Up = 38;
const Right = 39;
const Down = 40;
const KeyNames = {[Left]: 'ArrowLeft', [Up]: 'ArrowUp', [Right]: 'ArrowRight', [Down]: 'ArrowDown'};

async function startedGame(scale = 1) {
  const game = await h.openGame(browser, server.url, {scale, clock: true});
  await h.mainShown(game);
  return game;
}

test('the paint box on the page is the harness\'s frame, pixel for pixel, after the same start second, steps and keys, at every scale; no key scrolls the page', async () => {
  for (const scale of [1, 1.5, 2]) {
    const game = await startedGame(scale);
    const {page} = game;
    await page.evaluate(() => {
      window.kolvainKeys = [];
      window.addEventListener('keydown', (e) => window.kolvainKeys.push([e.key, e.defaultPrevented]));
    });
    const played = new Game();
    played.steps(1);
    played.keys([Left, Left, Up]);
    played.steps(2);
    await played.play(page, {scale});
    // The keypad's arrows with Num Lock off, and Space, which would scroll a page.
    const cdp = await game.context.newCDPSession(page);
    for (const [key, code, vk] of [['ArrowRight', 'Numpad6', Right], ['ArrowDown', 'Numpad2', Down], [' ', 'Space', 32]]) {
      for (const type of ['rawKeyDown', 'keyUp']) {
        await cdp.send('Input.dispatchKeyEvent', {type, key, code, windowsVirtualKeyCode: vk, location: code === 'Space' ? 0 : 3});
      }
    }
    played.script.push(`key ${Right}`, `key ${Down}`, 'key 32');
    const {frame, log} = h.windowReplay([...played.script, 'paint'], scale);
    assert.match(log, /key 37 -> 1/);
    const differing = h.differingPixels(await h.paintBox(page, scale), frame);
    assert.equal(differing.count, 0, `scale ${scale}: first differing [x, y, shown, expected]: ${JSON.stringify(differing.first)}`);
    const keys = await page.evaluate(() => window.kolvainKeys);
    assert.equal(keys.length, 6);
    assert.ok(keys.every(([, prevented]) => prevented), JSON.stringify(keys));
    assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
    assert.deepEqual(game.errors, []);
    await game.context.close();
  }
});

test('Start plays the first level\'s track, which starts over when it ends, Pause the intro again', async () => {
  const game = await h.openGame(browser, server.url);
  await h.mainShown(game);
  const {page} = game;
  await page.waitForFunction(() => [...document.querySelectorAll('audio')].some((a) => !a.paused));
  assert.deepEqual(await playing(page), [track(facts.soundtrack.intro)]);
  await h.clickButton(page, 'SpeedButton1');
  await page.waitForFunction(() => [...document.querySelectorAll('audio')].some((a) => !a.paused && a.dataset.track.includes('muzik')));
  assert.deepEqual((await playing(page)).map((t) => t.replace(/^\.\//, '')), [track(facts.soundtrack.levels[0])]);
  // Played to its end, the level's track starts over at the next gravity step's music check.
  await page.waitForFunction(() => [...document.querySelectorAll('audio')].some((a) => !a.paused && Number.isFinite(a.duration)));
  await page.evaluate(() => {
    const level = [...document.querySelectorAll('audio')].find((a) => !a.paused);
    level.currentTime = Math.max(0, level.duration - 0.2);
  });
  await page.waitForFunction(() => [...document.querySelectorAll('audio')].some((a) => a.ended));
  await page.waitForFunction(() => [...document.querySelectorAll('audio')]
    .some((a) => !a.paused && a.dataset.track.includes('muzik') && a.currentTime < a.duration / 2));
  assert.equal((await playing(page)).length, 1);
  await h.clickButton(page, 'SpeedButton2');
  await page.waitForFunction((intro) => [...document.querySelectorAll('audio')].some((a) => !a.paused && a.dataset.track === intro),
                             track(facts.soundtrack.intro));
  assert.deepEqual(await playing(page), [track(facts.soundtrack.intro)]);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// The board on the page as filled cells: a set of 'row,column' strings (the falling piece's too).
async function filledCells(page) {
  const cells = new Set();
  h.boardCells(await h.paintBox(page), 1).forEach((row, r) => row.forEach((cell, c) => {
    if (cell !== Empty) cells.add(`${r},${c}`);
  }));
  return cells;
}
const Empty = '0,0,0'; // the board's empty cell
const cellsOf = (set) => [...set].map((k) => k.split(',').map(Number));
const minus = (a, b) => new Set([...a].filter((k) => !b.has(k)));

// What the settled board and a piece resting on it leave: full rows removed, the rows above
// moved down.
function settle(settled, piece) {
  const {rows, columns} = facts.board;
  const all = new Set([...settled, ...piece]);
  const kept = [];
  for (let r = rows - 1; r >= 0; --r) {
    const row = [...Array(columns).keys()].filter((c) => all.has(`${r},${c}`));
    if (row.length < columns) kept.push(row);
  }
  const after = new Set();
  kept.forEach((row, i) => row.forEach((c) => after.add(`${rows - 1 - i},${c}`)));
  return {after, removed: rows - kept.length};
}

// Where the piece comes to rest dropped straight down from these cells; null where it cannot be.
function drop(settled, cells) {
  const {rows, columns} = facts.board;
  const fits = (dy) => cells.every(([r, c]) => c >= 0 && c < columns && r + dy < rows && !settled.has(`${r + dy},${c}`));
  if (!fits(0)) return null;
  let dy = 0;
  while (fits(dy + 1)) ++dy;
  return new Set(cells.map(([r, c]) => `${r + dy},${c}`));
}

// A board's worth for filling rows (the usual weights of a greedy player): low columns, few holes
// under filled cells, an even surface.
function worth(cells) {
  const {rows, columns} = facts.board;
  const heights = [];
  let holes = 0;
  for (let c = 0; c < columns; ++c) {
    let height = 0;
    for (let r = 0; r < rows; ++r) {
      if (cells.has(`${r},${c}`)) {
        if (height === 0) height = rows - r;
      } else if (height > 0) {
        ++holes;
      }
    }
    heights.push(height);
  }
  const total = heights.reduce((a, b) => a + b, 0);
  const bumps = heights.slice(1).reduce((sum, height, c) => sum + Math.abs(height - heights[c]), 0);
  return -0.51 * total - 0.36 * holes * 10 - 0.18 * bumps;
}

// A row filled and removed on the page; the sounds that played, checked at each step.
async function fillRow(url) {
  const game = await h.openGame(browser, url, {clock: true});
  await h.mainShown(game);
  const {page} = game;
  await new Game().play(page);
  const sounds = () => page.evaluate(() => window.kolvainSounds.map((s) => [s.path, s.beep]));
  let settled = new Set();
  for (let piece = 0; ; ++piece) {
    assert.ok(piece < 40, 'a row removed within 40 pieces');
    // The falling piece's turns, learnt at the top with Up (four turns bring it back).
    const turns = [];
    for (let t = 0; t < 4; ++t) {
      turns.push(cellsOf(minus(await filledCells(page), settled)));
      await page.keyboard.press('ArrowUp');
    }
    assert.equal(turns[0].length, 4, `piece ${piece} has four cells`);
    let best = null;
    turns.forEach((cells, t) => {
      for (let shift = -8; shift <= 8; ++shift) {
        const rest = drop(settled, cells.map(([r, c]) => [r, c + shift]));
        if (rest === null) continue;
        const {after, removed} = settle(settled, rest);
        const value = removed > 0 ? Infinity : worth(after);
        if (best === null || value > best.value) best = {t, shift, rest, after, removed, value};
      }
    });
    assert.ok(best, `a place for piece ${piece}`);
    for (let t = 0; t < best.t; ++t) await page.keyboard.press('ArrowUp');
    for (let i = 0; i < Math.abs(best.shift); ++i) await page.keyboard.press(best.shift < 0 ? 'ArrowLeft' : 'ArrowRight');
    // Down until it rests where the plan says; then the gravity step that settles it.
    for (let i = 0; i < facts.board.rows; ++i) {
      const falling = minus(await filledCells(page), settled);
      if ([...best.rest].every((k) => falling.has(k))) break;
      await page.keyboard.press('ArrowDown');
    }
    assert.deepEqual([...minus(await filledCells(page), settled)].sort(), [...best.rest].sort(), `piece ${piece} rests as planned`);
    assert.deepEqual(await sounds(), [], 'no row sound before a row is full');
    await page.clock.runFor(gravity);
    settled = best.after;
    const now = await filledCells(page);
    assert.equal(minus(now, settled).size, 4, 'the board as planned, and the next piece');
    if (best.removed > 0) break;
  }
  const played = await sounds();
  await game.context.close();
  return {played, errors: game.errors};
}

test('a row filled and removed plays the row sound then and not before; without its file, the beep', async () => {
  const row = track(facts.soundtrack.row);
  {
    const {played, errors} = await fillRow(server.url);
    assert.deepEqual(played, [[row, false]]);
    assert.deepEqual(errors, []);
  }
  const copy = h.siteWithout(row);
  const without = await h.serve(copy.root);
  try {
    const {played, errors} = await fillRow(without.url);
    assert.deepEqual(played, [[row, true]]);
    // The servers' answers to the fetches (a failed one is tried again after a while), and nothing else.
    assert.ok(errors.length >= 1 && errors.every((e) => /status of 404/.test(e)), errors.join('\n'));
  } finally {
    without.close();
    copy.remove();
  }
});

test('the game-over box, titled as the game says, comes when the board fills, and Return closes it', async () => {
  const game = await startedGame();
  const {page} = game;
  const played = new Game();
  played.steps(1);
  await played.play(page);
  // Steps until the box comes: none before the pieces reach the top.
  let shown = await h.windows(page);
  for (let step = 0; shown.length === 1 && step < 400; ++step) {
    await page.clock.runFor(gravity);
    shown = await h.windows(page);
  }
  assert.equal(shown.length, 2, 'the game ends');
  assert.equal(shown[1].title, facts.titles.gameOver);
  assert.ok(shown[1].modal && shown[1].closeButton);
  assert.deepEqual(await h.drawnOutsidePageFont(page), [], 'the box\'s text in the page\'s own font');
  const board = h.boardCells(await h.paintBox(page), 1);
  const empty = board[0][0];
  assert.ok(board.slice(0, 2).some((row) => row.some((cell) => cell !== empty)), 'the pieces reach the top');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('.kolvain-modal').length === 0);
  assert.equal((await h.windows(page)).length, 1);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
