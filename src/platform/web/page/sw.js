// The page's service worker: one build of the page in a cache of its own, so that it starts
// with no network, every track the player has heard plays again offline, and an installed
// start keeps the whole soundtrack.
//
// The packaging fills in the four constants below (the build's name is a hash of every file it
// ships), so each build's worker differs by its bytes and the browser installs it as an update.
// A page runs one build from its first file to its last: each open page is served from the cache
// of the build whose index.html it was given, even after a newer worker has taken over, and a
// build's cache goes once no open page runs it.
//
// Only the build's own bytes are kept: a file when it is the size and has the SHA-256 the build's
// list gives (files.json; the same list below), a track of MP3 also only when it begins as one.
// An error, a redirect, a file cut short, a wrong or a huge answer is handed on as it came and
// never kept, so that once the server is mended the next fetch gets the file. The worker makes up
// no answer: where its own fetch fails, the page's fails as the network did.
'use strict';

const BUILD = '@BUILD@';
// The files a start needs, relative to this worker (its folder is the page's).
const PAGE_FILES = ['@PAGE_FILES@'];
// The tracks, cached as they are fetched, all at once for an installed start.
const SOUNDTRACK = ['@SOUNDTRACK@'];
// Every file of the build but this worker, by its name relative to the page: {size, sha256}.
const FILES = {'@FILES@': null};

const PREFIX = 'kolvain-';
const CACHE = PREFIX + BUILD;
// Which build each open page runs: the keys are the pages' client ids.
const PAGES = PREFIX + 'pages';
const SCOPE = new URL('./', self.location).href;

function inScope(url) {
  return url.startsWith(SCOPE);
}

// The address a file is kept by: the page's folder stands for index.html, with any query (an
// installed start's marker) or fragment left off.
function keyOf(url) {
  const bare = url.split('#')[0].split('?')[0];
  return bare === SCOPE + 'index.html' ? SCOPE : bare;
}

// The build's list entry of a file by its address, or undefined.
function listed(url) {
  const key = keyOf(url);
  if (!inScope(key))
    return undefined;
  const name = key === SCOPE ? 'index.html' : key.slice(SCOPE.length);
  return Object.prototype.hasOwnProperty.call(FILES, name) ? FILES[name] : undefined;
}

const pageKeys = () => PAGE_FILES.map(file => new URL(file, SCOPE).href);
const trackKeys = () => SOUNDTRACK.map(file => new URL(file, SCOPE).href);

function isTrack(url) {
  return trackKeys().includes(keyOf(url));
}

// What the worker keeps: the page's files and the tracks, each on the list.
function kept(url) {
  const key = keyOf(url);
  return listed(key) !== undefined && (pageKeys().includes(key) || isTrack(key));
}

// Whether the bytes begin as an MP3 does: an ID3v2 tag skipped (ten bytes of header, the size
// in four bytes of seven bits, ten more for a footer), then a frame's sync with a layer.
function beginsAsMp3(bytes) {
  let at = 0;
  if (bytes.length >= 10 && bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33) {
    at = 10 + ((bytes[6] & 0x7F) << 21 | (bytes[7] & 0x7F) << 14 | (bytes[8] & 0x7F) << 7 | (bytes[9] & 0x7F));
    if (bytes[5] & 0x10)
      at += 10;
  }
  return at + 1 < bytes.length && bytes[at] === 0xFF && (bytes[at + 1] & 0xE0) === 0xE0 &&
         ((bytes[at + 1] >> 1) & 3) !== 0;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, b => b.toString(16).padStart(2, '0')).join('');
}

// Whether the bytes are the listed file's (and, for a track of MP3, begin as one).
async function isListedFile(url, bytes) {
  const entry = listed(url);
  const mp3 = isTrack(url) && keyOf(url).endsWith('.mp3');
  return entry !== undefined && bytes.length === entry.size && (!mp3 || beginsAsMp3(bytes)) &&
         await sha256(bytes) === entry.sha256;
}

// Reads an answer's body no further than `size` bytes: {whole} (the body) when it ended within
// them, else {rest}, a stream of what was read and then what follows as it comes, so that a
// huge answer is handed on and never held. A length in the head that is more is believed at
// once; a compressing server's length is of the compressed bytes, not the file's.
async function readUpTo(response, size) {
  if (response.body === null)
    return {whole: new Uint8Array(0)};
  const encoded = !/^(identity)?$/i.test(response.headers.get('Content-Encoding') || '');
  if (!encoded && Number(response.headers.get('Content-Length')) > size)
    return {rest: response.body};
  const reader = response.body.getReader();
  const chunks = [];
  let length = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done)
      break;
    chunks.push(value);
    length += value.length;
    if (length > size) {
      return {rest: new ReadableStream({
        pull: async controller => {
          if (chunks.length > 0) {
            controller.enqueue(chunks.shift());
            return;
          }
          const next = await reader.read();
          if (next.done)
            controller.close();
          else
            controller.enqueue(next.value);
        },
        cancel: reason => reader.cancel(reason),
      })};
    }
  }
  const whole = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.length;
  }
  return {whole};
}

// An answer of the server, checked against the list: {response} to hand on (a new one of the
// same head when its body was read) and whether it was kept. Only a whole answer of the server
// is kept: never an error, a redirect's opaque answer or a part of a file. A failed fetch, or
// a body cut off, rejects.
async function checkAndKeep(cache, url, response) {
  const entry = listed(url);
  if (!response.ok || response.status !== 200 || response.type !== 'basic' || entry === undefined || !kept(url))
    return {response, kept: false};
  // The body is the decoded bytes: the head says so, whatever the server sent them as.
  const headers = new Headers(response.headers);
  headers.delete('Content-Encoding');
  headers.delete('Content-Length');
  const head = {status: response.status, statusText: response.statusText, headers};
  const body = await readUpTo(response, entry.size);
  if (body.rest)
    return {response: new Response(body.rest, head), kept: false};
  headers.set('Content-Length', String(body.whole.length));
  if (!(await isListedFile(url, body.whole)))
    return {response: new Response(body.whole, head), kept: false};
  await cache.put(keyOf(url), new Response(body.whole, head));
  return {response: new Response(body.whole, head), kept: true};
}

// Fetches a file and keeps it when it is the listed one. `mode` is the fetch's cache mode: a
// file the page fetched itself is taken from the browser's HTTP cache ('force-cache'), and is
// fetched from the server ('no-store') only when that copy is not the build's.
async function fetchAndKeep(cache, url, mode) {
  const fetched = async cacheMode => {
    const checked = await checkAndKeep(cache, url,
      await fetch(new Request(keyOf(url), {cache: cacheMode, credentials: 'same-origin'})));
    // What is not kept is not read any further.
    if (!checked.kept && checked.response.body)
      checked.response.body.cancel().catch(() => {});
    return {kept: checked.kept, whole: checked.response.status === 200};
  };
  const first = await fetched(mode);
  if (first.kept)
    return true;
  // The server is asked again only for a whole file that is not the build's (another build's
  // copy in the browser's cache): an error there is the answer the page was given and has told
  // (a 404 it fetched before this worker had it), not to be asked for twice.
  if (mode === 'force-cache' && first.whole && (await fetched('no-store')).kept)
    return true;
  throw new Error(`${url}: not the build's file`);
}

// Keeps every file a start needs that the build's cache has not (all at an install; any that
// went when the site's storage was cleared while the page ran), one pass at a time.
let keepingPage = null;
function keepPageFiles() {
  if (keepingPage === null) {
    keepingPage = (async () => {
      const cache = await caches.open(CACHE);
      const missing = [];
      for (const url of pageKeys())
        if (!(await cache.match(url)))
          missing.push(url);
      await Promise.all(missing.map(url => fetchAndKeep(cache, url, 'force-cache')));
    })().finally(() => { keepingPage = null; });
  }
  return keepingPage;
}

// The build's cache gone while pages run (the site's storage cleared): the page's files are kept
// again, and each page is asked for the tracks it has heard, to be kept again too.
async function storageLost() {
  const pages = await self.clients.matchAll({type: 'window'});
  for (const page of pages)
    page.postMessage({type: 'storage-lost'});
  await keepPageFiles().catch(() => {});
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    // The whole build or nothing: a file missing fails the install, and the worker before
    // (if any) goes on serving its own build.
    await keepPageFiles();
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil((async () => {
    await self.clients.claim();
    await dropUnusedBuilds();
  })());
});

// The builds the open pages run, by page; the records of closed pages go. A page just being
// started (`starting`) is not among the clients yet and keeps its record.
async function pageBuilds(starting) {
  const pages = await caches.open(PAGES);
  const open = new Set((await self.clients.matchAll({includeUncontrolled: true, type: 'all'})).map(c => c.id));
  if (starting)
    open.add(starting);
  const builds = new Map();
  for (const key of await pages.keys()) {
    const id = new URL(key.url).searchParams.get('page');
    if (!open.has(id)) {
      await pages.delete(key);
      continue;
    }
    builds.set(id, await (await pages.match(key)).text());
  }
  return builds;
}

// Deletes the caches of older builds that no open page runs any more.
async function dropUnusedBuilds(starting) {
  const inUse = new Set((await pageBuilds(starting)).values());
  inUse.add(BUILD);
  for (const name of await caches.keys()) {
    if (name.startsWith(PREFIX) && name !== PAGES && !inUse.has(name.slice(PREFIX.length)))
      await caches.delete(name);
  }
}

function pageKey(id) {
  return new URL('page?page=' + encodeURIComponent(id), SCOPE).href;
}

async function rememberPage(id, build) {
  if (id)
    await (await caches.open(PAGES)).put(pageKey(id), new Response(build));
}

// The cache of the build a page runs: this worker's, unless the page was started by an older
// worker whose build is still cached.
async function cacheFor(clientId) {
  if (clientId) {
    const known = await (await caches.open(PAGES)).match(pageKey(clientId));
    if (known) {
      const name = PREFIX + (await known.text());
      if (await caches.has(name))
        return caches.open(name);
    }
  }
  return caches.open(CACHE);
}

// A part of a cached whole file, as a server that takes ranges answers: media elements ask for
// their files in ranges ("bytes=0-" first).
async function answerRange(whole, range) {
  const match = /^bytes=(\d*)-(\d*)$/.exec(range.trim());
  const body = await whole.blob();
  const size = body.size;
  let start, end;
  if (match && match[1] !== '') {
    start = Number(match[1]);
    end = match[2] === '' ? size - 1 : Math.min(Number(match[2]), size - 1);
  } else if (match && match[2] !== '') {
    start = Math.max(0, size - Number(match[2]));
    end = size - 1;
  }
  if (start === undefined || start > end || start >= size)
    return new Response('', {status: 416, statusText: 'Range Not Satisfiable',
                             headers: {'Content-Range': `bytes */${size}`}});
  const headers = new Headers(whole.headers);
  headers.set('Content-Range', `bytes ${start}-${end}/${size}`);
  headers.set('Content-Length', String(end - start + 1));
  headers.set('Accept-Ranges', 'bytes');
  return new Response(body.slice(start, end + 1), {status: 206, statusText: 'Partial Content', headers});
}

function answer(cached, request) {
  const range = request.headers.get('Range');
  return range ? answerRange(cached, range) : cached;
}

// The page itself, at the folder's address or by its name, with any query.
function isPage(url) {
  return keyOf(url) === SCOPE;
}

// A file of the build the page runs, from its cache. One not cached yet that the worker keeps
// (a track, or a page's file after the storage was cleared) is fetched whole from the server
// (never as the part asked for) and kept when it is the build's; anything else is passed on as
// it came. The storage found cleared, the page's files are kept again.
async function serve(event) {
  const request = event.request;
  const url = request.url.split('#')[0];
  const page = request.mode === 'navigate' && isPage(url);
  if (!(await caches.has(CACHE)))
    event.waitUntil(storageLost());
  else if (page)
    event.waitUntil(keepPageFiles().catch(() => {}));
  const cache = page ? await caches.open(CACHE) : await cacheFor(event.clientId);
  if (page) {
    await rememberPage(event.resultingClientId, BUILD);
    event.waitUntil(dropUnusedBuilds(event.resultingClientId));
  }
  const cached = await cache.match(keyOf(url));
  if (cached)
    return answer(cached, request);
  try {
    if (!kept(url))
      return await fetch(request);
    const checked = await checkAndKeep(cache, url,
      await fetch(new Request(keyOf(url), {cache: 'no-store', credentials: 'same-origin'})));
    if (checked.kept)
      return answer(await cache.match(keyOf(url)), request);
    return checked.response;
  } catch (error) {
    return Response.error();
  }
}

// The page asks whether its files are there (HEAD) before it loads them: a kept file is, as
// its kept answer's head says.
async function serveHead(event) {
  const cache = await cacheFor(event.clientId);
  const cached = await cache.match(keyOf(event.request.url));
  if (cached)
    return new Response(null, {status: cached.status, statusText: cached.statusText, headers: cached.headers});
  try {
    return await fetch(event.request);
  } catch (error) {
    return Response.error();
  }
}

self.addEventListener('fetch', event => {
  if (!inScope(event.request.url))
    return;
  if (event.request.method === 'GET')
    event.respondWith(serve(event));
  else if (event.request.method === 'HEAD')
    event.respondWith(serveHead(event));
});

// A kept file the page could not play: dropped from the caches of the builds that hold it and
// fetched again from the server. Whether it is kept again.
async function dropKept(url, clientId) {
  const key = keyOf(url);
  let held = false;
  for (const cache of new Set([await cacheFor(clientId), await caches.open(CACHE)]))
    held = (await cache.delete(key)) || held;
  if (!held || !kept(key))
    return false;
  return fetchAndKeep(await cacheFor(clientId), key, 'no-store').catch(() => false);
}

// The page's messages:
//   {type: 'started'}          once it runs: older builds no open page runs are dropped, and
//                              the page's files kept again if the storage lost them;
//   {type: 'heard', urls}      tracks it fetched before this worker took it over, or all it has
//                              heard when told {type: 'storage-lost'}, taken from the browser's
//                              HTTP cache where it has them;
//   {type: 'keep-soundtrack'}  an installed start: every track not kept yet is fetched;
//   {type: 'drop', url}        a kept file it could not play: fetched again.
// Each but 'started' is answered with {type: TYPE + '-done', ...} when done.
self.addEventListener('message', event => {
  const data = event.data || {};
  const reply = message => event.source && event.source.postMessage(message);
  const clientId = event.source && event.source.id;
  if (data.type === 'started') {
    event.waitUntil((async () => {
      if (!(await caches.has(CACHE)))
        await storageLost();
      await Promise.all([dropUnusedBuilds(), keepPageFiles().catch(() => {})]);
    })());
    return;
  }
  if (data.type === 'drop' && typeof data.url === 'string') {
    event.waitUntil(dropKept(new URL(data.url, SCOPE).href, clientId).then(again =>
      reply({type: 'drop-done', url: data.url, kept: again})));
    return;
  }
  const wanted = data.type === 'keep-soundtrack' ? trackKeys()
               : data.type === 'heard' ? (data.urls || []).filter(isTrack).map(keyOf) : [];
  if (!wanted.length)
    return;
  const mode = data.type === 'heard' ? 'force-cache' : 'no-store';
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const results = await Promise.allSettled(wanted.map(async url => {
      if (!(await cache.match(url)))
        await fetchAndKeep(cache, url, mode);
    }));
    const done = results.filter(r => r.status === 'fulfilled').length;
    reply({type: data.type + '-done', kept: done, wanted: wanted.length});
  })());
});
