// The page's side of the music: tracks fetched, checked as MPEG audio and played by <audio>.
// One music stream at a time, as on the desktop.

Object.assign(LibraryManager.library.$KV, {
  tracks: null, // number -> {audio, path, wanted, ended, broken, blocked, released}
  nextTrack: 1,
  stream: 0,
  trackError: '',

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

  // A file the page could not play: the page's worker, if it kept it, fetches it again (offline.js).
  dropKept: function(path) {
    if (typeof window.kolvainDropKept === 'function') window.kolvainDropKept(path);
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
      // The fetch fails only as the network does (the page's worker makes up no answer).
      KV.trackError = navigator.onLine === false ? 'the page is offline' : 'the network failed';
      return 0;
    }
    if (!KV.mpegAudio(bytes)) {
      KV.trackError = 'not a playable MP3 file';
      KV.dropKept(path);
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
    audio.addEventListener('error', function() { t.broken = true; KV.dropKept(path); });
    audio.addEventListener('playing', function() { console.debug('kolvain: playing ' + path); });
    document.body.appendChild(audio);
    KV.tracks.set(id, t);
    return id;
  },
});

mergeInto(LibraryManager.library, {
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
});
