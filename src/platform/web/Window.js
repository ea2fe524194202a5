// The page's side of the windows: canvases with captions on the page, a box modal over it, the
// scale they are laid out at, and the page's callbacks that queue the windows' events (keys to the
// active window, the pointer on a canvas, the tab's visibility, a new scale). Every window's CSS
// size comes from its device pixels. Depends on Events.js (the queue); the pictures on the canvases
// are Present.js's.

mergeInto(LibraryManager.library, {
  $KVWindows__deps: ['$KVEvents'],
  $KVWindows: {
    windows: null, // id -> {id, owner, frame, modal, canvas, context, width, height, shown, title}, and
                   // the ImageData Present.js keeps over the picture (image, imageAt)
    stage: null,
    perInch: 0, // the pixels per inch at one device pixel a CSS pixel, as the program hands it over
    ppi: 0,
    scaleQuery: null,
    listening: false,

    open: function(perInch) {
      KVWindows.perInch = perInch;
      KVWindows.stage = document.getElementById('kolvain-stage') || document.body;
      KVWindows.ppi = KVWindows.pixelsPerInch();
      if (!KVWindows.listening) {
        window.addEventListener('keydown', KVWindows.onKey, true);
        window.addEventListener('resize', KVWindows.onScale);
        document.addEventListener('visibilitychange', KVWindows.onVisibility);
        KVWindows.listening = true;
      }
      KVWindows.watchScale();
    },

    close: function() {
      window.removeEventListener('keydown', KVWindows.onKey, true);
      window.removeEventListener('resize', KVWindows.onScale);
      document.removeEventListener('visibilitychange', KVWindows.onVisibility);
      if (KVWindows.scaleQuery) KVWindows.scaleQuery.removeEventListener('change', KVWindows.onScale);
      KVWindows.scaleQuery = null;
      KVWindows.listening = false;
      KVWindows.windows.forEach(function(w) { (w.modal || w.frame).remove(); });
      KVWindows.windows.clear();
    },

    // The scale the window is laid out at: the program's 1x at one device pixel per CSS pixel, or,
    // on a page too small for the window at that, the step the page's fitting (fit.js) finds;
    // while a new scale waits to be taken the window's size is of the one before, so the scale
    // stays as told.
    pixelsPerInch: function() {
      const natural = Math.round(KVWindows.perInch * (window.devicePixelRatio || 1));
      if (!window.kolvainFit) return natural;
      if (KVWindows.scalePending()) return KVWindows.ppi;
      return window.kolvainFit.pixelsPerInch(natural, KVWindows.main());
    },

    scalePending: function() {
      return KVEvents.pending(KVEvents.kind.ScaleChanged);
    },

    // The main window as the fitting judges it: its elements, device pixels and their scale.
    main: function() {
      let main = null;
      KVWindows.windows.forEach(function(w) { if (w.owner === 0) main = w; });
      return main && {frame: main.frame, canvas: main.canvas, width: main.width, height: main.height, ppi: KVWindows.ppi};
    },

    watchScale: function() {
      if (KVWindows.scaleQuery) KVWindows.scaleQuery.removeEventListener('change', KVWindows.onScale);
      KVWindows.scaleQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      KVWindows.scaleQuery.addEventListener('change', KVWindows.onScale);
    },

    onScale: function() {
      KVWindows.layOut();
      const ppi = KVWindows.pixelsPerInch();
      if (ppi === KVWindows.ppi) return;
      KVWindows.ppi = ppi;
      KVWindows.watchScale();
      KVWindows.windows.forEach(function(w) {
        KVEvents.push({type: KVEvents.kind.ScaleChanged, window: w.id, ppi: ppi});
      });
    },

    // Every window's CSS size from its device pixels, so that the browser resamples nothing;
    // a box centred on its owner.
    layOut: function() {
      const ratio = window.devicePixelRatio || 1;
      KVWindows.windows.forEach(function(w) {
        w.canvas.style.width = (w.width / ratio) + 'px';
        w.canvas.style.height = (w.height / ratio) + 'px';
      });
      KVWindows.windows.forEach(function(w) {
        const owner = KVWindows.windows.get(w.owner);
        if (!w.modal || !owner) return;
        const on = owner.frame.getBoundingClientRect();
        const box = w.frame.getBoundingClientRect();
        w.frame.style.left = Math.max(0, Math.round(on.left + (on.width - box.width) / 2)) + 'px';
        w.frame.style.top = Math.max(0, Math.round(on.top + (on.height - box.height) / 2)) + 'px';
      });
      // Laid out at its new scale, the main window may still not fit the page, or a bigger step
      // may: the scale is asked for again, after this layout's callers are done.
      const main = KVWindows.main();
      if (main && window.kolvainFit && !KVWindows.scalePending() &&
          window.kolvainFit.laidOut(Math.round(KVWindows.perInch * (window.devicePixelRatio || 1)), main)) {
        setTimeout(KVWindows.onScale, 0);
      }
    },

    onVisibility: function() {
      const type = document.hidden ? KVEvents.kind.Hidden : KVEvents.kind.Shown;
      KVWindows.windows.forEach(function(w) {
        if (w.shown) KVEvents.push({type: type, window: w.id});
      });
    },

    // The window that takes the keys: the topmost box, else the main window.
    active: function() {
      let top = null;
      KVWindows.windows.forEach(function(w) { if (w.shown && (top === null || w.modal)) top = w; });
      return top;
    },

    onKey: function(e) {
      if (!KVEvents.keys.has(e.key) || e.ctrlKey || e.altKey || e.metaKey) return;
      e.preventDefault(); // no scrolling, no button pressed by Space or Return
      const w = KVWindows.active();
      KVEvents.push({type: KVEvents.kind.KeyDown, window: w ? w.id : 0, key: e.key});
    },

    // The pointer's place in the window's device pixels, whatever the page's scale.
    pointer: function(w, e, type) {
      const r = w.canvas.getBoundingClientRect();
      const x = r.width > 0 ? Math.floor((e.clientX - r.left) * w.width / r.width) : 0;
      const y = r.height > 0 ? Math.floor((e.clientY - r.top) * w.height / r.height) : 0;
      KVEvents.push({type: type, window: w.id, x: x, y: y});
    },

    focus: function() {
      const w = KVWindows.active();
      if (w && document.activeElement !== w.canvas) w.canvas.focus({preventScroll: true});
    },

    makeWindow: function(id, title, width, height, owner) {
      const frame = document.createElement('div');
      frame.className = 'kolvain-window';
      frame.dataset.window = String(id);
      const caption = document.createElement('div');
      caption.className = 'kolvain-caption';
      const name = document.createElement('span');
      name.className = 'kolvain-title';
      name.textContent = title;
      caption.appendChild(name);
      const canvas = document.createElement('canvas');
      canvas.className = 'kolvain-client';
      canvas.tabIndex = 0;
      canvas.width = width;
      canvas.height = height;
      const w = {id: id, owner: owner, frame: frame, modal: null, canvas: canvas, width: width,
                 height: height, shown: false, title: title,
                 context: canvas.getContext('2d', {alpha: false})};
      if (owner !== 0) {
        // A box: its own close button, over a layer that keeps the page behind from input.
        const close = document.createElement('button');
        close.className = 'kolvain-close';
        close.type = 'button';
        close.tabIndex = -1;
        close.setAttribute('aria-label', 'Close');
        close.textContent = '\u00d7';
        close.addEventListener('pointerdown', function(e) { e.preventDefault(); });
        close.addEventListener('click', function() { KVEvents.push({type: KVEvents.kind.Close, window: id}); });
        caption.appendChild(close);
        const modal = document.createElement('div');
        modal.className = 'kolvain-modal';
        modal.addEventListener('pointerdown', function(e) { e.preventDefault(); KVWindows.focus(); });
        modal.appendChild(frame);
        w.modal = modal;
        frame.setAttribute('role', 'dialog');
        frame.setAttribute('aria-modal', 'true');
        frame.setAttribute('aria-label', title);
      } else {
        document.title = title;
      }
      frame.appendChild(caption);
      frame.appendChild(canvas);
      canvas.addEventListener('pointerdown', function(e) {
        e.stopPropagation();
        if (e.button !== 0) return;
        e.preventDefault();
        canvas.setPointerCapture(e.pointerId);
        KVWindows.focus();
        KVWindows.pointer(w, e, KVEvents.kind.MouseDown);
      });
      canvas.addEventListener('pointermove', function(e) { KVWindows.pointer(w, e, KVEvents.kind.MouseMove); });
      canvas.addEventListener('pointerup', function(e) {
        if (e.button === 0) KVWindows.pointer(w, e, KVEvents.kind.MouseUp);
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      frame.style.visibility = 'hidden';
      KVWindows.stage.appendChild(w.modal || frame);
      KVWindows.windows.set(id, w);
      return w;
    },
  },
  // Containers are made here: emcc writes the object above out as text, where only plain values survive.
  $KVWindows__postset: 'KVWindows.windows = new Map();',

  kolvain_web_window_create__deps: ['$KVWindows'],
  kolvain_web_window_create: function(id, title, width, height, owner) {
    KVWindows.makeWindow(id, UTF8ToString(title), width, height, owner);
  },

  kolvain_web_window_destroy__deps: ['$KVWindows'],
  kolvain_web_window_destroy: function(id) {
    const w = KVWindows.windows.get(id);
    if (!w) return;
    (w.modal || w.frame).remove();
    KVWindows.windows.delete(id);
    KVWindows.focus();
  },

  kolvain_web_window_show__deps: ['$KVWindows', '$KVEvents'],
  kolvain_web_window_show: function(id) {
    const w = KVWindows.windows.get(id);
    if (!w) return;
    w.shown = true;
    KVWindows.layOut();
    w.frame.style.visibility = '';
    KVWindows.focus();
    window.kolvainHooks.windowShown(w.title);
    const shown = Module['kolvainShown'];
    if (shown) shown();
    KVEvents.push({type: document.hidden ? KVEvents.kind.Hidden : KVEvents.kind.Shown, window: id});
  },

  kolvain_web_window_resize__deps: ['$KVWindows'],
  kolvain_web_window_resize: function(id, width, height) {
    const w = KVWindows.windows.get(id);
    if (!w) return;
    w.width = width;
    w.height = height;
    w.canvas.width = width;
    w.canvas.height = height;
    KVWindows.layOut();
  },
});
