// The page's side of the sound device: the Web Audio context, let out by the first gesture.
// Made with the first sound; a key, click or tap resumes it and starts the tracks held back for
// one; closed with the program's sound.

Object.assign(LibraryManager.library.$KV, {
  audioContext: null,

  device: function() {
    if (KV.audioContext === null) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      try { KV.audioContext = new Context(); } catch (e) { return null; }
    }
    return KV.audioContext;
  },

  // A key, click or tap: sound held back for one starts now.
  gesture: function() {
    if (KV.audioContext && KV.audioContext.state === 'suspended') KV.audioContext.resume().catch(function() {});
    KV.tracks.forEach(function(t) {
      if (t.blocked && t.wanted && !t.released) KV.startTrack(t);
    });
  },
});

mergeInto(LibraryManager.library, {
  kolvain_web_audio_close__deps: ['$KV'],
  kolvain_web_audio_close: function() {
    KV.init();
    if (KV.source) {
      try { KV.source.stop(); } catch (e) { /* it had ended */ }
      KV.source = null;
    }
    KV.tracks.forEach(function(t) {
      t.audio.pause();
      t.released = true;
      t.wanted = false;
    });
    KV.stream = 0;
    if (KV.audioContext) KV.audioContext.close().catch(function() {});
    KV.audioContext = null;
    KV.effects.clear();
  },
});
