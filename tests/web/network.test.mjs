// The page through a bad network, in real time (the page's retries run on its own clock), served by
// the local server with its faults: a track
// that comes at 2 KB/s or never holds nothing up, the stars moving and the arrows steering while it
// comes; a server that refuses for a while, a cut connection, a redirect loop and a page offline
// before the track was ever fetched are the network's, which passes: no box at any time, the
// level's track playing soon after the network is back, and Beklet's intro after it; a track the
// server has not still gives its box, and gravity goes on behind it; one whose bytes are no MP3
// gives it once they come, unless a newer open has replaced it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const facts = h.layout(96);
const intro = `${facts.soundtrack.folder}/${facts.soundtrack.intro}`;
const level = `./${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`; // as the game names it
const levelPath = `/${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`; // as the server sees it
const boxShown = (l) => l === `kolvain: window ${facts.titles.application}`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The gravity interval at the start, as the harness's state says.
const gravity = Number(/^interval (\d+)$/m.exec(h.replay([`create ${h.StartSecond}`, 'state']).log)[1]);

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

// The page's only errors are the network's own lines for what it could not fetch.
const notNetwork = (errors) => errors.filter((e) => !h.isNetworkFailure(e));

// The game on a server of its own, its intro playing; `check(server, game)` runs, then the page
// must have had no box and no error but the network's.
async function withGame(check, {boxes = 0, serviceWorkers = 'allow'} = {}) {
  const server = await h.serve();
  try {
    const game = await h.openGame(browser, server.url, {serviceWorkers});
    await h.mainShown(game);
    await h.consoleLine(game, (l) => l === `kolvain: playing ${intro}`);
    // Every picture the page puts on its canvas, counted.
    await game.evaluate(() => {
      window.kolvainPuts = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        ++window.kolvainPuts;
        return put.apply(this, args);
      };
    });
    await check(server, game);
    await game.read();
    assert.equal(game.lines.filter(boxShown).length, boxes, game.lines.join('\n'));
    assert.deepEqual(notNetwork(await game.allErrors()), []);
    await game.close();
  } finally {
    await server.close();
  }
}

// Pictures put on the canvas in `ms`: the stars alone move twenty times a second.
async function paintsIn(page, ms) {
  const before = await page.evaluate(() => window.kolvainPuts);
  await sleep(ms);
  return (await page.evaluate(() => window.kolvainPuts)) - before;
}

const asked = (server, p) => server.requests.filter((r) => r.method === 'GET' && r.path.split('?')[0] === p).length;

for (const [name, fault] of [['at 2 KB/s', {slow: 2048}], ['that never answers', {hang: true}]]) {
  test(`a level track ${name} holds nothing: after Başlat the stars move and Left moves the piece within one tick`, () =>
    withGame(async (server, game) => {
      const page = game;
      server.fault(levelPath, fault);
      await h.clickButton(page, 'SpeedButton1');
      for (let tries = 0; asked(server, levelPath) === 0; ++tries) {
        assert.ok(tries < 500, 'the level track was asked for');
        await sleep(10);
      }
      // Twenty star steps a second: at least half of them painted while the track comes.
      const paints = await paintsIn(page, 1000);
      assert.ok(paints >= 10, `${paints} pictures in a second`);
      await h.leftMovesThePiece(page, gravity);
      // Coming, the track counts as playing: the gravity steps' music check leaves it alone.
      await sleep(3 * gravity);
      assert.equal(asked(server, levelPath), 1, 'asked for once');
      assert.ok(!game.lines.some((l) => l.startsWith('kolvain: playing ./')), 'the level track has not come');
    }));
}

// Each outage begins just before Başlat and ends with `mend`; what the page says meanwhile.
const outages = [
  {name: 'a server that refuses for 4 s from Başlat', lasts: 4000, told: 'the network failed',
   begin: async (server) => {
     await server.stop();
     return () => server.start();
   }},
  {name: 'a cut connection', lasts: 2500, told: 'the network failed',
   begin: async (server) => server.fault(levelPath, {cut: 64 * 1024})},
  {name: 'a redirect loop', lasts: 2500, told: 'the network failed',
   begin: async (server) => server.fault(levelPath, {redirectLoop: true})},
  // The server goes too: whether the browser's offline reaches its worker is the browser's affair.
  {name: 'offline before the track was ever fetched', lasts: 2500, told: 'the page is offline',
   begin: async (server, game) => {
     await game.setOffline(true);
     await server.stop();
     return async () => {
       await server.start();
       await game.setOffline(false);
     };
   }},
];

for (const outage of outages) {
  test(`${outage.name}: no box, the level's track plays within 2 s of the return, and Beklet then plays the intro`, () =>
    withGame(async (server, game) => {
      const page = game;
      const mend = await outage.begin(server, game);
      const since = game.lines.length;
      await h.clickButton(page, 'SpeedButton1');
      const waiting = await h.consoleLine(game, (l, i) => i >= since && l.startsWith(`kolvain: waiting for ${level}: `));
      assert.equal(waiting, `kolvain: waiting for ${level}: ${outage.told}`);
      await sleep(outage.lasts);
      assert.ok(!game.lines.some(boxShown), 'no box while the network is away');
      await h.leftMovesThePiece(page, gravity);
      await mend();
      const back = Date.now();
      await h.consoleLine(game, (l, i) => i >= since && l === `kolvain: playing ${level}`, 10000);
      const took = Date.now() - back;
      assert.ok(took < 2000, `the level's track played ${took} ms after the network came back`);
      const paused = game.lines.length;
      await h.clickButton(page, 'SpeedButton2');
      await h.consoleLine(game, (l, i) => i >= paused && l === `kolvain: playing ${intro}`, 10000);
      assert.ok(!game.lines.some((l) => l.startsWith('kolvain: cannot open')), game.lines.join('\n'));
    }));
}

test('a level track the server has not gives its box with the open\'s text, from the loop, with gravity going on behind it; Başlat then finds nothing open', () =>
  withGame(async (server, game) => {
    const page = game;
    server.fault(levelPath, {status: 404});
    await h.clickButton(page, 'SpeedButton1');
    const reason = await h.consoleLine(game, (l) => l.startsWith('kolvain: cannot open'));
    assert.equal(reason, `kolvain: cannot open ${level}: the server answered 404 (Not Found)`);
    await h.consoleLine(game, boxShown);
    // The piece falls behind the box.
    const before = await h.filledCells(page);
    await sleep(3 * gravity);
    const after = await h.filledCells(page);
    assert.ok(Math.min(...after.map(([r]) => r)) > Math.min(...before.map(([r]) => r)), 'gravity goes on');
    await page.press('Enter');
    await page.waitFor(() => document.querySelectorAll('.kolvain-modal').length === 0);
    // What follows a failed open follows: Başlat's stop finds nothing open, and says so in a box.
    await h.clickButton(page, 'SpeedButton1');
    await h.consoleLine(game, (l) => game.lines.filter(boxShown).length === 2);
    assert.equal(game.lines.filter((l) => l.startsWith('kolvain: cannot open')).length, 1, 'no second open');
    assert.equal(asked(server, levelPath), 1);
  }, {boxes: 2}));

// Bytes that are no MP3, coming at 10 a second (the page's worker kept out, which would wait for
// them all): the open is told bad a second later, when the first ten have come.
const slowGarbage = {garbage: true, slow: 10};

test('a level track that turns out no MP3 once its first bytes come gives its box then, from the loop', () =>
  withGame(async (server, game) => {
    server.fault(levelPath, slowGarbage);
    await h.clickButton(game, 'SpeedButton1');
    await h.leftMovesThePiece(game, gravity);
    assert.ok(!game.lines.some(boxShown), 'no box before the bytes come');
    const reason = await h.consoleLine(game, (l) => l.startsWith('kolvain: cannot open'));
    assert.equal(reason, `kolvain: cannot open ${level}: not a playable MP3 file`);
    await h.consoleLine(game, boxShown);
  }, {boxes: 1, serviceWorkers: 'block'}));

test('the failure of an open that a newer one replaced is never told: Beklet before the level track is found bad', () =>
  withGame(async (server, game) => {
    server.fault(levelPath, slowGarbage);
    const since = game.lines.length;
    await h.clickButton(game, 'SpeedButton1');
    await h.clickButton(game, 'SpeedButton2');
    await h.consoleLine(game, (l, i) => i >= since && l === `kolvain: playing ${intro}`);
    await sleep(2500); // past the time the level track's bytes would have told
    assert.ok(!game.lines.some((l) => l.startsWith('kolvain: cannot open')), game.lines.join('\n'));
  }, {serviceWorkers: 'block'}));
