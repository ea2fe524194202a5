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

  // The tracks this page fetched while no worker had it yet (a first visit's intro, fetched
  // while the worker installs): the worker fetches them again into its cache. Tracks fetched
  // through the worker are kept by it already, and it skips them.
  const isTrack = name => new URL(name).pathname.includes('/res/');
  let worker = null;
  let waiting = [];
  function heard(urls) {
    if (urls.length === 0) return;
    if (worker) worker.postMessage({type: 'heard', urls: urls});
    else waiting = waiting.concat(urls);
  }
  if (typeof PerformanceObserver === 'function') {
    new PerformanceObserver(list => heard(list.getEntries().map(entry => entry.name).filter(isTrack)))
      .observe({type: 'resource', buffered: true});
  }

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
