// The browsers the page is tested in, behind one small interface: Chromium through playwright-core,
// Firefox through puppeteer-core (WebDriver BiDi), WebKit through selenium-webdriver against
// WebKitGTK's WebKitWebDriver and its MiniBrowser (on an Xvfb of its own, as it has no headless
// mode). Debian's browsers every one, found on PATH or in the package's files; nothing is
// downloaded, and no driver's manager is asked for anything.
//
//   const browser = await launch(engine, {gestureForSound, touch, persistent, pulse, env});
//   const page = await browser.open(url, {scale, viewport, clock, serviceWorkers});
//   await page.evaluate(fn, arg); await page.waitFor(fn, arg); await page.press('ArrowLeft', times);
//   await page.keys(['ArrowUp', 'ArrowLeft', 'ArrowDown']) (a run of keys, sent as one batch);
//   await page.click(x, y); await page.tap(x, y); (await page.touchDown(x, y)).end();
//   await page.wheel(x, y, dx, dy); await page.screenshot();
//   page.lines, page.errors (after `await page.read()`), await page.line(test, {count});
//   await page.advance(ms) (the test's clock where the page has one, else the real one);
//   page.clock (Chromium's, with open(url, {clock: true})); page.cdp() (Chromium's DevTools);
//   await page.close(); await browser.close();
//
// KOLVAIN_ENGINE (chromium by default) names the engine a test file runs in; ctest runs each file
// once for each engine. An engine's version is browser.version.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

import { startPulse } from './pulse.mjs';

export const Engines = ['chromium', 'firefox', 'webkit'];
export const engine = process.env.KOLVAIN_ENGINE || 'chromium';
if (!Engines.includes(engine)) throw new Error(`KOLVAIN_ENGINE=${engine}: one of ${Engines.join(', ')}`);

// What each engine's driver can do for a test. Where a test needs what its engine lacks, it skips
// there with the reason given here.
export const Lacks = {
  clock: {firefox: 'the page\'s clock in the test\'s hands is Playwright\'s, which drives Chromium alone here',
          webkit: 'the page\'s clock in the test\'s hands is Playwright\'s, which drives Chromium alone here'},
  touch: {webkit: 'WebKitWebDriver makes no touch: a touch pointer\'s actions reach the page as a mouse\'s, ' +
                  'and WebKitGTK\'s page matches (pointer: fine)'},
  cdp: {firefox: 'it needs Chromium\'s DevTools protocol', webkit: 'it needs Chromium\'s DevTools protocol'},
  // The console's own lines, apart from the page's log of them.
  console: {webkit: 'WebKitWebDriver passes no console lines on: the page\'s own log (kolvainLog) stands in'},
  // Chromium's console says when a fetch fails (the server's 404); the others' drivers do not.
  networkErrors: {firefox: 'Firefox\'s driver does not pass the network\'s failures on as console lines',
                  webkit: 'WebKitWebDriver passes no console lines on; the page\'s own log has no network failures'},
  // A scale of the page that is not a whole one: GTK scales WebKit's window by whole factors only.
  fractionalScale: {webkit: 'GTK scales WebKitGTK\'s window by whole factors only (GDK_SCALE)'},
  // The network taken away from the page (navigator.onLine false).
  offline: {webkit: 'WebKitWebDriver cannot take the network away'},
  // What the worker tests measure of the browser's storage.
  storageEstimate: {webkit: 'WebKitGTK\'s MiniBrowser has no navigator.storage'},
  // A worker that takes what the page fetched from the browser's HTTP cache.
  sharedHttpCache: {webkit: 'WebKitGTK\'s worker fetches every file the page fetched once more from the server ' +
                            '(the page\'s files, the intro and the row sound): a first visit costs them twice'},
  // A device scale changed under a running page.
  rescale: {webkit: 'GTK\'s scale of a WebKitGTK window is fixed when it opens (GDK_SCALE)'},
};

// Whether an error line is the network's own word for a fetch that failed (a server's 404, no
// answer, a worker's fetch that failed, a worker's answer that ended before its body did, as
// Firefox says of one the page stopped reading), as each engine puts it, rather than the page's.
export const isNetworkFailure = (text) =>
  /Failed to load resource|net::ERR_|status of 404|A ServiceWorker passed an Error Response to FetchEvent\.respondWith\(\)|A ServiceWorker intercepted the request and encountered an unexpected error/.test(text);

// The skip option of node:test for a test that needs the named abilities: {skip: reason} in an
// engine that lacks one, {} elsewhere.
export function needs(...abilities) {
  for (const ability of abilities) {
    const reason = Lacks[ability]?.[engine];
    if (reason) return {skip: `${engine}: ${reason}`};
  }
  return {};
}
export const has = (ability) => !Lacks[ability]?.[engine];

// The key names the tests press, as each driver spells them.
const SeleniumKeys = {ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
                      Enter: '\uE007', Space: ' ', Escape: '\uE00C'};

function findBinary(names, fallbacks) {
  for (const name of names) {
    for (const dir of (process.env.PATH || '').split(':')) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  const found = fallbacks.find((f) => fs.existsSync(f));
  if (!found) throw new Error(`none of ${names.join(', ')} found: scripts/deps --web installs them`);
  return found;
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The servers a test starts for its browsers (Xvfb, WebKitWebDriver, PulseAudio) end with the
// test's process, however it ends short of a kill.
const children = new Set();
export function own(child) {
  children.add(child);
  child.once('exit', () => children.delete(child));
  return child;
}
process.once('exit', () => {
  for (const child of children) child.kill();
});

// The browsers' own paths: CHROMIUM, FIREFOX and MINIBROWSER override them.
const paths = {
  chromium: () => process.env.CHROMIUM || findBinary(['chromium'], ['/usr/bin/chromium']),
  firefox: () => process.env.FIREFOX || findBinary(['firefox-esr', 'firefox'], ['/usr/bin/firefox-esr']),
  // WebKitGTK's own browser, which WebKitWebDriver starts: in the library package's folder.
  webkit: () => process.env.MINIBROWSER || findBinary([], fs.readdirSync('/usr/lib').flatMap((dir) => [
    `/usr/lib/${dir}/webkit2gtk-4.1/MiniBrowser`, `/usr/lib/${dir}/webkitgtk-6.0/MiniBrowser`,
    `/usr/lib/${dir}/webkit2gtk-4.0/MiniBrowser`])),
};

const chromiumArgs = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                      '--no-first-run', '--disable-sync', '--disable-quic'];

// Launches the engine. Options:
//   gestureForSound  sound held back until the player's first gesture, as browsers do by default
//                    (otherwise the page may play at once). WebKit always holds it back, as Safari does.
//   touch            a touch screen: the page matches (pointer: coarse) and tap() touches
//                    (Chromium per page, Firefox for the whole browser; WebKit has none).
//   persistent       a profile on disk rather than a private one (Chromium: installs need it).
//   pulse            the sound server the browser plays through: a test's own (pulse.mjs's
//                    startPulse(), which the test stops and closes). Without one, Firefox and
//                    WebKit get one of their own for as long as the browser runs (with no sound
//                    server their media fail, as on a machine without a sound card); Chromium
//                    plays into its own stand-in output.
//   env              further variables for the browser's processes.
//   screen           Chromium only: {scale, width, height}, the browser's own screen of that device
//                    scale and its window of that size in CSS pixels, as on a real display, rather
//                    than a page's emulated scale: Chromium lays a page out in device pixels only
//                    then, so what the screen shows of a page is only then what a display at that
//                    scale shows.
export async function launch(name = engine, options = {}) {
  const launchers = {chromium: launchChromium, firefox: launchFirefox, webkit: launchWebKit};
  if (!launchers[name]) throw new Error(`no engine ${name}`);
  let {pulse, env} = options;
  let own = null;
  if (!pulse && name !== 'chromium') pulse = own = await startPulse();
  try {
    const browser = await launchers[name]({...options, env: {...(env || {}), ...(pulse ? pulse.env : {})}});
    browser.pulse = pulse;
    if (own) {
      const close = browser.close;
      browser.close = async () => {
        try {
          await close();
        } finally {
          await own.close();
        }
      };
    }
    return browser;
  } catch (e) {
    await own?.close();
    throw e;
  }
}

// What every engine's page shares: the console lines and errors it has seen, and the waits on them.
class Page {
  constructor(engineName) {
    this.engine = engineName;
    this.lines = []; // every console line's text, in order, over the page's loads
    this.errors = []; // console errors and uncaught errors, as 'console: TEXT' and 'page: TEXT'
  }

  // Brings lines and errors up to date (only WebKit's need reading from the page).
  async read() {}

  // The key pressed and let go, `times` times over, in one batch (keys()).
  press(key, times = 1) {
    return this.keys(Array(times).fill(key));
  }

  // Waits for the count-th console line that passes the test, touching nothing of the page that
  // counts as a gesture.
  async line(test, {count = 1, timeout = 20000} = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      await this.read();
      const found = this.lines.filter(test);
      if (found.length >= count) return found[count - 1];
      if (Date.now() > deadline) throw new Error(`${this.engine}: no such console line; seen: ${JSON.stringify(this.lines.slice(-40))}`);
      await sleep(25);
    }
  }

  // Waits until the page function gives a true value (an async one's promise counts by its value).
  async waitFor(fn, arg, {timeout = 20000} = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`${this.engine}: timed out waiting for ${fn.toString().slice(0, 200)}`);
      await sleep(50);
    }
  }

  // The element's place in CSS pixels of the viewport: {x, y, width, height}, or null.
  box(selector) {
    return this.evaluate((s) => {
      const e = document.querySelector(s);
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    }, selector);
  }

  async clickElement(selector) {
    const b = await this.waitFor((s) => {
      const e = document.querySelector(s);
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return r.width > 0 ? {x: r.x, y: r.y, width: r.width, height: r.height} : null;
    }, selector);
    await this.click(b.x + b.width / 2, b.y + b.height / 2);
  }

  viewport() {
    return this.evaluate(() => ({width: innerWidth, height: innerHeight}));
  }

  // Lets the page's time go on: the test's clock where the page has one, the real one elsewhere.
  async advance(ms) {
    if (this.clock && this.clocked) await this.clock.runFor(ms);
    else await sleep(ms);
  }

  // The errors so far, brought up to date.
  async allErrors() {
    await this.read();
    return this.errors;
  }

  title() {
    return this.evaluate(() => document.title);
  }

  // The text on the page (its body's), once it holds the given text.
  textOnce(text, options) {
    return this.waitFor((t) => document.body && document.body.innerText.includes(t) && document.body.innerText, text, options);
  }
}

// A page of the drivers whose pages have the same calls (playwright-core's and puppeteer-core's),
// whose console and uncaught errors come as events.
class DriverPage extends Page {
  constructor(engineName, context, page) {
    super(engineName);
    this.context = context;
    this.page = page;
    page.on('console', (m) => {
      this.lines.push(m.text());
      if (m.type() === 'error') this.errors.push(`console: ${m.text()}`);
    });
    page.on('pageerror', (e) => this.errors.push(`page: ${e.message}`));
  }

  // Firefox: a puppeteer evaluate counts as the player's act for the page's sound, so a test of
  // the first gesture reads nothing of the page before it.
  evaluate(fn, arg) { return this.page.evaluate(fn, arg); }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  // One driver call a key: each is a message on the driver's open connection, not a round trip
  // of its own, so a move's keys come as close together as a batch would bring them.
  async keys(names) {
    for (const key of names) await this.page.keyboard.press(key === 'Space' ? ' ' : key);
  }
  click(x, y) { return this.page.mouse.click(x, y); }
  tap(x, y) { return this.page.touchscreen.tap(x, y); }
  url() { return this.page.url(); }
  screenshot() { return this.page.screenshot(); }
  close() { return this.context.close(); }
}

class ChromiumPage extends DriverPage {
  constructor(context, page) {
    super('chromium', context, page);
    this.clock = page.clock;
  }

  // A finger put down at the point: {move(x, y), end()}, through the DevTools touch events.
  async touchDown(x, y) {
    const cdp = await this.cdp();
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    return {
      move: (toX, toY) => cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: toX, y: toY}]}),
      end: () => cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []}),
    };
  }
  async wheel(x, y, deltaX, deltaY) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.wheel(deltaX, deltaY);
  }
  setViewport(size) { return this.page.setViewportSize(size); }
  setOffline(offline) { return this.context.setOffline(offline); }
  cdp() { return this.context.newCDPSession(this.page); }
  // A new viewport and device scale at once, as a browser's zoom gives them.
  async emulate({width, height, scale}) {
    const cdp = await this.cdp();
    await cdp.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: scale, mobile: false});
  }
}

async function launchChromium({gestureForSound = false, touch = false, persistent = false, env, screen = null} = {}) {
  const {chromium} = await import('playwright-core');
  const args = [...chromiumArgs];
  if (!gestureForSound) args.push('--autoplay-policy=no-user-gesture-required');
  if (screen) args.push(`--force-device-scale-factor=${screen.scale}`, `--window-size=${screen.width},${screen.height}`);
  const executablePath = paths.chromium();
  const launchEnv = env && Object.keys(env).length ? {...process.env, ...env} : undefined;
  // On a browser of a screen, the page takes the window's size and the screen's scale.
  // serviceWorkers 'block' keeps the page's worker out (Playwright's own option).
  const contextOptions = ({scale = 1, viewport = {width: 1400, height: 1000}, serviceWorkers = 'allow'}) =>
    screen ? {viewport: null, serviceWorkers} :
      ({deviceScaleFactor: scale, viewport, serviceWorkers, ...(touch ? {isMobile: true, hasTouch: true} : {})});
  const open = async (context, page, url, {clock = false}) => {
    const opened = new ChromiumPage(context, page);
    opened.clocked = clock;
    if (clock) {
      await page.clock.install({time: StartSecond * 1000});
      await page.clock.pauseAt(StartSecond * 1000);
    }
    if (url) await page.goto(url);
    return opened;
  };
  if (persistent) {
    // A browser of its own for each page, with a profile on disk (an incognito one installs nothing).
    const profiles = [];
    let version = '';
    return {
      engine: 'chromium',
      get version() { return version; },
      async open(url, options = {}) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-profile-'));
        profiles.push(profile);
        const context = await chromium.launchPersistentContext(profile, {executablePath, args, env: launchEnv,
                                                                         ...contextOptions(options)});
        version = context.browser()?.version() || version;
        const page = context.pages()[0] || await context.newPage();
        return open(context, page, url, options);
      },
      async close() {
        for (const profile of profiles) fs.rmSync(profile, {recursive: true, force: true});
      },
    };
  }
  const browser = await chromium.launch({executablePath, args, env: launchEnv});
  return {
    engine: 'chromium',
    version: browser.version(),
    native: browser,
    async open(url, options = {}) {
      const context = await browser.newContext(contextOptions(options));
      return open(context, await context.newPage(), url, options);
    },
    close: () => browser.close(),
  };
}

class FirefoxPage extends DriverPage {
  constructor(context, page) {
    super('firefox', context, page);
  }

  // A finger put down at the point: {move(x, y), end()}.
  async touchDown(x, y) {
    const touch = await this.page.touchscreen.touchStart(x, y);
    return {move: (toX, toY) => touch.move(toX, toY), end: () => touch.end()};
  }
  async wheel(x, y, deltaX, deltaY) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.wheel({deltaX, deltaY});
  }
  async setViewport({width, height}) {
    await this.page.setViewport({...this.page.viewport(), width, height});
  }
  async emulate({width, height, scale}) {
    await this.page.setViewport({...this.page.viewport(), width, height, deviceScaleFactor: scale});
  }
  setOffline(offline) { return this.page.setOfflineMode(offline); }
}

async function launchFirefox({gestureForSound = false, touch = false, env} = {}) {
  const {default: puppeteer} = await import('puppeteer-core');
  const prefs = {
    // Sound at once unless the test asks for the browser's own policy (0 allows, 5 blocks all
    // until a gesture, as Firefox's default does for audible media).
    'media.autoplay.default': gestureForSound ? 5 : 0,
    // Nothing of the network but the test's server.
    'app.update.auto': false,
    'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'browser.safebrowsing.update.enabled': false,
    'extensions.update.enabled': false,
    'dom.serviceWorkers.enabled': true,
  };
  // The pointer the page sees (headless Firefox takes it from the machine, which may have none): a
  // touch screen as the only one, (pointer: coarse) with touch events, or a desktop's mouse,
  // (pointer: fine) and (hover: hover). Bits: 1 coarse, 2 fine, 4 hover.
  prefs['ui.primaryPointerCapabilities'] = touch ? 1 : 6;
  prefs['ui.allPointerCapabilities'] = touch ? 1 : 6;
  if (touch) prefs['dom.w3c_touch_events.enabled'] = 1;
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: paths.firefox(), headless: true,
                                          extraPrefsFirefox: prefs, env: env ? {...process.env, ...env} : process.env});
  return {
    engine: 'firefox',
    version: (await browser.version()).replace(/^firefox\//, ''),
    native: browser,
    async open(url, {scale = 1, viewport = {width: 1400, height: 1000}, clock = false} = {}) {
      if (clock) throw new Error(`firefox: ${Lacks.clock.firefox}`);
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({...viewport, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch});
      const opened = new FirefoxPage(context, page);
      if (url) await page.goto(url);
      return opened;
    },
    close: () => browser.close(),
  };
}

// Xvfb on a free display, for the browser that has no headless mode: {display, close}.
export async function startXvfb(screen = '2000x1600x24') {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-xvfb-'));
  const displayFile = path.join(dir, 'display');
  const fd = fs.openSync(displayFile, 'w');
  const server = own(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp', '-noreset'],
                           {stdio: ['ignore', 'ignore', 'ignore', fd]}));
  fs.closeSync(fd);
  for (let tries = 0; ; ++tries) {
    const text = fs.readFileSync(displayFile, 'utf8');
    if (text.includes('\n')) {
      return {display: `:${text.trim()}`, close: () => {
        server.kill();
        fs.rmSync(dir, {recursive: true, force: true});
      }};
    }
    if (tries > 200 || server.exitCode !== null) throw new Error('Xvfb did not start');
    await sleep(25);
  }
}

class WebKitPage extends Page {
  constructor(driver, quit) {
    super('webkit');
    this.driver = driver;
    this.quit = quit;
  }

  // The result comes back as JSON text, one string for the driver to carry, and the same values
  // as the other drivers give (no element handles: the tests want none).
  async evaluate(fn, arg) {
    const text = await this.driver.executeScript(
      `return Promise.resolve((${fn.toString()}).apply(null, arguments)).then((v) => JSON.stringify(v === undefined ? null : v));`,
      arg === undefined ? null : arg);
    return JSON.parse(text);
  }

  // WebKitWebDriver has no console: the page's own log (window.kolvainLog), read from where the
  // last read of this load ended (kept on the log itself, so that a new load starts again at 0).
  async read() {
    const entries = await this.driver.executeScript(`
      const log = window.kolvainLog;
      if (!Array.isArray(log)) return [];
      const from = log.kolvainRead || 0;
      log.kolvainRead = log.length;
      return log.slice(from);`);
    for (const {level, text} of entries || []) {
      this.lines.push(text);
      if (level === 'error') this.errors.push(`console: ${text}`);
    }
  }

  async goto(url) {
    await this.read().catch(() => {});
    await this.driver.get(url);
  }

  async reload() {
    await this.read().catch(() => {});
    await this.driver.navigate().refresh();
  }

  // The keys in one WebDriver Actions call: one HTTP round trip for the whole move, rather than
  // one a key, which under load lets gravity's step come between a move's keys.
  async keys(names) {
    if (names.length === 0) return;
    const actions = this.driver.actions({async: true});
    for (const key of names) {
      const k = SeleniumKeys[key] ?? key;
      actions.keyDown(k).keyUp(k);
    }
    await actions.perform();
  }

  async click(x, y) {
    await this.driver.actions({async: true}).move({x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0})
      .press().release().perform();
  }

  tap() { throw new Error(`webkit: ${Lacks.touch.webkit}`); }

  async wheel(x, y, deltaX, deltaY) {
    await this.driver.actions({async: true}).scroll(Math.round(x), Math.round(y), deltaX, deltaY).perform();
  }

  url() { return this.driver.getCurrentUrl(); }
  emulate() { throw new Error(`webkit: ${Lacks.rescale.webkit}`); }

  async screenshot() { return Buffer.from(await this.driver.takeScreenshot(), 'base64'); }

  // The window sized so that its viewport is the given size (the window's toolbar added).
  async setViewport({width, height}) {
    for (let tries = 0; tries < 3; ++tries) {
      const inner = await this.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      await this.driver.manage().window().setRect({width: width + inner[2] - inner[0], height: height + inner[3] - inner[1]});
    }
  }

  async close() {
    await this.read().catch(() => {});
    await this.quit();
  }
}

// How long any one WebKitWebDriver call may take: a page load, a script (whose own time-out is
// 30 s), a batch of keys. The driver itself sets none on its actions, and a page whose web
// process is stuck answers nothing (WebKitGTK 2.50's media player can deadlock it: its main
// thread waiting in a GStreamer state change for a pad's lock that a parser's thread holds while
// it waits on the main thread), so without a bound a test hangs until ctest's time-out.
const DriverCallMs = 60000;

// Every call of the driver bounded by DriverCallMs: past it the call fails, saying which.
function bound(driver) {
  const execute = driver.execute.bind(driver);
  driver.execute = (command) => {
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(
        `webkit: WebKitWebDriver's ${command.getName()} had no answer within ${DriverCallMs / 1000} s: ` +
        'the page no longer answers (its web process stuck)')), DriverCallMs);
    });
    return Promise.race([execute(command), late]).finally(() => clearTimeout(timer));
  };
}

// WebKitWebDriver on a free port, with the environment it starts MiniBrowser in: {url, close}.
async function startWebKitDriver(env) {
  const port = await freePort();
  // KOLVAIN_WEBKIT_LOG=1 shows what the driver and MiniBrowser print.
  const driver = own(spawn(findBinary(['WebKitWebDriver'], ['/usr/bin/WebKitWebDriver']), [`--port=${port}`],
                           {env, stdio: process.env.KOLVAIN_WEBKIT_LOG ? ['ignore', 'inherit', 'inherit'] : 'ignore'}));
  const url = `http://127.0.0.1:${port}`;
  for (let tries = 0; ; ++tries) {
    try {
      if ((await fetch(`${url}/status`)).ok) return {url, close: () => driver.kill()};
    } catch (e) {
      // not listening yet
    }
    if (tries > 200 || driver.exitCode !== null) {
      driver.kill();
      throw new Error('WebKitWebDriver did not start');
    }
    await sleep(25);
  }
}

async function launchWebKit({touch = false, env} = {}) {
  if (touch) throw new Error(`webkit: ${Lacks.touch.webkit}`);
  const {Builder} = await import('selenium-webdriver');
  const minibrowser = paths.webkit();
  const xvfb = await startXvfb();
  const driverEnv = {...process.env, ...(env || {}), DISPLAY: xvfb.display, SE_AVOID_STATS: 'true'};
  const version = await new Promise((resolve) => {
    const p = spawn(minibrowser, ['--version'], {env: driverEnv, stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    p.stdout.on('data', (d) => { out += d; });
    p.on('close', () => resolve(out.trim().replace(/^\D*/, '')));
  });
  const open = new Set();
  return {
    engine: 'webkit',
    version,
    // Each page is a MiniBrowser of its own, at a whole scale, with its own private data, under a
    // WebKitWebDriver of its own (which keeps one session at a time).
    async open(pageUrl, {scale = 1, viewport = {width: 1400, height: 1000}, clock = false} = {}) {
      if (clock) throw new Error(`webkit: ${Lacks.clock.webkit}`);
      if (!Number.isInteger(scale)) throw new Error(`webkit: ${Lacks.fractionalScale.webkit}`);
      const server = await startWebKitDriver(driverEnv);
      let driver;
      try {
        // The scale is GTK's, from the environment MiniBrowser starts in. On Xvfb, which has no
        // GPU, WebKitGTK's DMA-BUF renderer now and then takes the page down (a trap in its
        // compositor) while the canvas is read often; its older renderer does not.
        driver = await new Builder().usingServer(server.url).withCapabilities({
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': {binary: '/usr/bin/env', args: [`GDK_SCALE=${scale}`, 'WEBKIT_DISABLE_DMABUF_RENDERER=1', minibrowser, '--automation']},
        }).build();
      } catch (e) {
        server.close();
        throw e;
      }
      bound(driver);
      const quit = async () => {
        open.delete(quit);
        await driver.quit().catch(() => {});
        server.close();
      };
      open.add(quit);
      const page = new WebKitPage(driver, quit);
      await page.setViewport(viewport);
      if (pageUrl) await page.goto(pageUrl);
      return page;
    },
    async close() {
      for (const quit of [...open]) await quit();
      xvfb.close();
    },
  };
}

// The moment the game's clock reads under the test's clock: its start second.
export const StartSecond = 1767139200; // 2026-12-31 00:00:00 UTC
