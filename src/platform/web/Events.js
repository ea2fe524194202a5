// The page's side of the event wait: the queue, the wait on it, keys, pointer and visibility.
// The DOM's callbacks fill the queue; the wait (Asyncify) ends at the next event or the timeout.

Object.assign(LibraryManager.library.$KV, {
  push: function(event) {
    const last = KV.queue[KV.queue.length - 1];
    // A move replaces the move before it that nobody took yet: the newest place is what counts.
    if (event.type === KV.Event.MouseMove && last && last.type === KV.Event.MouseMove &&
        last.window === event.window) {
      KV.queue[KV.queue.length - 1] = event;
    } else {
      KV.queue.push(event);
    }
    if (KV.wake) KV.wake();
  },

  wait: function(timeout) {
    if (KV.queue.length > 0) return Promise.resolve(1);
    return new Promise(function(resolve) {
      let timer = null;
      KV.wake = function() {
        KV.wake = null;
        if (timer !== null) clearTimeout(timer);
        resolve(1);
      };
      if (timeout >= 0) {
        timer = setTimeout(function() {
          KV.wake = null;
          resolve(0);
        }, timeout);
      }
    });
  },

  onVisibility: function() {
    const type = document.hidden ? KV.Event.Hidden : KV.Event.Shown;
    KV.windows.forEach(function(w) {
      if (w.shown) KV.push({type: type, window: w.id});
    });
  },

  // The window that takes the keys: the topmost box, else the main window.
  active: function() {
    let top = null;
    KV.windows.forEach(function(w) { if (w.shown && (top === null || w.modal)) top = w; });
    return top;
  },

  onKey: function(e) {
    if (!KV.keys.has(e.key) || e.ctrlKey || e.altKey || e.metaKey) return;
    e.preventDefault(); // no scrolling, no button pressed by Space or Return
    KV.gesture();
    const w = KV.active();
    KV.push({type: KV.Event.KeyDown, window: w ? w.id : 0, key: e.key});
  },

  // The pointer's place in the window's device pixels, whatever the page's scale.
  pointer: function(w, e, type) {
    const r = w.canvas.getBoundingClientRect();
    const x = r.width > 0 ? Math.floor((e.clientX - r.left) * w.width / r.width) : 0;
    const y = r.height > 0 ? Math.floor((e.clientY - r.top) * w.height / r.height) : 0;
    KV.push({type: type, window: w.id, x: x, y: y});
  },

  focus: function() {
    const w = KV.active();
    if (w && document.activeElement !== w.canvas) w.canvas.focus({preventScroll: true});
  },
});

mergeInto(LibraryManager.library, {
  kolvain_web_wait__deps: ['$KV'],
  kolvain_web_wait: function(timeout) {
    return Asyncify.handleAsync(function() { return KV.wait(timeout); });
  },

  kolvain_web_take_event__deps: ['$KV'],
  kolvain_web_take_event: function(fields, key, keySize) {
    const e = KV.queue.shift();
    if (!e) return 0;
    HEAP32[fields >> 2] = e.type;
    HEAP32[(fields >> 2) + 1] = e.window || 0;
    HEAP32[(fields >> 2) + 2] = e.x || 0;
    HEAP32[(fields >> 2) + 3] = e.y || 0;
    HEAP32[(fields >> 2) + 4] = e.ppi || 0;
    stringToUTF8(e.key || '', key, keySize);
    return 1;
  },
});
