// The page's side of the music: tracks fetched, then, once the program has found them MP3s,
// played by <audio>; one music stream at a time, as on the desktop. Depends on AudioDevice.js
// for the gesture that starts a track the browser held back.

mergeInto(LibraryManager.library, {
  $KVTracks__deps: ['$KVAudio'],
  $KVTracks: {
    tracks: null, // number -> {path, bytes, audio, wanted, ended, broken, blocked, released}
    next: 1,
    stream: 0,
    error: '',

    start: function(t) {
      t.blocked = false;
      const playing = t.audio.play();
      if (playing) {
        playing.catch(function(e) {
          if (e && e.name === 'NotAllowedError') t.blocked = true; // until the player acts
          else if (e && e.name !== 'AbortError') t.broken = true;
        });
      }
    },

    // At the player's gesture: the tracks the browser held back start.
    released: function() {
      KVTracks.tracks.forEach(function(t) {
        if (t.audio && t.blocked && t.wanted && !t.released) KVTracks.start(t);
      });
    },

    // A file the page could not play: the page's worker, if it kept it, fetches it again
    // (offline.js, which a page opened from a file has not).
    dropKept: function(path) {
      if (typeof window.kolvainDropKept === 'function') window.kolvainDropKept(path);
    },

    fetch: async function(path) {
      if (typeof Audio === 'undefined') {
        KVTracks.error = 'no sound device (this browser has no audio player)';
        return 0;
      }
      let bytes;
      try {
        const response = await fetch(path);
        if (!response.ok) {
          KVTracks.error = 'the server answered ' + response.status +
              (response.statusText ? ' (' + response.statusText + ')' : '');
          return 0;
        }
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        // A fetch fails only as the network does (the page's worker makes up no answer).
        KVTracks.error = navigator.onLine === false ? 'the page is offline' : 'the network failed';
        return 0;
      }
      const id = KVTracks.next++;
      KVTracks.tracks.set(id, {path: path, bytes: bytes, audio: null, wanted: false, ended: false, broken: false,
                               blocked: false, released: false});
      return id;
    },
  },
  // Containers are made here: emcc writes the object above out as text, where only plain values survive.
  $KVTracks__postset: 'KVTracks.tracks = new Map();',

  kolvain_web_track_fetch__deps: ['$KVTracks'],
  kolvain_web_track_fetch: function(url) {
    const path = UTF8ToString(url);
    return Asyncify.handleAsync(function() { return KVTracks.fetch(path); });
  },

  kolvain_web_track_error__deps: ['$KVTracks'],
  kolvain_web_track_error: function(reason, size) {
    stringToUTF8(KVTracks.error, reason, size);
  },

  kolvain_web_track_read__deps: ['$KVTracks'],
  kolvain_web_track_read: function(id, offset, bytes, size) {
    const t = KVTracks.tracks.get(id);
    if (!t || !t.bytes || offset >= t.bytes.length) return 0;
    const part = t.bytes.subarray(offset, Math.min(t.bytes.length, offset + size));
    HEAPU8.set(part, bytes);
    return part.length;
  },

  kolvain_web_track_ready__deps: ['$KVTracks', '$KVAudio'],
  kolvain_web_track_ready: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || t.audio) return;
    const audio = document.createElement('audio');
    audio.preload = 'auto';
    audio.dataset.track = t.path;
    audio.src = URL.createObjectURL(new Blob([t.bytes], {type: 'audio/mpeg'}));
    t.bytes = null; // the player's now
    t.audio = audio;
    audio.addEventListener('ended', function() { t.ended = true; t.wanted = false; });
    audio.addEventListener('error', function() {
      t.broken = true;
      KVTracks.dropKept(t.path);
    });
    audio.addEventListener('playing', function() { window.kolvainHooks.playing(t.path); });
    document.body.appendChild(audio);
    KVAudio.whenGesture(KVTracks.released);
  },

  kolvain_web_track_cannot_open__deps: ['$KVTracks'],
  kolvain_web_track_cannot_open: function(url, reason) {
    window.kolvainHooks.cannotOpen(UTF8ToString(url), UTF8ToString(reason));
    // Its bytes may be a copy the page's worker kept (no MP3 after all): it fetches them again.
    KVTracks.dropKept(UTF8ToString(url));
  },

  kolvain_web_track_play__deps: ['$KVTracks'],
  kolvain_web_track_play: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || !t.audio || t.released) return;
    const other = KVTracks.tracks.get(KVTracks.stream);
    if (other && other !== t && other.audio) { // one music stream: the track that had it stays where it was
      other.wanted = false;
      other.audio.pause();
    }
    KVTracks.stream = id;
    if (t.ended) {
      t.audio.currentTime = 0;
      t.ended = false;
    }
    t.wanted = true;
    KVTracks.start(t);
  },

  kolvain_web_track_stop__deps: ['$KVTracks'],
  kolvain_web_track_stop: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || !t.audio) return;
    t.wanted = false;
    t.audio.pause();
  },

  kolvain_web_track_mode__deps: ['$KVTracks'],
  kolvain_web_track_mode: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || !t.audio || t.released || t.broken) return 0;
    return t.wanted && !t.ended ? 2 : 1;
  },

  kolvain_web_track_close__deps: ['$KVTracks'],
  kolvain_web_track_close: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t) return;
    if (t.audio) {
      t.audio.pause();
      URL.revokeObjectURL(t.audio.src);
      t.audio.remove();
    }
    KVTracks.tracks.delete(id);
    if (KVTracks.stream === id) KVTracks.stream = 0;
  },

  kolvain_web_tracks_release__deps: ['$KVTracks'],
  kolvain_web_tracks_release: function() {
    KVTracks.tracks.forEach(function(t) {
      if (t.audio) t.audio.pause();
      t.released = true;
      t.wanted = false;
    });
    KVTracks.stream = 0;
  },
});
