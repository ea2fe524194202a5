// The game played on the page: under the test's clock (Chromium) its paint box, pixel for pixel,
// against the window-sized replay harness's frame after the same start second, timer steps and
// keys, the keypad's keys too; in every engine the arrow keys that move the piece and never scroll
// the page, the music of Start and Pause, a row filled by a player that reads the board off the
// canvas and the row sound it gives, the game-over box (in real time where the engine has no
// test's clock).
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
const playing = h.playing;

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

  // Plays the actions on the page at its scale, from its start (the actions' steps under the
  // test's clock only; in real time, Start alone).
  async play(page, {scale = 1} = {}) {
    await page.advance(h.StarStep / 2);
    await h.clickButton(page, 'SpeedButton1', scale);
    await h.untilPlaying(page, track(facts.soundtrack.levels[0]));
    for (const action of this.actions) {
      for (const key of action.keys || []) await page.press(KeyNames[key]);
      if (action.steps) await page.clock.runFor(gravity * action.steps);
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

test('the paint box on the page is the harness\'s frame, pixel for pixel, after the same start second, steps and keys, at every scale; no key scrolls the page', h.needs('clock'), async () => {
  for (const scale of [1, 1.5, 2]) {
    const game = await startedGame(scale);
    const page = game;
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
    const cdp = await game.cdp();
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
    await game.close();
  }
});

// The falling piece's columns, read off the canvas: the cells of another colour than the empty board's.
async function pieceColumns(page) {
  return [...await filledCells(page)].map((k) => Number(k.split(',')[1])).sort((a, b) => a - b);
}

test('the arrow keys and Space reach the game, which keeps them from the page: Left and Right move the piece, nothing scrolls', async () => {
  const game = await h.openGame(browser, server.url);
  await h.mainShown(game);
  await game.evaluate(() => {
    window.kolvainKeys = [];
    window.addEventListener('keydown', (e) => window.kolvainKeys.push([e.key, e.defaultPrevented]));
  });
  await h.clickButton(game, 'SpeedButton1');
  await h.untilPlaying(game, track(facts.soundtrack.levels[0]));
  const start = await pieceColumns(game);
  assert.equal(start.length, 4, `a piece on the board: ${start}`);
  // Whatever gravity does meanwhile, a key moves the piece's columns.
  const moved = async (key, by) => {
    const before = await pieceColumns(game);
    await game.press(key);
    const wanted = JSON.stringify(before.map((c) => c + by));
    let after;
    for (let tries = 0; tries < 40; ++tries) {
      after = await pieceColumns(game);
      if (JSON.stringify(after) === wanted) break;
      await new Promise((r) => setTimeout(r, 25));
    }
    assert.equal(JSON.stringify(after), wanted, `${key}: ${before} -> ${after}`);
  };
  await moved('ArrowLeft', -1);
  await moved('ArrowLeft', -1);
  await moved('ArrowRight', 1);
  for (const key of ['ArrowDown', 'ArrowUp', 'Space']) await game.press(key);
  const keys = await game.evaluate(() => window.kolvainKeys);
  assert.deepEqual(keys.map(([key]) => key), ['ArrowLeft', 'ArrowLeft', 'ArrowRight', 'ArrowDown', 'ArrowUp', ' ']);
  assert.ok(keys.every(([, prevented]) => prevented), JSON.stringify(keys));
  assert.deepEqual(await game.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

test('Start plays the first level\'s track, which starts over when it ends, Pause the intro again', async () => {
  const game = await h.openGame(browser, server.url);
  await h.mainShown(game);
  const page = game;
  // WebKit holds sound back until the player acts whatever the test asks, as Safari does: a key
  // that does nothing before Start lets it out.
  if (h.engine === 'webkit') await page.press('ArrowDown');
  await page.waitFor(() => [...document.querySelectorAll('audio')].some((a) => !a.paused));
  assert.deepEqual(await playing(page), [track(facts.soundtrack.intro)]);
  await h.clickButton(page, 'SpeedButton1');
  await page.waitFor(() => [...document.querySelectorAll('audio')].some((a) => !a.paused && a.dataset.track.includes('muzik')));
  assert.deepEqual((await playing(page)).map((t) => t.replace(/^\.\//, '')), [track(facts.soundtrack.levels[0])]);
  // Played to its end, the level's track starts over at the next gravity step's music check.
  await page.waitFor(() => [...document.querySelectorAll('audio')].some((a) => !a.paused && Number.isFinite(a.duration)));
  // Its end kept on the page when it comes, not on its element: the music check closes the ended
  // track and opens it anew, its element gone from the page, within a gravity step, which under
  // load may pass between two looks. The wait is the play left after the seek and the same
  // allowance every other wait has.
  const left = await page.evaluate(() => {
    const level = [...document.querySelectorAll('audio')].find((a) => !a.paused);
    window.kolvainTrackEnded = null;
    level.addEventListener('ended', () => { window.kolvainTrackEnded = level.dataset.track; }, {once: true});
    level.currentTime = Math.max(0, level.duration - 0.2);
    return level.duration - level.currentTime;
  });
  const ended = await page.waitFor(() => window.kolvainTrackEnded, null, {timeout: left * 1000 + 20000});
  assert.equal(ended.replace(/^\.\//, ''), track(facts.soundtrack.levels[0]));
  await page.waitFor(() => [...document.querySelectorAll('audio')]
    .some((a) => !a.paused && a.dataset.track.includes('muzik') && a.currentTime < a.duration / 2));
  assert.equal((await playing(page)).length, 1);
  await h.clickButton(page, 'SpeedButton2');
  await page.waitFor((intro) => [...document.querySelectorAll('audio')].some((a) => !a.paused && a.dataset.track === intro),
                     track(facts.soundtrack.intro));
  assert.deepEqual(await playing(page), [track(facts.soundtrack.intro)]);
  // The element plays before the browser's sound pipeline has opened its stream on the server.
  if (browser.pulse) await h.until('the music on the sound server', async () => await browser.pulse.streams() >= 1);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});

// The board on the page as filled cells: a set of 'row,column' strings (the falling piece's too).
async function filledCells(page) {
  const cells = new Set();
  (await h.boardCellsOnPage(page)).forEach((row, r) => row.forEach((cell, c) => {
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

// A board's worth for filling rows, after the piece came to rest at `rest` (the weights of a
// well-known one-piece player): a low landing, rows and columns with few changes between filled and
// empty cells, few holes under filled cells, few wells.
function worth(cells, rest) {
  const {rows, columns} = facts.board;
  const filled = (r, c) => c < 0 || c >= columns || r >= rows || (r >= 0 && cells.has(`${r},${c}`));
  const restRows = cellsOf(rest).map(([r]) => r);
  const landing = rows - (Math.min(...restRows) + Math.max(...restRows)) / 2;
  let rowChanges = 0;
  let columnChanges = 0;
  let holes = 0;
  let wells = 0;
  for (let r = 0; r < rows; ++r) {
    for (let c = -1; c < columns; ++c) rowChanges += filled(r, c) !== filled(r, c + 1) ? 1 : 0;
  }
  for (let c = 0; c < columns; ++c) {
    let covered = false;
    let depth = 0;
    for (let r = 0; r < rows; ++r) {
      columnChanges += (r > 0 && filled(r - 1, c)) !== filled(r, c) ? 1 : 0;
      if (filled(r, c)) covered = true;
      else if (covered) ++holes;
      if (!filled(r, c) && filled(r, c - 1) && filled(r, c + 1)) wells += ++depth;
      else depth = 0;
    }
    columnChanges += filled(rows - 1, c) ? 0 : 1; // the floor
  }
  return -4.5 * landing - 3.2 * rowChanges - 9.3 * columnChanges - 7.9 * holes - 3.4 * wells;
}

// The board once the keys just sent have been played: at once under the test's clock; in real
// time the driver may return before the page has taken them (WebKit's does), so the board is read
// again a moment later until two reads agree.
async function boardAfterKeys(page) {
  if (page.clocked) return filledCells(page);
  let before = null;
  for (let tries = 0; tries < 10; ++tries) {
    await new Promise((r) => setTimeout(r, h.StarStep));
    const now = await filledCells(page);
    if (before && JSON.stringify([...now]) === JSON.stringify([...before])) return now;
    before = now;
  }
  return before;
}

// Waits until the board shows the settled cells and a new piece of four (at once under the test's
// clock, after its gravity step; within a few steps in real time).
async function untilSettled(page, settled) {
  if (page.clocked) await page.clock.runFor(gravity);
  const deadline = Date.now() + 20 * gravity;
  for (;;) {
    const now = await filledCells(page);
    if ([...settled].every((k) => now.has(k)) && minus(now, settled).size === 4) return;
    assert.ok(!page.clocked && Date.now() < deadline,
              `the board as planned, and the next piece: ${JSON.stringify([...minus(now, settled)])} beside the settled`);
    await new Promise((r) => setTimeout(r, gravity / 6));
  }
}

// A row filled and removed on the page, under the test's clock where the engine has one and in
// real time elsewhere (gravity moves the piece while the player looks: the plan takes its columns
// and turn, and drops it straight down); the sounds that played, checked at each step.
async function fillRow(url) {
  const game = await h.openGame(browser, url, {clock: h.has('clock')});
  await h.mainShown(game);
  const page = game;
  await new Game().play(page);
  const sounds = () => page.evaluate(() => window.kolvainSounds.map((s) => [s.path, s.beep]));
  let settled = new Set();
  let removed = 0;
  // In real time the start second, and so the pieces, differ from run to run: the player removes
  // a row within 20 pieces on nearly every sequence.
  for (let piece = 0; ; ++piece) {
    assert.ok(piece < 40, 'a row removed within 40 pieces');
    // The falling piece's turns, learnt at the top with Up (four turns bring it back).
    const turns = [];
    for (let t = 0; t < 4; ++t) {
      turns.push(cellsOf(minus(await boardAfterKeys(page), settled)));
      await page.press('ArrowUp');
    }
    assert.equal(turns[0].length, 4, `piece ${piece} has four cells`);
    let best = null;
    turns.forEach((cells, t) => {
      // Every column in reach, whatever the piece's frame leaves empty at its sides.
      for (let shift = -facts.board.columns; shift <= facts.board.columns; ++shift) {
        const rest = drop(settled, cells.map(([r, c]) => [r, c + shift]));
        if (rest === null) continue;
        const {after, removed} = settle(settled, rest);
        const value = removed > 0 ? Infinity : worth(after, rest);
        if (best === null || value > best.value) best = {t, shift, rest, after, removed, value};
      }
    });
    assert.ok(best, `a place for piece ${piece}`);
    await page.press('ArrowUp', best.t);
    await page.press(best.shift < 0 ? 'ArrowLeft' : 'ArrowRight', Math.abs(best.shift));
    // Down as many rows as it is above its rest (a Down there does nothing), until it rests where
    // the plan says (or, in real time, gravity has settled it there); then the gravity step that
    // settles it.
    const topRow = (cells) => Math.min(...cellsOf(cells).map(([r]) => r));
    for (let i = 0; i < facts.board.rows; ++i) {
      const falling = minus(await boardAfterKeys(page), settled);
      if ([...best.rest].every((k) => falling.has(k))) break;
      await page.press('ArrowDown', Math.max(1, topRow(best.rest) - topRow(falling)));
    }
    if (page.clocked) {
      assert.deepEqual([...minus(await filledCells(page), settled)].sort(), [...best.rest].sort(), `piece ${piece} rests as planned`);
    }
    if (best.removed === 0) assert.deepEqual(await sounds(), [], 'no row sound before a row is full');
    settled = best.after;
    await untilSettled(page, settled);
    removed = best.removed;
    if (removed > 0) break;
  }
  const played = await sounds();
  await game.close();
  return {played, removed, errors: game.errors};
}

test('a row filled and removed plays the row sound then and not before; without its file, the beep', async () => {
  const row = track(facts.soundtrack.row);
  {
    // The sound once for each row the piece filled.
    const {played, removed, errors} = await fillRow(server.url);
    assert.deepEqual(played, Array(removed).fill([row, false]));
    assert.deepEqual(errors, []);
  }
  const copy = h.siteWithout(row);
  const without = await h.serve(copy.root);
  try {
    const {played, removed, errors} = await fillRow(without.url);
    assert.deepEqual(played, Array(removed).fill([row, true]));
    // The servers' answers to the fetches (a failed one is tried again after a while), where the
    // engine's driver passes them on, and nothing else.
    assert.ok(errors.every((e) => /status of 404/.test(e)), errors.join('\n'));
    if (h.has('networkErrors')) assert.ok(errors.length >= 1, 'the 404s are seen');
  } finally {
    without.close();
    copy.remove();
  }
});

test('the game-over box, titled as the game says, comes when the board fills, and Return closes it', async () => {
  const game = await h.openGame(browser, server.url, {clock: h.has('clock')});
  await h.mainShown(game);
  const page = game;
  await new Game().play(page);
  // Steps until the box comes: none before the pieces reach the top. Down hurries each piece there.
  let shown = await h.windows(page);
  for (let step = 0; shown.length === 1 && step < 400; ++step) {
    for (let i = 0; i < 5 && step % 2 && !page.clocked; ++i) await page.press('ArrowDown');
    await page.advance(gravity);
    shown = await h.windows(page);
  }
  assert.equal(shown.length, 2, 'the game ends');
  assert.equal(shown[1].title, facts.titles.gameOver);
  assert.ok(shown[1].modal && shown[1].closeButton);
  assert.deepEqual(await h.drawnOutsidePageFont(page), [], 'the box\'s text in the page\'s own font');
  const board = h.boardCells(await h.paintBox(page), 1);
  const empty = board[0][0];
  assert.ok(board.slice(0, 2).some((row) => row.some((cell) => cell !== empty)), 'the pieces reach the top');
  await page.press('Enter');
  await page.waitFor(() => document.querySelectorAll('.kolvain-modal').length === 0);
  assert.equal((await h.windows(page)).length, 1);
  assert.deepEqual(await game.allErrors(), []);
  await game.close();
});
