// What goes wrong around the game: a level track the server has not, sound held back until the
// player's first gesture, and the page's own failures (opened as a file, no WebAssembly, the
// program or the soundtrack missing on the server), each said in words on the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';

import * as h from './harness.mjs';

const facts = h.layout(96);
const pageFiles = JSON.parse(/<script id="kolvain-files" type="application\/json">(.*?)<\/script>/
  .exec(fs.readFileSync(path.join(h.site, 'index.html'), 'utf8'))[1]);

let browser;
before(async () => {
  browser = await h.launch();
});
after(async () => {
  await browser?.close();
});

// Serves the site without the files; the page's console errors are the servers' 404s for them.
async function withMissing(files, check) {
  const copy = h.siteWithout(...files);
  const server = await h.serve(copy.root);
  try {
    await check(server.url);
  } finally {
    server.close();
    copy.remove();
  }
}

const notFound = (errors) => errors.filter((e) => !/status of 404/.test(e));

test('a level track the server answers 404 for shows its box while gravity goes on behind, and its caption\'s close button closes it', async () => {
  const level = `${facts.soundtrack.folder}/${facts.soundtrack.levels[0]}`;
  await withMissing([level], async (url) => {
    const game = await h.openGame(browser, url, {clock: true});
    await h.mainShown(game);
    const {page} = game;
    await page.clock.runFor(h.StarStep / 2);
    await h.clickButton(page, 'SpeedButton1');
    const reason = await h.consoleLine(game, (l) => l.startsWith('kolvain: cannot open'));
    assert.match(reason, new RegExp(`${level.replace('.', '\\.')}: the server answered 404`));
    await h.consoleLine(game, (l) => l === `kolvain: window ${facts.titles.application}`);
    const shown = await h.windows(page);
    assert.deepEqual(shown.map((w) => [w.title, w.modal]), [[facts.titles.window, false], [facts.titles.application, true]]);
    // The labels, the captions and the box's text, all in the page's own font.
    assert.deepEqual(await h.drawnOutsidePageFont(page), []);
    // Three gravity steps with the box up: the piece falls as the harness's does.
    const gravity = Number(/^interval (\d+)$/m.exec(h.replay([`create ${h.StartSecond}`, 'state']).log)[1]);
    await page.clock.runFor(3 * gravity);
    const script = [`create ${h.StartSecond}`, 'start'];
    for (let i = 0; i < 3; ++i) script.push(...Array(gravity / h.StarStep).fill('stars'), 'tick');
    const {frame} = h.windowReplay([...script, 'paint']);
    const differing = h.differingPixels(await h.paintBox(page), frame);
    assert.equal(differing.count, 0, `first differing [x, y, shown, expected]: ${JSON.stringify(differing.first)}`);
    // The page behind takes no click while the box is up.
    const modal = await page.locator('.kolvain-modal').boundingBox();
    assert.ok(modal.width >= page.viewportSize().width && modal.height >= page.viewportSize().height);
    await page.locator('.kolvain-close').click();
    await page.waitForFunction(() => document.querySelectorAll('.kolvain-modal').length === 0);
    assert.equal((await h.windows(page)).length, 1);
    assert.equal(game.errors.length, 1, game.errors.join('\n'));
    assert.deepEqual(notFound(game.errors), []);
    await game.context.close();
  });
});

test('under the browser\'s own sound policy nothing fails at the start, and the intro plays from the first key', async () => {
  const strict = await h.launch({gestureForSound: true});
  const server = await h.serve();
  try {
    const game = await h.openGame(strict, server.url);
    // Only the console until the key: anything that touches the page counts as a gesture.
    await h.mainShown(game);
    await new Promise((r) => setTimeout(r, 1500));
    assert.ok(!game.lines.some((l) => l.startsWith('kolvain: playing') || l === `kolvain: window ${facts.titles.application}`),
              game.lines.join('\n'));
    await game.page.keyboard.press('ArrowDown');
    await h.consoleLine(game, (l) => l === `kolvain: playing ${facts.soundtrack.folder}/${facts.soundtrack.intro}`);
    assert.equal((await h.windows(game.page)).length, 1, 'no box');
    assert.deepEqual(game.errors, []);
    await game.context.close();
  } finally {
    await strict.close();
    server.close();
  }
});

test('the page says in words why the game cannot start', async () => {
  const message = async (page) => {
    await page.locator('#kolvain-message h1', {hasText: 'cannot start'}).waitFor();
    return page.locator('#kolvain-message').innerText();
  };
  {
    const game = await h.openGame(browser, `file://${path.join(h.site, 'index.html')}`);
    assert.match(await message(game.page), /opened as a file.*web server/s);
    await game.context.close();
  }
  const server = await h.serve();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.addInitScript(() => { delete window.WebAssembly; });
    await page.goto(server.url);
    assert.match(await message(page), /cannot run WebAssembly/);
    await context.close();
  } finally {
    server.close();
  }
  for (const [missing, said] of [[pageFiles.wasm, /The program was not found.*404/s],
                                 [pageFiles.js, /The program was not found.*404/s],
                                 [`${facts.soundtrack.folder}/${facts.soundtrack.intro}`, /The soundtrack was not found.*404/s]]) {
    await withMissing([missing], async (url) => {
      const game = await h.openGame(browser, url);
      assert.match(await message(game.page), said, missing);
      assert.deepEqual(notFound(game.errors), [], missing);
      await game.context.close();
    });
  }
});
