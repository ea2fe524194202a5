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

  // The tracks this page fetched before the worker took it over (a first visit's intro): the
  // worker fetches them again into its cache.
  function heardTracks() {
    return performance.getEntriesByType('resource').map(entry => entry.name)
      .filter(name => new URL(name).pathname.includes('/res/'));
  }

  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch(error => console.warn('KOLVAIN offline:', error.message));
    navigator.serviceWorker.ready.then(registration => {
      const worker = registration.active;
      worker.postMessage({type: 'heard', urls: heardTracks()});
      if (installed)
        worker.postMessage({type: 'keep-soundtrack'});
    });
  });
})();
