// The page's side of the web back end (emcc --js-library): its windows, the events the wait
// takes, text drawn into masks, the music's <audio> elements and the row sound through Web Audio.
// The DOM's callbacks only record: they queue an event and wake the wait, and the program's own
// loop decides what it means. The one exception is sound the browser held back until a gesture:
// a key, click or tap lets it start in that gesture's own callback, as browsers require.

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

    // Every window's CSS size from its device pixels, so that the browser resamples nothing;
    // a box centred on its owner.
    layOut: function() {
      const ratio = window.devicePixelRatio || 1;
      KV.windows.forEach(function(w) {
        w.canvas.style.width = (w.width / ratio) + 'px';
        w.canvas.style.height = (w.height / ratio) + 'px';
      });
      KV.windows.forEach(function(w) {
        const owner = KV.windows.get(w.owner);
        if (!w.modal || !owner) return;
        const on = owner.frame.getBoundingClientRect();
        const box = w.frame.getBoundingClientRect();
        w.frame.style.left = Math.max(0, Math.round(on.left + (on.width - box.width) / 2)) + 'px';
        w.frame.style.top = Math.max(0, Math.round(on.top + (on.height - box.height) / 2)) + 'px';
      });
      // Laid out at its new scale, the main window may still not fit the page, or a bigger step
      // may: the scale is asked for again, after this layout's callers are done.
      const main = KV.main();
      if (main && window.kolvainFit && !KV.scalePending() &&
          window.kolvainFit.laidOut(Math.round(96 * (window.devicePixelRatio || 1)), main)) {
        setTimeout(KV.onScale, 0);
      }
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
        close.addEventListener('pointerdown', function(e) { e.preventDefault(); KV.gesture(); });
        close.addEventListener('click', function() { KV.push({type: KV.Event.Close, window: id}); });
        caption.appendChild(close);
        const modal = document.createElement('div');
        modal.className = 'kolvain-modal';
        modal.addEventListener('pointerdown', function(e) { e.preventDefault(); KV.gesture(); KV.focus(); });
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
        KV.gesture();
        canvas.setPointerCapture(e.pointerId);
        KV.focus();
        KV.pointer(w, e, KV.Event.MouseDown);
      });
      canvas.addEventListener('pointermove', function(e) { KV.pointer(w, e, KV.Event.MouseMove); });
      canvas.addEventListener('pointerup', function(e) {
        if (e.button === 0) KV.pointer(w, e, KV.Event.MouseUp);
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      frame.style.visibility = 'hidden';
      KV.stage.appendChild(w.modal || frame);
      KV.windows.set(id, w);
      return w;
    },

    // Text: the family where the system has it, else the page's own font.
    faces: null, // family -> the CSS family that draws it
    textCanvas: null,
    textContext: null,
    mask: null,
    systemHas: function(context, family) {
      const probe = 'mmmmmmmmmmlli WWWiii 0123456789';
      for (const base of ['monospace', 'serif']) {
        context.font = '72px ' + base;
        const without = context.measureText(probe).width;
        context.font = '72px "' + family + '", ' + base;
        if (context.measureText(probe).width !== without) return true;
      }
      return false;
    },
    face: function(context, family) {
      if (!KV.faces.has(family)) {
        const bundled = Module['kolvainFont'];
        const own = family !== bundled && KV.systemHas(context, family);
        KV.faces.set(family, own ? '"' + family + '"' : (bundled ? '"' + bundled + '"' : null));
      }
      return KV.faces.get(family);
    },
    // The text's lines, broken at spaces to fit wrap pixels (when > 0) and at every '\n'.
    lines: function(context, text, wrap) {
      const lines = [];
      for (const paragraph of text.split('\n')) {
        if (wrap <= 0) { lines.push(paragraph); continue; }
        let line = '';
        for (const word of paragraph.split(' ')) {
          const longer = line === '' ? word : line + ' ' + word;
          if (line !== '' && context.measureText(longer).width > wrap) {
            lines.push(line);
            line = word;
          } else {
            line = longer;
          }
        }
        lines.push(line);
      }
      return lines;
    },

    // Sound.
    tracks: null, // number -> {audio, path, wanted, ended, broken, blocked, released}
    nextTrack: 1,
    stream: 0,
    trackError: '',
    audioContext: null,
    decoder: null,
    effects: null, // url -> {state: 'loading' | 'loaded' | 'failed', buffer, failedAt}
    source: null,
    beep: null,
    lastEffect: '',
    // What played, for whoever watches the page (its tests): [{path, beep, at}].
    sounds: null,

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

    startTrack: function(t) {
      t.blocked = false;
      const playing = t.audio.play();
      if (playing) {
        playing.catch(function(e) {
          if (e && e.name === 'NotAllowedError') t.blocked = true; // until the player acts
          else if (e && e.name !== 'AbortError') t.broken = true;
        });
      }
    },

    // Whether the bytes are MPEG audio: an ID3 tag or a frame's sync word at the start.
    mpegAudio: function(bytes) {
      let at = 0;
      if (bytes.length >= 10 && bytes[0] === 0x49 && bytes[1] === 0x44 && bytes[2] === 0x33) {
        at = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
      }
      return at + 1 < bytes.length && bytes[at] === 0xff && (bytes[at + 1] & 0xe0) === 0xe0;
    },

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
        return decoder.decodeAudioData(bytes);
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

    openTrack: async function(path) {
      const id = await KV.fetchTrack(path);
      if (id === 0) console.debug('kolvain: cannot open ' + path + ': ' + KV.trackError);
      return id;
    },

    fetchTrack: async function(path) {
      if (typeof Audio === 'undefined') {
        KV.trackError = 'no sound device (this browser has no audio player)';
        return 0;
      }
      let bytes;
      try {
        const response = await fetch(path);
        if (!response.ok) {
          KV.trackError = 'the server answered ' + response.status +
              (response.statusText ? ' (' + response.statusText + ')' : '');
          return 0;
        }
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        KV.trackError = 'it cannot be fetched (' + (e && e.message ? e.message : e) + ')';
        return 0;
      }
      if (!KV.mpegAudio(bytes)) {
        KV.trackError = 'not a playable MP3 file';
        return 0;
      }
      const audio = document.createElement('audio');
      audio.preload = 'auto';
      audio.dataset.track = path;
      audio.src = URL.createObjectURL(new Blob([bytes], {type: 'audio/mpeg'}));
      const id = KV.nextTrack++;
      const t = {audio: audio, path: path, wanted: false, ended: false, broken: false, blocked: false,
                 released: false};
      audio.addEventListener('ended', function() { t.ended = true; t.wanted = false; });
      audio.addEventListener('error', function() { t.broken = true; });
      audio.addEventListener('playing', function() { console.debug('kolvain: playing ' + path); });
      document.body.appendChild(audio);
      KV.tracks.set(id, t);
      return id;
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

  kolvain_web_window_create__deps: ['$KV'],
  kolvain_web_window_create: function(id, title, width, height, owner) {
    KV.init();
    KV.makeWindow(id, UTF8ToString(title), width, height, owner);
  },

  kolvain_web_window_destroy__deps: ['$KV'],
  kolvain_web_window_destroy: function(id) {
    const w = KV.windows.get(id);
    if (!w) return;
    (w.modal || w.frame).remove();
    KV.windows.delete(id);
    KV.focus();
  },

  kolvain_web_window_show__deps: ['$KV'],
  kolvain_web_window_show: function(id) {
    const w = KV.windows.get(id);
    if (!w) return;
    w.shown = true;
    KV.layOut();
    w.frame.style.visibility = '';
    KV.focus();
    console.debug('kolvain: window ' + w.title);
    KV.push({type: document.hidden ? KV.Event.Hidden : KV.Event.Shown, window: id});
  },

  kolvain_web_window_resize__deps: ['$KV'],
  kolvain_web_window_resize: function(id, width, height) {
    const w = KV.windows.get(id);
    if (!w) return;
    w.width = width;
    w.height = height;
    w.canvas.width = width;
    w.canvas.height = height;
    KV.layOut();
  },

  kolvain_web_window_put__deps: ['$KV'],
  kolvain_web_window_put: function(id, rgba, x, y, width, height) {
    const w = KV.windows.get(id);
    if (!w) return;
    // The whole picture as it lies in the program's memory (no copy), of which the part goes on.
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w.width * w.height * 4);
    w.context.putImageData(new ImageData(pixels, w.width, w.height), 0, 0, x, y, width, height);
  },

  kolvain_web_text__deps: ['$KV'],
  kolvain_web_text: function(family, bold, pixels, text, wrap, size) {
    KV.init();
    if (KV.textCanvas === null) {
      KV.textCanvas = document.createElement('canvas');
      KV.textContext = KV.textCanvas.getContext('2d', {willReadFrequently: true});
    }
    const context = KV.textContext;
    const face = KV.face(context, UTF8ToString(family));
    if (face === null) return 0;
    const font = (bold ? 'bold ' : '') + pixels + 'px ' + face;
    context.font = font;
    const metrics = context.measureText('Hg');
    const ascent = Math.round(metrics.fontBoundingBoxAscent);
    const lineHeight = ascent + Math.round(metrics.fontBoundingBoxDescent);
    const content = UTF8ToString(text);
    const lines = content === '' ? [] : KV.lines(context, content, wrap);
    let width = 0;
    for (const line of lines) width = Math.max(width, Math.ceil(context.measureText(line).width));
    const height = Math.max(1, lines.length) * lineHeight;
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    KV.mask = null;
    if (width === 0) return 1;
    KV.textCanvas.width = width; // cleared, and the context's state with it
    KV.textCanvas.height = height;
    context.font = font;
    context.fillStyle = '#fff';
    context.textBaseline = 'alphabetic';
    lines.forEach(function(line, i) { context.fillText(line, 0, i * lineHeight + ascent); });
    const rgba = context.getImageData(0, 0, width, height).data;
    const mask = new Uint8Array(width * height);
    for (let i = 0; i < mask.length; ++i) mask[i] = rgba[i * 4 + 3];
    KV.mask = mask;
    return 1;
  },

  kolvain_web_text_take__deps: ['$KV'],
  kolvain_web_text_take: function(alpha) {
    if (KV.mask) HEAPU8.set(KV.mask, alpha);
    KV.mask = null;
  },

  kolvain_web_text_release__deps: ['$KV'],
  kolvain_web_text_release: function() {
    KV.mask = null;
    if (KV.textCanvas && KV.textCanvas.width !== 0) KV.textCanvas.width = KV.textCanvas.height = 0;
  },

  kolvain_web_track_open__deps: ['$KV'],
  kolvain_web_track_open: function(url) {
    KV.init();
    const path = UTF8ToString(url);
    return Asyncify.handleAsync(function() { return KV.openTrack(path); });
  },

  kolvain_web_track_error__deps: ['$KV'],
  kolvain_web_track_error: function(reason, size) {
    stringToUTF8(KV.trackError, reason, size);
  },

  kolvain_web_track_play__deps: ['$KV'],
  kolvain_web_track_play: function(id) {
    const t = KV.tracks.get(id);
    if (!t || t.released) return;
    const other = KV.tracks.get(KV.stream);
    if (other && other !== t) { // one music stream: the track that had it stays where it was
      other.wanted = false;
      other.audio.pause();
    }
    KV.stream = id;
    if (t.ended) {
      t.audio.currentTime = 0;
      t.ended = false;
    }
    t.wanted = true;
    KV.startTrack(t);
  },

  kolvain_web_track_stop__deps: ['$KV'],
  kolvain_web_track_stop: function(id) {
    const t = KV.tracks.get(id);
    if (!t) return;
    t.wanted = false;
    t.audio.pause();
  },

  kolvain_web_track_mode__deps: ['$KV'],
  kolvain_web_track_mode: function(id) {
    const t = KV.tracks.get(id);
    if (!t || t.released || t.broken) return 0;
    return t.wanted && !t.ended ? 2 : 1;
  },

  kolvain_web_track_close__deps: ['$KV'],
  kolvain_web_track_close: function(id) {
    const t = KV.tracks.get(id);
    if (!t) return;
    t.audio.pause();
    URL.revokeObjectURL(t.audio.src);
    t.audio.remove();
    KV.tracks.delete(id);
    if (KV.stream === id) KV.stream = 0;
  },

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
