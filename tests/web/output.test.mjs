// A lost sound output, in the engine the test runs in (Chromium and Firefox; KOLVAIN_ENGINE), with a
// PulseAudio server of the test's own that is stopped and started under the page: the player's error for it (Firefox's sink error,
// Chromium's audio renderer's) is the output's, not the file's: no box at any time, the keys stay
// with the game, the track holds its place while the output is away, Beklet and Başlat go on
// without a box, and the music plays again soon after the server is back. In Firefox with no
// sound server at all the intro opens and only its output fails: no box either, and the keys
// move the piece.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';
import { startPulse } from './pulse.mjs';

const facts = h.layout(96);
const intro = `${facts.soundtrack.folder}/${facts.soundtrack.intro}`;
const level = `./${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`;
const boxShown = (l) => l === `kolvain: window ${facts.titles.application}`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const gravity = Number(/^interval (\d+)$/m.exec(h.replay([`create ${h.StartSecond}`, 'state']).log)[1]);

// The place of the track that plays (or holds its place), by its page path: [seconds, paused].
const place = (page, track) => page.evaluate((name) => {
  const audio = [...document.querySelectorAll('audio')].find((a) => a.dataset.track === name);
  return audio ? [audio.currentTime, audio.paused] : null;
}, track);

const playingOnServer = (pulse) => h.until('a stream on the sound server', async () => (await pulse.streams()) > 0);

// The game with the test's own sound server (gone before the browser starts, with serverAway); the
// page must have had no box, no failed open and no error at the end.
async function withGame({serverAway = false}, check) {
  const pulse = await startPulse();
  if (serverAway) await pulse.stop('KILL');
  const browser = await h.launch({pulse});
  try {
    const game = await h.openGame(browser, server.url);
    await check(game, pulse);
    await game.read();
    assert.ok(!game.lines.some(boxShown), game.lines.join('\n'));
    assert.ok(!game.lines.some((l) => l.startsWith('kolvain: cannot open')), game.lines.join('\n'));
    assert.deepEqual(await game.allErrors(), []);
  } finally {
    await browser.close();
    await pulse.close();
  }
}

let server;
before(async () => {
  server = await h.serve();
});
after(async () => {
  await server?.close();
});

test('the sound server stopped and started under the page while the level plays, and while Beklet and Başlat are pressed: no box, the music back within 2 s',
  () => withGame({}, async (game, pulse) => {
      const page = game;
      await h.consoleLine(game, (l) => l === `kolvain: playing ${intro}`);
      await playingOnServer(pulse);
      await h.clickButton(page, 'SpeedButton1');
      await h.consoleLine(game, (l) => l === `kolvain: playing ${level}`);
      await sleep(1000);

      // The server goes while the level plays: the track holds its place, and the keys steer.
      await pulse.stop('KILL');
      const lost = await h.consoleLine(game, (l) => l.startsWith('kolvain: sound output lost: '));
      const [held] = await place(page, level);
      await sleep(3000);
      // Each try of the output plays from the held place until the browser says it failed again
      // (half a second, under load): the track is never further on than one try.
      const [still] = await place(page, level);
      assert.ok(still >= held - 0.1 && still < held + 1, `the track held at ${held} s, is at ${still} s (${lost})`);
      await h.leftMovesThePiece(page, gravity);
      assert.ok(!game.lines.some(boxShown), 'no box while the output is away');
      await pulse.start();
      const back = Date.now();
      await playingOnServer(pulse);
      assert.ok(Date.now() - back < 2000, `the music back on the server ${Date.now() - back} ms after it came`);
      const [on, paused] = await h.until('the level playing on', async () => {
        const at = await place(page, level);
        return at && !at[1] && at[0] > held + 0.1 ? at : null;
      });
      assert.ok(!paused && on < held + (Date.now() - back) / 1000 + 1, `played on from ${held} s: at ${on} s`);
      await h.consoleLine(game, (l) => l === 'kolvain: sound output back');
      // And on: tried no more, the track is not started over from its held place.
      await h.until('the level played on from its place', async () => {
        const at = await place(page, level);
        return at && !at[1] && at[0] > held + 2;
      });

      // Away again, and Beklet and Başlat meanwhile: neither raises a box, and the level's track
      // plays once the server is back.
      await pulse.stop('KILL');
      await h.until('the output lost again', () => game.lines.filter((l) => l.startsWith('kolvain: sound output lost')).length >= 2);
      await h.clickButton(page, 'SpeedButton2');
      await sleep(600);
      await h.clickButton(page, 'SpeedButton1');
      await sleep(600);
      assert.ok(!game.lines.some(boxShown), 'no box for Beklet and Başlat while the output is away');
      await pulse.start();
      const again = Date.now();
      await playingOnServer(pulse);
      assert.ok(Date.now() - again < 2000, `the music back on the server ${Date.now() - again} ms after it came`);
      await h.until('the level playing', async () => {
        const at = await place(page, level);
        return at && !at[1];
      });
    }));

// Chromium with no sound server plays into a stand-in output of its own, which never fails.
test('with no sound server at all the intro opens and only its output fails: no box, and the keys move the piece',
  h.engine === 'chromium' ? {skip: 'chromium: with no sound server it plays into a stand-in output, which never fails'} : {},
  () => withGame({serverAway: true}, async (game) => {
    const page = game;
    await h.consoleLine(game, (l) => l.startsWith('kolvain: sound output lost: '));
    await h.clickButton(page, 'SpeedButton1');
    await sleep(1500);
    await h.leftMovesThePiece(page, gravity);
    await h.clickButton(page, 'SpeedButton2');
    await sleep(600);
    await h.clickButton(page, 'SpeedButton1');
    await sleep(600);
    await h.leftMovesThePiece(page, gravity);
    // The level's track holds its place to play once the browser has an output: it counts as
    // playing, and the gravity steps' music check leaves it open as it is.
    const players = () => page.evaluate(() => [...document.querySelectorAll('audio')].map((a) => `${a.dataset.track} ${a.src}`));
    const open = await players();
    assert.equal(open.length, 1, JSON.stringify(open));
    assert.ok(open[0].startsWith(`${level} `), JSON.stringify(open));
    await sleep(3 * gravity);
    assert.deepEqual(await players(), open);
  }));
