// The music while its file still comes, in real time, in each engine that feeds an <audio> MP3 as it
// arrives (a MediaSource taking audio/mpeg: Chromium and WebKitGTK here; Firefox ESR's takes none,
// and its tracks wait for their whole files): a level track served at 48 KB/s (the file takes some
// 12 s to come, the music some 16 KB a second) plays before it has all come, with the page's worker
// kept out (Chromium's driver alone keeps it out) and through it; once the whole file has come it
// plays on from its place, and through the worker the file is kept, from the one fetch the page read.
// One served at 12 KB/s, slower than its music, waits till enough has come that the rest comes in
// time (in Chromium: WebKit lets a player made that long after the gesture play only at the next).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const facts = h.layout(96);
const intro = `${facts.soundtrack.folder}/${facts.soundtrack.intro}`;
const level = `./${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`; // as the game names it
const levelPath = `/${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`; // as the server sees it
const levelSize = fs.statSync(path.join(h.site, levelPath)).size;
const rate = 48 * 1024;
const boxShown = (l) => l === `kolvain: window ${facts.titles.application}`;

const streams = h.engine !== 'firefox';
const Lacks = {
  firefox: 'Firefox ESR\'s MediaSource takes no audio/mpeg: its tracks play once whole',
  block: 'only Chromium\'s driver keeps the page\'s worker out',
  gesture: 'WebKit holds a new element\'s sound back till a gesture: a player made this long after Başlat waits for the next key',
};

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

// The level's track's player: [place in seconds, paused], null while it has none.
const place = (page) => page.evaluate((name) => {
  const audio = [...document.querySelectorAll('audio')].filter((a) => a.dataset.track === name);
  return audio.length === 1 ? [audio[0].currentTime, audio[0].paused] : null;
}, level);

// The game's end: no box, no page error but the network's, the page closed.
async function closeClean(game) {
  await game.read();
  assert.ok(!game.lines.some(boxShown), game.lines.join('\n'));
  assert.deepEqual((await game.allErrors()).filter((e) => !h.isNetworkFailure(e)), []);
  await game.close();
}

const fetches = (server) => server.requests.filter((r) => r.method === 'GET' && r.path.split('?')[0] === levelPath);

for (const [name, serviceWorkers] of [['with the page\'s worker kept out', 'block'], ['through the page\'s worker', 'allow']]) {
  const skip = !streams ? {skip: Lacks.firefox} : serviceWorkers === 'block' && h.engine !== 'chromium' ? {skip: Lacks.block} : {};
  test(`a level track that comes slowly plays before it has all come, and on from its place once whole, ${name}`, skip, async (t) => {
    const server = await h.serve();
    try {
      const game = await h.openGame(browser, server.url, {serviceWorkers});
      await h.mainShown(game);
      // The intro at the first gesture where the engine holds sound back till then.
      await h.clickButton(game, 'SpeedButton2');
      await h.consoleLine(game, (l) => l === `kolvain: playing ${intro}`);
      if (serviceWorkers === 'allow') await game.waitFor(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
      server.fault(levelPath, {slow: rate});
      await game.read();
      const since = game.lines.length;
      const clicked = Date.now();
      await h.clickButton(game, 'SpeedButton1');
      await h.consoleLine(game, (l, i) => i >= since && l === `kolvain: playing ${level}`, 30000);
      const [fetch] = fetches(server);
      assert.equal(fetches(server).length, 1, 'asked for once');
      assert.ok(!fetch.complete && fetch.bytes < levelSize,
                `playing after ${fetch.bytes} of ${levelSize} bytes, the fetch ${fetch.complete ? 'over' : 'going on'}`);
      t.diagnostic(`playing ${((Date.now() - clicked) / 1000).toFixed(1)} s after Başlat, ${fetch.bytes} bytes come`);

      // Whole: the track plays on, past where it was when the last byte came (not from its start).
      let then = 0; // the place it had last before the whole file came
      for (const deadline = Date.now() + 60000; !fetch.complete; await new Promise((r) => setTimeout(r, 50))) {
        assert.ok(Date.now() < deadline, 'the whole file came');
        then = Math.max(then, (await place(game))?.[0] ?? 0);
      }
      for (const deadline = Date.now() + 10000; ;) {
        const now = await place(game);
        if (now && !now[1] && now[0] > then + 0.5) break;
        assert.ok(Date.now() < deadline, `the level plays on from ${then} s: ${JSON.stringify(now)}`);
        await new Promise((r) => setTimeout(r, 50));
      }
      if (serviceWorkers === 'allow') {
        await game.waitFor(async (file) => {
          const builds = (await caches.keys()).filter((n) => n.startsWith('kolvain-') && n !== 'kolvain-pages');
          return builds.length === 1 && Boolean(await (await caches.open(builds[0])).match(new URL(file, location.href).href));
        }, `.${levelPath}`, {timeout: 30000});
      }
      assert.equal(fetches(server).length, 1, 'asked for once, kept from what the page was handed');
      await closeClean(game);
    } finally {
      await server.close();
    }
  });
}

// The level's music by its first frame's head, as the game reads it: MPEG-1 Layer III at 128 kbit/s.
const levelBytes = fs.readFileSync(path.join(h.site, levelPath));
const music = 16000; // bytes a second

test('a level track that comes slower than its music plays only once enough has come that the rest comes in time',
     !streams ? {skip: Lacks.firefox} : h.engine !== 'chromium' ? {skip: Lacks.gesture} : {}, async (t) => {
  assert.deepEqual([levelBytes[0], levelBytes[1], levelBytes[2] >> 4], [0xFF, 0xFB, 9], 'MPEG-1 Layer III, 128 kbit/s, at the start');
  const slow = 12 * 1024;
  // At `slow` bytes a second the rest is to come within 80% of the music's time from its start:
  // the bytes that must have come first. The page measures its rate from the first byte, which a
  // little overstates it: a tenth is left for that.
  const asked = levelSize * (1 - 0.8 * slow / music);
  const server = await h.serve();
  try {
    const game = await h.openGame(browser, server.url, {serviceWorkers: 'allow'});
    await h.mainShown(game);
    await h.clickButton(game, 'SpeedButton2');
    await h.consoleLine(game, (l) => l === `kolvain: playing ${intro}`);
    await game.waitFor(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000});
    server.fault(levelPath, {slow});
    await game.read();
    const since = game.lines.length;
    await h.clickButton(game, 'SpeedButton1');
    await h.consoleLine(game, (l, i) => i >= since && l === `kolvain: playing ${level}`, 150000);
    // The server's count, of what it has sent, is never less than what the page had read.
    const [fetch] = fetches(server);
    assert.equal(fetches(server).length, 1, 'asked for once');
    t.diagnostic(`playing after ${fetch.bytes} of ${levelSize} bytes sent, the rule asking for ${Math.ceil(asked)}`);
    assert.ok(fetch.bytes >= 0.9 * asked, `playing after ${fetch.bytes} bytes sent, where ${Math.ceil(asked)} were to come first`);
    assert.ok(!fetch.complete && fetch.bytes < levelSize, `streamed: playing after ${fetch.bytes} of ${levelSize} bytes`);
    await closeClean(game);
  } finally {
    await server.close();
  }
});
