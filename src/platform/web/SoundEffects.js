// The page's side of the row sound: fetched and decoded once, played through Web Audio.
// One channel, a new play cutting the one before; the stand-in beep the program hands over.

Object.assign(LibraryManager.library.$KV, {
  decoder: null,
  effects: null, // url -> {state: 'loading' | 'loaded' | 'failed', buffer, failedAt}
  source: null,
  beep: null,
  lastEffect: '',
  // What played, for whoever watches the page (its tests): [{path, beep, at}].
  sounds: null,

  // Fetches and decodes the effect once; one that failed is tried again after a while, as
  // it may turn up, but a broken one is not fetched on every row.
  loadEffect: function(path) {
    // Decoded apart from the device, which comes up with the first sound: a page's audio
    // device made before the player's first gesture only waits (and the browser warns of it).
    const Decoder = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Decoder) return;
    if (KV.decoder === null) KV.decoder = new Decoder(1, 1, 44100);
    const decoder = KV.decoder;
    const known = KV.effects.get(path);
    if (known && (known.state !== 'failed' || performance.now() - known.failedAt < 5000)) return;
    const effect = {state: 'loading', buffer: null, failedAt: 0};
    KV.effects.set(path, effect);
    fetch(path).then(function(response) {
      if (!response.ok) throw new Error(String(response.status));
      return response.arrayBuffer();
    }).then(function(bytes) {
      return decoder.decodeAudioData(bytes).catch(function(e) {
        KV.dropKept(path);
        throw e;
      });
    }).then(function(buffer) {
      effect.state = 'loaded';
      effect.buffer = buffer;
    }).catch(function() {
      effect.state = 'failed';
      effect.failedAt = performance.now();
    });
  },

  // Plays on the effects' one channel, cutting off what it played.
  playBuffer: function(buffer, path, beep) {
    const device = KV.device();
    if (KV.source) {
      try { KV.source.stop(); } catch (e) { /* it had ended */ }
    }
    const source = device.createBufferSource();
    source.buffer = buffer;
    source.connect(device.destination);
    source.start();
    KV.source = source;
    KV.sounds.push({path: path, beep: beep, at: performance.now()});
    console.debug('kolvain: sound ' + path + (beep ? ' (beep)' : ''));
  },
});

mergeInto(LibraryManager.library, {
  kolvain_web_effect_load__deps: ['$KV'],
  kolvain_web_effect_load: function(url) {
    KV.init();
    KV.loadEffect(UTF8ToString(url));
  },

  kolvain_web_effect_play__deps: ['$KV'],
  kolvain_web_effect_play: function(url) {
    KV.init();
    const path = UTF8ToString(url);
    const device = KV.device();
    if (device === null) return 1; // nothing to hear it on: nothing plays
    KV.lastEffect = path;
    KV.loadEffect(path);
    const effect = KV.effects.get(path);
    if (!effect || effect.state !== 'loaded') return 0;
    KV.playBuffer(effect.buffer, path, false);
    return 1;
  },

  kolvain_web_effect_has_beep__deps: ['$KV'],
  kolvain_web_effect_has_beep: function() {
    return KV.beep !== null ? 1 : 0;
  },

  kolvain_web_effect_set_beep__deps: ['$KV'],
  kolvain_web_effect_set_beep: function(samples, count, rate) {
    KV.beep = {samples: HEAPF32.slice(samples >> 2, (samples >> 2) + count), rate: rate};
  },

  kolvain_web_effect_play_beep__deps: ['$KV'],
  kolvain_web_effect_play_beep: function() {
    const device = KV.device();
    if (device === null || KV.beep === null) return;
    const buffer = device.createBuffer(1, KV.beep.samples.length, KV.beep.rate);
    buffer.copyToChannel(KV.beep.samples, 0);
    KV.playBuffer(buffer, KV.lastEffect, true);
  },
});
