// Puts the page's service worker in place (sw.js beside the page), so that a visited page starts
// and plays what it played with no network, and an installed start keeps the whole soundtrack.
'use strict';

(function () {
  // A worker needs a secure origin (https, or this machine over http); a page opened from a
  // file has none and runs as it is.
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol) || !window.isSecureContext)
    return;

  // The manifest's start address carries this marker: the page was started as an installed app.
  const installed = new URLSearchParams(location.search).has('installed');

  // The tracks this page fetched while no worker had it yet (a first visit's intro and row
  // sound, fetched while the worker installs): the worker takes them from the browser's HTTP
  // cache into its own. What the worker answered it has kept already where it could.
  const isTrack = name => new URL(name).pathname.includes('/res/');
  let worker = null;
  let waiting = [];
  const seen = new Set();
  function heard(urls) {
    if (urls.length === 0) return;
    if (worker) worker.postMessage({type: 'heard', urls: urls});
    else waiting = waiting.concat(urls);
  }
  // Since when (the page's clock) a worker has had the page: every fetch after went through it.
  let controlledSince = navigator.serviceWorker.controller ? 0 : Infinity;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    controlledSince = Math.min(controlledSince, performance.now());
  });
  if (typeof PerformanceObserver === 'function') {
    new PerformanceObserver(list => {
      const tracks = list.getEntries().filter(entry => isTrack(entry.name));
      for (const entry of tracks) seen.add(entry.name);
      heard(tracks.filter(entry => entry.startTime < controlledSince).map(entry => entry.name));
    }).observe({type: 'resource', buffered: true});
  }

  // A file the worker kept that the page could not play (the back end calls this with its
  // address): the worker drops it and fetches it again, and keeps it only if it is the build's.
  window.kolvainDropKept = url => {
    const controller = navigator.serviceWorker.controller;
    if (controller) controller.postMessage({type: 'drop', url: new URL(url, location.href).href});
  };

  // The worker lost its cache (the site's storage cleared while the page ran): every track
  // this page has heard is to be kept again.
  navigator.serviceWorker.addEventListener('message', event => {
    if (event.data && event.data.type === 'storage-lost' && event.source)
      event.source.postMessage({type: 'heard', urls: [...seen]});
  });

  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(error => console.warn('KOLVAIN offline:', error.message));
    navigator.serviceWorker.ready.then(registration => {
      worker = registration.active;
      // Started: the worker may let go of the builds no open page runs any more (this page's
      // own load has ended the one it replaced).
      worker.postMessage({type: 'started'});
      heard(waiting);
      waiting = [];
      if (installed)
        worker.postMessage({type: 'keep-soundtrack'});
    });
  });
})();
