// The page's side of the event wait: the queue the page's callbacks fill, and the wait on it
// (Asyncify), which ends at the next event or the timeout. The DOM's callbacks (Window.js) only
// record: they queue an event and wake the wait, and the program's own loop decides what it means.
// Depends on nothing else of the page's side.

mergeInto(LibraryManager.library, {
  $KVEvents: {
    kind: null, // name -> number, as the program hands them over (Web.h's PageEvent)
    keys: null, // the DOM key names the game reads
    queue: null,
    wake: null,

    // The facts the program opens the page with (Display.js).
    open: function(kinds, keys) {
      KVEvents.kind = kinds;
      KVEvents.keys = new Set(keys);
    },

    push: function(event) {
      const queue = KVEvents.queue;
      const last = queue[queue.length - 1];
      // A move replaces the move before it that nobody took yet: the newest place is what counts.
      if (event.type === KVEvents.kind.MouseMove && last && last.type === KVEvents.kind.MouseMove &&
          last.window === event.window) {
        queue[queue.length - 1] = event;
      } else {
        queue.push(event);
      }
      if (KVEvents.wake) KVEvents.wake();
    },

    // Whether an event of the kind waits in the queue.
    pending: function(type) {
      return KVEvents.queue.some(function(e) { return e.type === type; });
    },

    wait: function(timeout) {
      if (KVEvents.queue.length > 0) return Promise.resolve(1);
      return new Promise(function(resolve) {
        let timer = null;
        KVEvents.wake = function() {
          KVEvents.wake = null;
          if (timer !== null) clearTimeout(timer);
          resolve(1);
        };
        if (timeout >= 0) {
          timer = setTimeout(function() {
            KVEvents.wake = null;
            resolve(0);
          }, timeout);
        }
      });
    },
  },
  // Containers are made here: emcc writes the object above out as text, where only plain values survive.
  $KVEvents__postset: 'KVEvents.queue = [];',

  kolvain_web_wait__deps: ['$KVEvents'],
  kolvain_web_wait: function(timeout) {
    return Asyncify.handleAsync(function() { return KVEvents.wait(timeout); });
  },

  kolvain_web_take_event__deps: ['$KVEvents'],
  kolvain_web_take_event: function(fields, key, keySize) {
    const e = KVEvents.queue.shift();
    if (!e) return 0;
    HEAP32[fields >> 2] = e.type;
    HEAP32[(fields >> 2) + 1] = e.window || 0;
    HEAP32[(fields >> 2) + 2] = e.x || 0;
    HEAP32[(fields >> 2) + 3] = e.y || 0;
    HEAP32[(fields >> 2) + 4] = e.ppi || 0;
    HEAP32[(fields >> 2) + 5] = e.track || 0;
    stringToUTF8(e.key || '', key, keySize);
    return 1;
  },
});
