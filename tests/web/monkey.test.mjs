// A monkey under a bad network: KOLVAIN_MONKEY_SECONDS (300) of random input (the arrows, Return,
// Space, clicks on Başlat and Beklet, the wheel, the tab hidden and shown) while the server cycles
// through the network's faults on the tracks (slow, never answering, cut, short, a server's error,
// a redirect loop, the server stopped, the page offline), with the page's worker kept out so that
// every open reaches the server. Throughout: no page error, no box but the game's own (a fault of
// the network is no cause for one), the stars moving whenever the page is in sight; and at the end,
// the network mended, Başlat's music plays. The seed is printed; KOLVAIN_MONKEY_SEED plays a run again.
// Runs in real time, beside the other page tests.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import * as h from './harness.mjs';

const seconds = Number(process.env.KOLVAIN_MONKEY_SECONDS || 300);
const seed = Number(process.env.KOLVAIN_MONKEY_SEED || Math.floor(Math.random() * 2 ** 31));
const facts = h.layout(96);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// mulberry32: a small generator of numbers in [0, 1) from the seed.
function generator(state) {
  return () => {
    state = (state + 0x6D2B79F5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The network's faults, each for a while: on every track, or the whole network away.
const Faults = [
  {name: 'none'},
  {name: '2 KB/s', how: {slow: 2048}},
  {name: '16 KB/s', how: {slow: 16384}},
  {name: 'never answering', how: {hang: true}},
  {name: 'cut', how: {cut: 32 * 1024}},
  {name: 'short', how: {truncate: 100 * 1024}},
  {name: '503', how: {status: 503}},
  {name: '500', how: {status: 500}},
  {name: '429', how: {status: 429}},
  {name: 'redirect loop', how: {redirectLoop: true}},
  {name: 'server stopped', begin: (server) => server.stop(), end: (server) => server.start()},
  {name: 'offline', begin: (server, game) => game.setOffline(true), end: (server, game) => game.setOffline(false)},
];

test(`${seconds} s of random input under a bad network (seed ${seed}): no page error, no box but the game's own, the stars moving, the music playing at the end`, async (t) => {
  const random = generator(seed);
  const between = (low, high) => low + random() * (high - low);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const game = await h.openGame(browser, server.url, {serviceWorkers: 'block'});
    const page = game;
    await h.mainShown(game);
    // The largest gap between two pictures while the page is in sight (the stars move every 50 ms).
    await page.evaluate(() => {
      const watch = {last: performance.now(), worst: 0, count: 0};
      window.kolvainPaints = watch;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        const now = performance.now();
        if (!document.hidden) {
          watch.worst = Math.max(watch.worst, now - watch.last);
          ++watch.count;
        }
        watch.last = now;
        return put.apply(this, args);
      };
      document.addEventListener('visibilitychange', () => { watch.last = performance.now(); });
    });
    const canvas = await page.box('.kolvain-client');
    const inButton = (name) => {
      const b = facts.buttons.find((button) => button.name === name);
      return [canvas.x + b.x + between(4, b.width - 4), canvas.y + b.y + between(4, b.height - 4)];
    };

    let fault = Faults[0];
    let undo = () => {};
    let nextFault = Date.now();
    let hiddenUntil = 0;
    const faultsMet = new Set();
    const began = Date.now();
    const endFault = async () => {
      undo();
      undo = () => {};
      if (fault.end) await fault.end(server, game);
    };
    while (Date.now() - began < seconds * 1000) {
      if (Date.now() >= nextFault) {
        await endFault();
        fault = pick(Faults);
        faultsMet.add(fault.name);
        if (fault.how) undo = server.fault('/res/*.mp3', fault.how);
        if (fault.begin) await fault.begin(server, game);
        nextFault = Date.now() + between(3000, 12000);
      }
      if (hiddenUntil && Date.now() >= hiddenUntil) {
        await h.setHidden(page, false);
        hiddenUntil = 0;
      }
      const what = random();
      if (what < 0.4) {
        await page.press(pick(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'ArrowDown', 'Enter', 'Space']));
      } else if (what < 0.65) {
        await page.click(...inButton(random() < 0.6 ? 'SpeedButton1' : 'SpeedButton2'));
      } else if (what < 0.8) {
        await page.wheel(between(0, 1400), between(0, 1000), between(-400, 400), between(-300, 300));
      } else if (what < 0.85) {
        if (!hiddenUntil) {
          await h.setHidden(page, true);
          hiddenUntil = Date.now() + between(500, 3000);
        }
      } else {
        await sleep(between(100, 1000));
      }
      await sleep(between(30, 250));
    }

    // The network mended, the page in sight and no box up: Başlat's track plays.
    await endFault();
    server.fault();
    await h.setHidden(page, false);
    const boxesUp = () => page.evaluate(() => document.querySelectorAll('.kolvain-modal').length);
    for (let tries = 0; await boxesUp() > 0; ++tries) {
      assert.ok(tries < 20, 'the boxes go');
      await page.press('Enter');
      await sleep(200);
    }
    const watch = await page.evaluate(() => ({...window.kolvainPaints, since: performance.now() - window.kolvainPaints.last}));
    await page.click(...inButton('SpeedButton1'));
    const level = `./${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`;
    await page.waitFor((name) => [...document.querySelectorAll('audio')]
      .some((a) => a.dataset.track === name && !a.paused && a.currentTime > 0.2), level, {timeout: 15000});

    const opened = server.requests.filter((r) => r.path.startsWith('/res/') && r.path.endsWith('.mp3')).length;
    t.diagnostic(`faults met: ${[...faultsMet].join(', ')}; ${opened} track fetches; ` +
                 `${game.lines.filter((l) => l.startsWith('kolvain: waiting for')).length} waits told; ` +
                 `${watch.count} pictures, the longest gap ${watch.worst.toFixed(0)} ms`);
    const boxes = game.lines.filter((l) => l.startsWith('kolvain: window ') && l !== `kolvain: window ${facts.titles.window}`);
    assert.deepEqual(boxes.filter((l) => l !== `kolvain: window ${facts.titles.gameOver}`), [], 'only the game\'s own boxes');
    assert.deepEqual(game.lines.filter((l) => l.startsWith('kolvain: cannot open')), []);
    assert.deepEqual((await game.allErrors()).filter((e) => !h.isNetworkFailure(e)), []);
    assert.ok(watch.worst < 2000 && watch.since < 2000, `the stars stood still for ${watch.worst.toFixed(0)} ms`);
    assert.ok(watch.count > seconds * 5, `${watch.count} pictures in ${seconds} s`);
    await game.close();
  } finally {
    await browser.close();
    await server.close();
  }
});
