// The page's side of the sound device: the Web Audio context of the effects, and the player's
// first gesture that lets the page's sound out. The context is made with the first sound; a key
// the game reads, a click or a tap resumes it and tells whoever asked (Mp3Track.js, for the tracks
// held back for one), in that gesture's own callback, as browsers require. Depends on Events.js
// for the keys the game reads.

mergeInto(LibraryManager.library, {
  $KVAudio__deps: ['$KVEvents'],
  $KVAudio: {
    context: null,
    listening: false,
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

  kolvain_web_audio_close__deps: ['$KVAudio'],
  kolvain_web_audio_close: function() {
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
