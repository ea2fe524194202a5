// The page's side of the sound device: the Web Audio context of the effects, the player's first
// gesture that lets the page's sound out, and the moments to try again what waits for the network
// or the sound output. The context is made with the first sound; a key the game reads, a click or a
// tap resumes it and tells whoever asked (Mp3Track.js, for the tracks held back for one), in that
// gesture's own callback, as browsers require. The browser's word that it is online again, and the
// page coming back into sight, are queued (Online, InSight) for the program, which decides what
// to try again.
// Depends on Events.js for the keys the game reads and the queue.

mergeInto(LibraryManager.library, {
  $KVAudio__deps: ['$KVEvents'],
  $KVAudio: {
    context: null,
    listening: false,
    watching: false,
    onGesture: null, // the callbacks a gesture calls

    device: function() {
      if (KVAudio.context === null) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return null;
        try { KVAudio.context = new Context(); } catch (e) { return null; }
      }
      return KVAudio.context;
    },

    // Calls back at every gesture of the player's from now on (till the device is closed).
    whenGesture: function(callback) {
      if (KVAudio.onGesture.indexOf(callback) < 0) KVAudio.onGesture.push(callback);
      KVAudio.listen();
    },

    listen: function() {
      if (KVAudio.listening) return;
      // Browsers count a touch as the player's act when it ends, so the end is taken as well as
      // the press.
      window.addEventListener('keydown', KVAudio.onKey, true);
      window.addEventListener('pointerdown', KVAudio.gesture, true);
      window.addEventListener('pointerup', KVAudio.gesture, true);
      window.addEventListener('touchend', KVAudio.gesture, true);
      KVAudio.listening = true;
    },

    onKey: function(e) {
      if (KVEvents.keys && KVEvents.keys.has(e.key) && !e.ctrlKey && !e.altKey && !e.metaKey) KVAudio.gesture();
    },

    // From the first track on: the moments when what waits may be there again.
    watchForReturn: function() {
      if (KVAudio.watching) return;
      window.addEventListener('online', KVAudio.online);
      document.addEventListener('visibilitychange', KVAudio.inSight);
      KVAudio.watching = true;
    },

    online: function() {
      KVEvents.push({type: KVEvents.kind.Online});
    },

    inSight: function() {
      if (!document.hidden) KVEvents.push({type: KVEvents.kind.InSight});
    },

    // A key, click or tap: sound held back for one starts now.
    gesture: function() {
      if (KVAudio.context && KVAudio.context.state === 'suspended') KVAudio.context.resume().catch(function() {});
      KVAudio.onGesture.forEach(function(callback) { callback(); });
    },
  },
  $KVAudio__postset: 'KVAudio.onGesture = [];',

  kolvain_web_audio_device__deps: ['$KVAudio'],
  kolvain_web_audio_device: function() {
    if (KVAudio.device() === null) return 0;
    KVAudio.listen();
    return 1;
  },

  kolvain_web_output_lost: function(reason) {
    window.kolvainHooks.outputLost(UTF8ToString(reason));
  },

  kolvain_web_output_back: function() {
    window.kolvainHooks.outputBack();
  },

  kolvain_web_page_hidden: function() {
    return document.hidden ? 1 : 0;
  },

  kolvain_web_audio_close__deps: ['$KVAudio'],
  kolvain_web_audio_close: function() {
    window.removeEventListener('online', KVAudio.online);
    document.removeEventListener('visibilitychange', KVAudio.inSight);
    KVAudio.watching = false;
    window.removeEventListener('keydown', KVAudio.onKey, true);
    window.removeEventListener('pointerdown', KVAudio.gesture, true);
    window.removeEventListener('pointerup', KVAudio.gesture, true);
    window.removeEventListener('touchend', KVAudio.gesture, true);
    KVAudio.listening = false;
    KVAudio.onGesture = [];
    if (KVAudio.context) KVAudio.context.close().catch(function() {});
    KVAudio.context = null;
  },
});
