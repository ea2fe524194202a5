// The page's side of the row sound: files fetched and decoded, played through Web Audio on one
// channel, a new play cutting the one before; the stand-in beep the program hands over. When to
// load a file (again) is the program's: the page says what became of each load; the page fetches
// it once the main window's first picture is on the page. Depends on AudioDevice.js for the
// device, and on Window.js for that first picture.

mergeInto(LibraryManager.library, {
  $KVEffects__deps: ['$KVAudio', '$KVWindows'],
  $KVEffects: {
    decoder: null,
    effects: null, // url -> {state: 1 loading, 2 loaded, 3 failed, buffer, failedAt}
    source: null,
    beep: null,

    load: function(path) {
      // Decoded apart from the device, which comes up with the first sound: a page's audio
      // device made before the player's first gesture only waits (and the browser warns of it).
      const Decoder = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Decoder) return;
      if (KVEffects.decoder === null) KVEffects.decoder = new Decoder(1, 1, 44100);
      const decoder = KVEffects.decoder;
      const effect = {state: 1, buffer: null, failedAt: 0};
      KVEffects.effects.set(path, effect);
      new Promise(KVWindows.afterPicture).then(function() {
        return fetch(path);
      }).then(function(response) {
        if (!response.ok) throw new Error(String(response.status));
        return response.arrayBuffer();
      }).then(function(bytes) {
        return decoder.decodeAudioData(bytes).catch(function(e) {
          // A copy the page's worker kept that does not decode is fetched again (offline.js).
          if (typeof window.kolvainDropKept === 'function') window.kolvainDropKept(path);
          throw e;
        });
      }).then(function(buffer) {
        effect.state = 2;
        effect.buffer = buffer;
      }).catch(function() {
        effect.state = 3;
        effect.failedAt = performance.now();
      });
    },

    // Plays on the effects' one channel, cutting off what it played.
    play: function(buffer, path, beep) {
      const device = KVAudio.device();
      if (device === null) return;
      KVEffects.stop();
      const source = device.createBufferSource();
      source.buffer = buffer;
      source.connect(device.destination);
      source.start();
      KVEffects.source = source;
      window.kolvainHooks.sound(path, beep);
    },

    stop: function() {
      if (KVEffects.source) {
        try { KVEffects.source.stop(); } catch (e) { /* it had ended */ }
      }
      KVEffects.source = null;
    },
  },
  // Containers are made here: emcc writes the object above out as text, where only plain values survive.
  $KVEffects__postset: 'KVEffects.effects = new Map();',

  kolvain_web_effect_state__deps: ['$KVEffects'],
  kolvain_web_effect_state: function(url) {
    const effect = KVEffects.effects.get(UTF8ToString(url));
    return effect ? effect.state : 0;
  },

  kolvain_web_effect_failed_at__deps: ['$KVEffects'],
  kolvain_web_effect_failed_at: function(url) {
    const effect = KVEffects.effects.get(UTF8ToString(url));
    return effect ? effect.failedAt : 0;
  },

  kolvain_web_effect_load__deps: ['$KVEffects'],
  kolvain_web_effect_load: function(url) {
    KVEffects.load(UTF8ToString(url));
  },

  kolvain_web_effect_play__deps: ['$KVEffects'],
  kolvain_web_effect_play: function(url) {
    const path = UTF8ToString(url);
    const effect = KVEffects.effects.get(path);
    if (effect && effect.state === 2) KVEffects.play(effect.buffer, path, false);
  },

  kolvain_web_effect_has_beep__deps: ['$KVEffects'],
  kolvain_web_effect_has_beep: function() {
    return KVEffects.beep !== null ? 1 : 0;
  },

  kolvain_web_effect_set_beep__deps: ['$KVEffects'],
  kolvain_web_effect_set_beep: function(samples, count, rate) {
    KVEffects.beep = {samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate};
  },

  kolvain_web_effect_play_beep__deps: ['$KVEffects', '$KVAudio'],
  kolvain_web_effect_play_beep: function(url) {
    const device = KVAudio.device();
    if (device === null || KVEffects.beep === null) return;
    const buffer = device.createBuffer(1, KVEffects.beep.samples.length, KVEffects.beep.rate);
    buffer.copyToChannel(KVEffects.beep.samples, 0);
    KVEffects.play(buffer, UTF8ToString(url), true);
  },

  kolvain_web_effects_release__deps: ['$KVEffects'],
  kolvain_web_effects_release: function() {
    KVEffects.stop();
    KVEffects.effects.clear();
  },
});
