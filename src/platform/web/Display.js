// The page's side of the display: the state the page's files share, the scale, open and close.
// The first of the back end's emcc --js-library files: it makes $KV, to which the other files add
// their concern's parts, so that the page's side is one object whichever file a part lives in;
// its containers are made at the first call. The DOM's callbacks only record: they queue an event
// and wake the wait, and the program's own loop decides what it means; only sound held back for a
// gesture starts in that gesture's own callback, as browsers require (AudioDevice.js).

mergeInto(LibraryManager.library, {
  $KV: {
    // The numbers of the events, as Web.h's PageEvent has them.
    Event: {Close: 1, Hidden: 2, Shown: 3, KeyDown: 4, MouseDown: 5, MouseUp: 6, MouseMove: 7,
            ScaleChanged: 8, Exposed: 9},
    queue: [],
    wake: null,
    keys: null, // the DOM key names the game reads
    windows: null, // id -> {id, owner, frame, modal, canvas, context, width, height, shown}
    stage: null,
    ppi: 96,
    scaleQuery: null,
    listening: false,

    // The scale the window is laid out at: 96 per inch at one device pixel per CSS pixel, or,
    // on a page too small for the window at that, the step the page's fitting (fit.js) finds;
    // while a new scale waits to be taken the window's size is of the one before, so the scale
    // stays as told.
    pixelsPerInch: function() {
      const natural = Math.round(96 * (window.devicePixelRatio || 1));
      if (!window.kolvainFit) return natural;
      if (KV.scalePending()) return KV.ppi;
      return window.kolvainFit.pixelsPerInch(natural, KV.main());
    },

    scalePending: function() {
      return KV.queue.some(function(e) { return e.type === KV.Event.ScaleChanged; });
    },

    // The main window as the fitting judges it: its elements, device pixels and their scale.
    main: function() {
      let main = null;
      KV.windows.forEach(function(w) { if (w.owner === 0) main = w; });
      return main && {frame: main.frame, canvas: main.canvas, width: main.width, height: main.height, ppi: KV.ppi};
    },

    watchScale: function() {
      if (KV.scaleQuery) KV.scaleQuery.removeEventListener('change', KV.onScale);
      KV.scaleQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      KV.scaleQuery.addEventListener('change', KV.onScale);
    },

    onScale: function() {
      KV.layOut();
      const ppi = KV.pixelsPerInch();
      if (ppi === KV.ppi) return;
      KV.ppi = ppi;
      KV.watchScale();
      KV.windows.forEach(function(w) {
        KV.push({type: KV.Event.ScaleChanged, window: w.id, ppi: ppi});
      });
    },

    // The state's containers: emcc writes this object out as text, where only plain values survive.
    init: function() {
      if (KV.windows !== null) return;
      KV.keys = new Set();
      KV.windows = new Map();
      KV.faces = new Map();
      KV.tracks = new Map();
      KV.effects = new Map();
      KV.sounds = [];
      KV.queue = [];
    },
  },

  kolvain_web_open__deps: ['$KV'],
  kolvain_web_open: function(keyNames) {
    KV.init();
    KV.keys = new Set(UTF8ToString(keyNames).split('\n'));
    KV.stage = document.getElementById('kolvain-stage') || document.body;
    KV.ppi = KV.pixelsPerInch();
    if (!KV.listening) {
      window.addEventListener('keydown', KV.onKey, true);
      // A tap anywhere lets sound start: browsers count a touch as the player's act when it
      // ends, so the end is taken as well as the press.
      window.addEventListener('pointerup', KV.gesture, true);
      window.addEventListener('touchend', KV.gesture, true);
      window.addEventListener('resize', KV.onScale);
      document.addEventListener('visibilitychange', KV.onVisibility);
      KV.listening = true;
    }
    KV.watchScale();
    Module['kolvainSounds'] = KV.sounds;
    window.kolvainSounds = KV.sounds;
  },

  kolvain_web_close__deps: ['$KV'],
  kolvain_web_close: function() {
    window.removeEventListener('keydown', KV.onKey, true);
    window.removeEventListener('pointerup', KV.gesture, true);
    window.removeEventListener('touchend', KV.gesture, true);
    window.removeEventListener('resize', KV.onScale);
    document.removeEventListener('visibilitychange', KV.onVisibility);
    if (KV.scaleQuery) KV.scaleQuery.removeEventListener('change', KV.onScale);
    KV.scaleQuery = null;
    KV.listening = false;
    KV.windows.forEach(function(w) { (w.modal || w.frame).remove(); });
    KV.windows.clear();
    // The display closes as the program ends (whatever way it ends): the page says so, once the
    // program has returned from here.
    const ended = Module['kolvainEnded'];
    if (ended) setTimeout(ended, 0);
  },

  kolvain_web_pixels_per_inch__deps: ['$KV'],
  kolvain_web_pixels_per_inch: function() {
    return KV.pixelsPerInch();
  },
});
