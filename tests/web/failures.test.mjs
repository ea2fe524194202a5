// What goes wrong around the game, in every engine: a level track the server has not, or one that
// is no MP3, shown in a box while gravity goes on behind (pixel for pixel against the harness under
// the test's clock, in Chromium; the piece seen falling in real time elsewhere); sound held back
// until the player's first gesture; and the page's own failures (opened as a file, no WebAssembly,
// the program or the soundtrack missing on the server), each said in words on the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const facts = h.layout(96);
const indexHtml = fs.readFileSync(path.join(h.site, 'index.html'), 'utf8');
const pageFiles = JSON.parse(/<script id="kolvain-files" type="application\/json">(.*?)<\/script>/.exec(indexHtml)[1]);

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

// Serves a copy of the site (made by `copy`, removed after); the page's console errors are the
// servers' 404s for what it lacks.
async function withSite(copy, check) {
  const server = await h.serve(copy.root);
  try {
    await check(server.url);
  } finally {
    server.close();
    copy.remove();
  }
}
const withMissing = (files, check) => withSite(h.siteWithout(...files), check);

const notFound = (errors) => errors.filter((e) => !/status of 404/.test(e));

const level = `${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`;
const gravity = Number(/^interval (\d+)$/m.exec(h.replay([`create ${h.StartSecond}`, 'state']).log)[1]);

// The top row of what differs from the empty board on the canvas (the falling piece, on a board
// with nothing settled yet).
async function pieceTop(page) {
  const rows = await h.boardCellsOnPage(page);
  const empty = rows[rows.length - 1][0];
  return rows.findIndex((row) => row.some((cell) => cell !== empty));
}

for (const [what, copy, reason, errorCount] of [
  ['a level track the server answers 404 for', () => h.siteWithout(level), 'the server answered 404', 1],
  ['a level track that is no MP3', () => h.siteReplacing({[level]: Buffer.from('no MPEG audio in here\n'.repeat(40))}),
   'not a playable MP3 file', 0],
]) {
  test(`${what} shows its box while gravity goes on behind, and its caption's close button closes it`, async () => {
    await withSite(copy(), async (url) => {
      const game = await h.openGame(browser, url, {clock: h.has('clock')});
      await h.mainShown(game);
      const page = game;
      await page.advance(h.StarStep / 2);
      await h.clickButton(page, 'SpeedButton1');
      const said = await h.consoleLine(game, (l) => l.startsWith('kolvain: cannot open'));
      assert.match(said, new RegExp(`${level.replace('.', '\\.')}: ${reason}`));
      await h.consoleLine(game, (l) => l === `kolvain: window ${facts.titles.application}`);
      const shown = await h.windows(page);
      assert.deepEqual(shown.map((w) => [w.title, w.modal]), [[facts.titles.window, false], [facts.titles.application, true]]);
      // The labels, the captions and the box's text, all in the page's own font.
      assert.deepEqual(await h.drawnOutsidePageFont(page), []);
      if (page.clocked) {
        // Three gravity steps with the box up: the piece falls as the harness's does.
        await page.clock.runFor(3 * gravity);
        const script = [`create ${h.StartSecond}`, 'start'];
        for (let i = 0; i < 3; ++i) script.push(...Array(gravity / h.StarStep).fill('stars'), 'tick');
        const {frame} = h.windowReplay([...script, 'paint']);
        const differing = h.differingPixels(await h.paintBox(page), frame);
        assert.equal(differing.count, 0, `first differing [x, y, shown, expected]: ${JSON.stringify(differing.first)}`);
      } else {
        // In real time: the piece goes on falling, a row each gravity step, with the box up.
        const top = await pieceTop(page);
        assert.ok(top >= 0, 'a piece on the board');
        const fallen = await (async () => {
          const deadline = Date.now() + 10 * gravity;
          for (;;) {
            const now = await pieceTop(page);
            if (now >= top + 2 || Date.now() > deadline) return now;
            await new Promise((r) => setTimeout(r, gravity / 4));
          }
        })();
        assert.ok(fallen >= top + 2, `the piece fell from row ${top} to ${fallen} with the box up`);
        assert.equal((await h.windows(page)).length, 2, 'the box stays up');
      }
      // The page behind takes no click while the box is up.
      const modal = await page.box('.kolvain-modal');
      const viewport = await page.viewport();
      assert.ok(modal.width >= viewport.width && modal.height >= viewport.height);
      await page.clickElement('.kolvain-close');
      await page.waitFor(() => document.querySelectorAll('.kolvain-modal').length === 0);
      assert.equal((await h.windows(page)).length, 1);
      const errors = await game.allErrors();
      if (h.has('networkErrors')) assert.equal(errors.length, errorCount, errors.join('\n'));
      assert.deepEqual(notFound(errors), []);
      await game.close();
    });
  });
}

// Firefox's driver gives the page a gesture with every script it runs in it: until the key,
// nothing of the page is read but the console's lines (Chromium, Firefox) or the page's log
// (WebKit, whose driver's scripts give no gesture: the intro waits through the reads).
test('under the browser\'s own sound policy nothing fails at the start, and the intro plays from the first key', async () => {
  const strict = await h.launch({gestureForSound: true});
  const server = await h.serve();
  try {
    const game = await h.openGame(strict, server.url);
    await h.mainShown(game);
    await new Promise((r) => setTimeout(r, 1500));
    await game.read();
    assert.ok(!game.lines.some((l) => l.startsWith('kolvain: playing') || l === `kolvain: window ${facts.titles.application}`),
              game.lines.join('\n'));
    await game.press('ArrowDown');
    await h.consoleLine(game, (l) => l === `kolvain: playing ${facts.soundtrack.folder}/${facts.soundtrack.intro}`);
    assert.equal((await h.windows(game)).length, 1, 'no box');
    assert.deepEqual(await game.allErrors(), []);
    await game.close();
  } finally {
    await strict.close();
    server.close();
  }
});

// A copy of the site whose page runs the script before any of its own.
function siteWithFirstScript(script) {
  const html = indexHtml.replace(/<head>/, `<head>\n<script>${script}</script>`);
  assert.notEqual(html, indexHtml);
  return h.siteReplacing({'index.html': html});
}

test('the page says in words why the game cannot start', async () => {
  const message = async (page) => {
    await page.waitFor(() => /cannot start/.test(document.querySelector('#kolvain-message h1')?.textContent || ''));
    return page.evaluate(() => document.getElementById('kolvain-message').innerText);
  };
  {
    const game = await h.openGame(browser, `file://${path.join(h.site, 'index.html')}`);
    assert.match(await message(game), /opened as a file.*web server/s);
    await game.close();
  }
  // A browser without WebAssembly: the page's copy takes it away before anything else runs.
  await withSite(siteWithFirstScript('delete window.WebAssembly;'), async (url) => {
    const game = await h.openGame(browser, url);
    assert.match(await message(game), /cannot run WebAssembly/);
    await game.close();
  });
  for (const [missing, said] of [[pageFiles.wasm, /The program was not found.*404/s],
                                 [pageFiles.js, /The program was not found.*404/s],
                                 [`${facts.soundtrack.folder}/${facts.soundtrack.intro}`, /The soundtrack was not found.*404/s]]) {
    await withMissing([missing], async (url) => {
      const game = await h.openGame(browser, url);
      assert.match(await message(game), said, missing);
      assert.deepEqual(notFound(await game.allErrors()), [], missing);
      await game.close();
    });
  }
});
