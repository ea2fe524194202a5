// The page's side of the display: the page opened with the facts the program hands over (the
// numbers of the events, the keys it reads, its scale at one device pixel a CSS pixel) and closed,
// its scale, the main window's room on it and the kind of pointer, and its clock.
// Depends on Events.js and Window.js, which keep their own state and listeners.

mergeInto(LibraryManager.library, {
  kolvain_web_open__deps: ['$KVEvents', '$KVWindows'],
  kolvain_web_open: function(facts) {
    const page = JSON.parse(UTF8ToString(facts));
    KVEvents.open(page.events, page.keys);
    KVWindows.open(page.pixelsPerInch);
  },

  kolvain_web_close__deps: ['$KVWindows'],
  kolvain_web_close: function() {
    KVWindows.close();
    // The display closes as the program ends (whatever way it ends): the page says so, once the
    // program has returned from here.
    const ended = Module['kolvainEnded'];
    if (ended) setTimeout(ended, 0);
  },

  kolvain_web_pixels_per_inch__deps: ['$KVWindows'],
  kolvain_web_pixels_per_inch: function() {
    return KVWindows.pixelsPerInch();
  },

  kolvain_web_now: function() {
    return performance.now();
  },

  kolvain_web_room__deps: ['$KVWindows'],
  kolvain_web_room: function(room) {
    const r = KVWindows.room();
    HEAP32[room >> 2] = r.width;
    HEAP32[(room >> 2) + 1] = r.height;
    HEAP32[(room >> 2) + 2] = r.whole ? 1 : 0;
  },

  kolvain_web_finger: function() {
    return window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
  },
});
