// The page's service worker: one build of the page in a cache of its own, so that it starts
// with no network, every track the player has heard plays again offline, and an installed
// start keeps the whole soundtrack.
//
// The packaging fills in the three constants below (the build's name is a hash of every file it
// ships), so each build's worker differs by its bytes and the browser installs it as an update.
// A page runs one build from its first file to its last: each open page is served from the cache
// of the build whose index.html it was given, even after a newer worker has taken over, and a
// build's cache goes once no open page runs it.
'use strict';

const BUILD = '@BUILD@';
// The files a start needs, relative to this worker (its folder is the page's).
const PAGE_FILES = ['@PAGE_FILES@'];
// The tracks, cached as they are fetched, all at once for an installed start.
const SOUNDTRACK = ['@SOUNDTRACK@'];

const PREFIX = 'kolvain-';
const CACHE = PREFIX + BUILD;
// Which build each open page runs: the keys are the pages' client ids.
const PAGES = PREFIX + 'pages';
const SCOPE = new URL('./', self.location).href;

function inScope(url) {
  return url.startsWith(SCOPE);
}

// Only a whole answer of the server is kept: never an error, a redirect's opaque answer or a
// part of a file.
function keepable(response) {
  return response.ok && response.status === 200 && response.type === 'basic';
}

async function fetchAndKeep(cache, url) {
  const response = await fetch(new Request(url, {cache: 'reload', credentials: 'same-origin'}));
  if (!keepable(response))
    throw new Error(`${url}: ${response.status} ${response.statusText}`);
  // Kept first and answered from what was kept: no second reader of a body still arriving.
  await cache.put(url, response);
  return cache.match(url);
}

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The whole build or nothing: a file missing fails the install, and the worker before
    // (if any) goes on serving its own build.
    await Promise.all(PAGE_FILES.map(file => fetchAndKeep(cache, new URL(file, SCOPE).href)));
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

function isTrack(url) {
  return SOUNDTRACK.some(file => new URL(file, SCOPE).href === url);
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

// The page itself, at the folder's address or by its name, with any query (an installed start's
// address carries its marker).
function isPage(url) {
  const bare = url.split('?')[0];
  return bare === SCOPE || bare === SCOPE + 'index.html';
}

// A file of the build the page runs, from its cache; a track not cached yet is fetched whole
// (never as the part asked for), kept, and answered from what was kept; an error answer is
// passed on as it came and not kept. With no network the answer is the gateway's time-out, so
// the game's open fails as it does for a missing file.
async function serve(event) {
  const request = event.request;
  const url = request.url.split('#')[0];
  const page = request.mode === 'navigate' && isPage(url);
  const cache = page ? await caches.open(CACHE) : await cacheFor(event.clientId);
  if (page) {
    await rememberPage(event.resultingClientId, BUILD);
    event.waitUntil(dropUnusedBuilds(event.resultingClientId));
  }
  const cached = await cache.match(page ? SCOPE : url);
  if (cached)
    return answer(cached, request);
  try {
    if (!isTrack(url))
      return await fetch(request);
    const response = await fetch(new Request(url, {credentials: 'same-origin'}));
    if (!keepable(response))
      return response;
    await cache.put(url, response);
    return answer(await cache.match(url), request);
  } catch (error) {
    return offline();
  }
}

function offline() {
  return new Response('', {status: 504, statusText: 'Gateway Timeout'});
}

// The page asks whether its files are there (HEAD) before it loads them: a kept file is, as
// its kept answer's head says.
async function serveHead(event) {
  const cache = await cacheFor(event.clientId);
  const cached = await cache.match(event.request.url.split('#')[0]);
  if (cached)
    return new Response(null, {status: cached.status, statusText: cached.statusText, headers: cached.headers});
  try {
    return await fetch(event.request);
  } catch (error) {
    return offline();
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

// The page's messages: "started" once it runs (older builds no open page runs are dropped);
// "heard" names tracks it fetched before this worker took it over; "keep-soundtrack" (an
// installed start) fetches every track not kept yet.
self.addEventListener('message', event => {
  const data = event.data || {};
  if (data.type === 'started') {
    event.waitUntil(dropUnusedBuilds());
    return;
  }
  const wanted = data.type === 'keep-soundtrack' ? SOUNDTRACK.map(file => new URL(file, SCOPE).href)
               : data.type === 'heard' ? (data.urls || []).filter(isTrack) : [];
  if (!wanted.length)
    return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const results = await Promise.allSettled(wanted.map(async url => {
      if (!(await cache.match(url)))
        await fetchAndKeep(cache, url);
    }));
    const kept = results.filter(r => r.status === 'fulfilled').length;
    if (event.source)
      event.source.postMessage({type: data.type + '-done', kept, wanted: wanted.length});
  })());
});
