// The page's side of the windows: canvases with captions on the page, a box modal over it, the
// page's scale, the main window's room on the page, and the page's callbacks that queue the
// windows' events (keys to the active window, the pointer on a canvas, the tab's visibility, a new
// scale, a room that may have changed). Every window sits on whole device pixels: its CSS size
// comes from its device pixels, its frame's border and caption are whole device pixels, and it is
// placed at a whole device pixel. Depends on Events.js (the queue); the pictures on the canvases
// are Present.js's; the page's fit.js measures the stage and places the main window on it.

mergeInto(LibraryManager.library, {
  $KVWindows__deps: ['$KVEvents'],
  $KVWindows: {
    windows: null, // id -> {id, owner, frame, caption, modal, canvas, context, width, height, shown, title},
                   // and the ImageData Present.js keeps over the picture (image, imageAt)
    stage: null,
    // Resolved at the main window's first show: what its first picture does not need (the sounds)
    // is fetched after it (afterPicture), so that nothing shares the network with what it does.
    pictured: null,
    picture: null,
    perInch: 0, // the pixels per inch at one device pixel a CSS pixel, as the program hands it over
    ppi: 0,
    scaleQuery: null,
    fingerQuery: null,
    listening: false,

    open: function(perInch) {
      KVWindows.perInch = perInch;
      KVWindows.stage = document.getElementById('kolvain-stage') || document.body;
      KVWindows.ppi = KVWindows.pixelsPerInch();
      if (!KVWindows.listening) {
        window.addEventListener('keydown', KVWindows.onKey, true);
        window.addEventListener('resize', KVWindows.onRoom);
        document.addEventListener('visibilitychange', KVWindows.onVisibility);
        document.addEventListener('fullscreenchange', KVWindows.onRoom);
        if (screen.orientation) screen.orientation.addEventListener('change', KVWindows.onRoom);
        KVWindows.fingerQuery = window.matchMedia('(pointer: coarse)');
        KVWindows.fingerQuery.addEventListener('change', KVWindows.onRoom);
        KVWindows.listening = true;
      }
      KVWindows.watchScale();
    },

    close: function() {
      window.removeEventListener('keydown', KVWindows.onKey, true);
      window.removeEventListener('resize', KVWindows.onRoom);
      document.removeEventListener('visibilitychange', KVWindows.onVisibility);
      document.removeEventListener('fullscreenchange', KVWindows.onRoom);
      if (screen.orientation) screen.orientation.removeEventListener('change', KVWindows.onRoom);
      if (KVWindows.fingerQuery) KVWindows.fingerQuery.removeEventListener('change', KVWindows.onRoom);
      if (KVWindows.scaleQuery) KVWindows.scaleQuery.removeEventListener('change', KVWindows.onScale);
      KVWindows.scaleQuery = null;
      KVWindows.fingerQuery = null;
      KVWindows.listening = false;
      KVWindows.windows.forEach(function(w) { (w.modal || w.frame).remove(); });
      KVWindows.windows.clear();
    },

    // The page's scale: the program's 1x at one device pixel a CSS pixel, times the ratio. Which
    // scale step the window is laid out at is the program's to decide, from this and the room.
    pixelsPerInch: function() {
      return Math.round(KVWindows.perInch * (window.devicePixelRatio || 1));
    },

    // Calls back once the main window's first picture is on the page (at once if it is).
    afterPicture: function(callback) {
      KVWindows.pictured.then(callback);
    },

    main: function() {
      let main = null;
      KVWindows.windows.forEach(function(w) { if (w.owner === 0) main = w; });
      return main;
    },

    // A window's frame at a device pixel ratio, in whole device pixels: its border on each side
    // and its caption (24 CSS pixels, to the nearest device pixel).
    frameAt: function(ratio) {
      const border = Math.max(1, Math.round(ratio));
      const caption = Math.round(24 * ratio);
      return {border: border, caption: caption, width: 2 * border, height: caption + 2 * border};
    },

    // The room the main window's client area has, in device pixels: the stage's room as fit.js
    // measures it (less the touch controls and the line under the window), floored to device
    // pixels, less the window's frame; the whole screen's in full screen.
    room: function() {
      const ratio = window.devicePixelRatio || 1;
      const stage = window.kolvainFit ? window.kolvainFit.stage(KVWindows.stage)
                                      : {width: KVWindows.stage.clientWidth, height: KVWindows.stage.clientHeight};
      const frame = KVWindows.frameAt(ratio);
      return {width: Math.max(1, Math.floor(stage.width * ratio + 1e-6) - frame.width),
              height: Math.max(1, Math.floor(stage.height * ratio + 1e-6) - frame.height),
              whole: document.fullscreenElement != null};
    },

    watchScale: function() {
      if (KVWindows.scaleQuery) KVWindows.scaleQuery.removeEventListener('change', KVWindows.onScale);
      KVWindows.scaleQuery = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      KVWindows.scaleQuery.addEventListener('change', KVWindows.onScale);
    },

    // The device pixel ratio changed (a browser zoom, another monitor): every window is told the
    // page's new scale.
    onScale: function() {
      KVWindows.watchScale();
      KVWindows.layOut();
      const ppi = KVWindows.pixelsPerInch();
      if (ppi === KVWindows.ppi) return;
      KVWindows.ppi = ppi;
      KVWindows.windows.forEach(function(w) {
        KVEvents.push({type: KVEvents.kind.ScaleChanged, window: w.id, ppi: ppi});
      });
    },

    // The page resized or turned, full screen entered or left, another main pointer: the main
    // window's room may be another, and the program asks for it again. Meanwhile the windows stay
    // at their size, placed on the page as it is now.
    onRoom: function() {
      KVWindows.layOut();
      if (KVWindows.pixelsPerInch() !== KVWindows.ppi) KVWindows.onScale();
      const main = KVWindows.main();
      if (main && !KVEvents.pending(KVEvents.kind.RoomChanged))
        KVEvents.push({type: KVEvents.kind.RoomChanged, window: main.id});
    },

    // A CSS length at a whole number of device pixels.
    snap: function(css, ratio) {
      return Math.round(css * ratio) / ratio;
    },

    // Every window's CSS size from its device pixels and its frame of whole device pixels, so
    // that the browser resamples nothing; the main window placed on the stage by fit.js, a box
    // centred on its owner, each at a whole device pixel.
    layOut: function() {
      const ratio = window.devicePixelRatio || 1;
      const frame = KVWindows.frameAt(ratio);
      KVWindows.windows.forEach(function(w) {
        w.canvas.style.width = (w.width / ratio) + 'px';
        w.canvas.style.height = (w.height / ratio) + 'px';
        w.frame.style.borderWidth = (frame.border / ratio) + 'px';
        w.caption.style.height = (frame.caption / ratio) + 'px';
      });
      const main = KVWindows.main();
      if (main && window.kolvainFit) window.kolvainFit.place(KVWindows.stage, main.frame, ratio);
      KVWindows.windows.forEach(function(w) {
        const owner = KVWindows.windows.get(w.owner);
        if (!w.modal || !owner) return;
        const on = owner.frame.getBoundingClientRect();
        const box = w.frame.getBoundingClientRect();
        w.frame.style.left = KVWindows.snap(Math.max(0, on.left + (on.width - box.width) / 2), ratio) + 'px';
        w.frame.style.top = KVWindows.snap(Math.max(0, on.top + (on.height - box.height) / 2), ratio) + 'px';
      });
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
      // Opaque, and desynchronized: where the browser has it (Chromium), the canvas hands each
      // changed picture to the display itself, without a frame of the page's own around it (its
      // style, paint and compositing), which costs the page more than the picture does at twenty
      // frames a second; the page's other parts are still, so nothing is shown out of step.
      // Other browsers take no notice of it.
      const w = {id: id, owner: owner, frame: frame, caption: caption, modal: null, canvas: canvas, width: width,
                 height: height, shown: false, title: title,
                 context: canvas.getContext('2d', {alpha: false, desynchronized: true})};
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
  $KVWindows__postset: 'KVWindows.windows = new Map();' +
    'KVWindows.pictured = new Promise(function(resolve) { KVWindows.picture = resolve; });',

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
    if (w.owner === 0 && KVWindows.picture) {
      KVWindows.picture();
      KVWindows.picture = null;
    }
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
