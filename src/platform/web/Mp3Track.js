// The page's side of the music: each track's file fetched while the game goes on, then, once the
// program has found it an MP3 and the whole file is there, played by an <audio> of its own; one
// music stream at a time, as on the desktop. The page fetches, plays and records what became of
// both (the server's answer, the bytes so far, the player's errors), and tells the program that
// there is news of a track (Events.js's Track); what the news means, and what to try again when,
// is the program's (Mp3Track.cpp). Depends on AudioDevice.js for the gesture that starts a track
// the browser held back, and on Window.js for the main window's first picture, before which no
// file is fetched.

mergeInto(LibraryManager.library, {
  $KVTracks__deps: ['$KVAudio', '$KVEvents', '$KVWindows'],
  $KVTracks: {
    // number -> {id, path, fetch, chunks, size, url, audio, on, wanted, ended, blocked, released,
    //            refused, played, error, held, revived, told}
    tracks: null,
    next: 1,
    stream: 0,

    // Queues one Track event for the news of the track, however much comes before the program reads it.
    tell: function(t) {
      if (t.told) return;
      t.told = true;
      KVEvents.push({type: KVEvents.kind.Track, track: t.id});
    },

    // Fetches the file anew, forgetting what came before. What becomes of the fetch is recorded in
    // t.fetch: state 1 waiting for the answer, 2 arriving, 3 whole, 4 refused (status), 5 failed.
    fetch: function(t) {
      KVTracks.stopFetch(t);
      const controller = typeof AbortController === 'function' ? new AbortController() : null;
      const f = {state: 1, status: 0, statusText: '', offline: false, controller: controller};
      t.fetch = f;
      t.chunks = [];
      t.size = 0;
      const current = function() { return t.fetch === f && !t.refused && !t.released; };
      const failed = function() {
        if (!current()) return;
        f.state = 5;
        f.offline = navigator.onLine === false;
        t.chunks = [];
        t.size = 0;
        KVTracks.tell(t);
      };
      // Asked for once the main window's first picture is on the page (Window.js), not before.
      new Promise(KVWindows.afterPicture).then(function() {
        return current() ? fetch(t.path, controller ? {signal: controller.signal} : {}) : null;
      }).then(function(response) {
        if (!response || !current()) return;
        if (!response.ok) {
          f.state = 4;
          f.status = response.status;
          f.statusText = response.statusText || '';
          KVTracks.tell(t);
          return;
        }
        f.state = 2;
        const arrived = function(bytes) {
          t.chunks.push(bytes);
          t.size += bytes.length;
          KVTracks.tell(t);
        };
        const whole = function() {
          if (!current()) return;
          f.state = 3;
          f.controller = null;
          KVTracks.tell(t);
        };
        if (!response.body || !response.body.getReader) {
          return response.arrayBuffer().then(function(bytes) {
            if (!current()) return;
            arrived(new Uint8Array(bytes));
            whole();
          });
        }
        const reader = response.body.getReader();
        const more = function() {
          return reader.read().then(function(part) {
            if (!current()) {
              reader.cancel().catch(function() {});
              return;
            }
            if (part.done) return whole();
            arrived(part.value);
            return more();
          });
        };
        return more();
      }).catch(failed);
    },

    stopFetch: function(t) {
      const f = t.fetch;
      if (f && f.controller) f.controller.abort();
      if (f) f.controller = null;
    },

    // The whole file, played from its beginning by a player of its own.
    makePlayer: function(t) {
      const audio = document.createElement('audio');
      audio.preload = 'auto';
      audio.dataset.track = t.path;
      t.url = URL.createObjectURL(new Blob(t.chunks, {type: 'audio/mpeg'}));
      t.chunks = []; // the player's now
      t.on = {
        ended: function() { t.ended = true; t.wanted = false; },
        error: function() {
          const e = audio.error;
          // Where the error found the track: the place it holds if the error is the output's.
          t.error = {code: e ? e.code : 0, message: e && e.message ? e.message : '', at: audio.currentTime};
          KVTracks.tell(t);
        },
        playing: function() {
          t.played = true;
          window.kolvainHooks.playing(t.path);
        },
      };
      Object.keys(t.on).forEach(function(name) { audio.addEventListener(name, t.on[name]); });
      audio.src = t.url;
      t.audio = audio;
      t.revived = {from: 0, at: performance.now()};
      document.body.appendChild(audio);
      KVAudio.whenGesture(KVTracks.released);
    },

    // Plays the track's player (callers leave a track that holds its place for the output alone).
    start: function(t) {
      if (!t.audio) return;
      t.blocked = false;
      const playing = t.audio.play();
      if (playing) {
        playing.catch(function(e) {
          if (e && e.name === 'NotAllowedError') t.blocked = true; // until the player acts
        });
      }
    },

    // At the player's gesture: the tracks the browser held back start.
    released: function() {
      KVTracks.tracks.forEach(function(t) {
        if (t.audio && t.blocked && t.wanted && !t.released && t.held === null) KVTracks.start(t);
      });
    },

    // A file the page could not play: the page's worker, if it kept it, fetches it again
    // (offline.js, which a page opened from a file has not).
    dropKept: function(path) {
      if (typeof window.kolvainDropKept === 'function') window.kolvainDropKept(path);
    },

    // Lets go of all the track holds: its fetch, its bytes, its player with its source and listeners.
    letGo: function(t) {
      KVTracks.stopFetch(t);
      t.chunks = [];
      t.size = 0;
      const audio = t.audio;
      if (audio) {
        Object.keys(t.on).forEach(function(name) { audio.removeEventListener(name, t.on[name]); });
        audio.pause();
        // Without a source the element's media player goes at once, not when the element is collected.
        audio.removeAttribute('src');
        audio.load();
        audio.remove();
      }
      if (t.url) URL.revokeObjectURL(t.url);
      t.audio = null;
      t.url = null;
      t.on = null;
    },
  },
  // Containers are made here: emcc writes the object above out as text, where only plain values survive.
  $KVTracks__postset: 'KVTracks.tracks = new Map();',

  kolvain_web_track_open__deps: ['$KVTracks', '$KVAudio'],
  kolvain_web_track_open: function(url) {
    if (typeof Audio === 'undefined' || typeof fetch !== 'function') return 0;
    const id = KVTracks.next++;
    const t = {id: id, path: UTF8ToString(url), fetch: null, chunks: [], size: 0, url: null, audio: null, on: null,
               wanted: false, ended: false, blocked: false, released: false, refused: false, played: false,
               error: null, held: null, revived: null, told: false};
    KVTracks.tracks.set(id, t);
    KVAudio.watchForReturn();
    KVTracks.fetch(t);
    return id;
  },

  kolvain_web_track_fetch__deps: ['$KVTracks'],
  kolvain_web_track_fetch: function(id) {
    const t = KVTracks.tracks.get(id);
    if (t && !t.refused && !t.released) KVTracks.fetch(t);
  },

  kolvain_web_track_news__deps: ['$KVTracks'],
  kolvain_web_track_news: function(id, fields) {
    const t = KVTracks.tracks.get(id);
    if (!t) return 0;
    t.told = false;
    const f = t.fetch || {state: 0, status: 0, offline: false};
    const audio = t.audio;
    const since = t.revived;
    HEAP32[fields >> 2] = f.state;
    HEAP32[(fields >> 2) + 1] = f.status;
    HEAP32[(fields >> 2) + 2] = f.offline ? 1 : 0;
    HEAP32[(fields >> 2) + 3] = audio ? 1 : 0;
    HEAP32[(fields >> 2) + 4] = t.played ? 1 : 0;
    HEAP32[(fields >> 2) + 5] = t.error ? Math.max(1, t.error.code) : 0;
    // Played on for three quarters of a second since the player was made or tried again, with no
    // error: a browser under load tells a lost output half a second into a try.
    HEAP32[(fields >> 2) + 6] = audio && since && !t.error && !audio.paused && audio.currentTime - since.from >= 0.75 ? 1 : 0;
    HEAP32[(fields >> 2) + 7] = audio && !audio.paused ? 1 : 0;
    return 1;
  },

  kolvain_web_track_text__deps: ['$KVTracks'],
  kolvain_web_track_text: function(id, which, text, size) {
    const t = KVTracks.tracks.get(id);
    let said = '';
    if (t && which === 0 && t.fetch) said = t.fetch.statusText;
    else if (t && which === 1 && t.error) said = t.error.message;
    stringToUTF8(said, text, size);
  },

  kolvain_web_track_read__deps: ['$KVTracks'],
  kolvain_web_track_read: function(id, offset, bytes, size) {
    const t = KVTracks.tracks.get(id);
    if (!t) return 0;
    let copied = 0;
    let start = 0; // of the chunk in the file
    for (let i = 0; i < t.chunks.length && copied < size; ++i) {
      const chunk = t.chunks[i];
      const end = start + chunk.length;
      const from = offset + copied;
      if (from < end) {
        const part = chunk.subarray(from - start, Math.min(chunk.length, from - start + size - copied));
        HEAPU8.set(part, bytes + copied);
        copied += part.length;
      }
      start = end;
    }
    return copied;
  },

  kolvain_web_track_ready__deps: ['$KVTracks'],
  kolvain_web_track_ready: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || t.audio || t.refused || t.released) return;
    KVTracks.makePlayer(t);
    if (t.wanted && KVTracks.stream === id) KVTracks.start(t);
  },

  kolvain_web_track_refuse__deps: ['$KVTracks'],
  kolvain_web_track_refuse: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t) return;
    t.refused = true;
    t.wanted = false;
    KVTracks.letGo(t);
  },

  kolvain_web_track_hold__deps: ['$KVTracks'],
  kolvain_web_track_hold: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || !t.audio) return;
    if (t.held === null) t.held = t.error ? t.error.at : t.audio.currentTime;
    t.audio.pause();
  },

  kolvain_web_track_revive__deps: ['$KVTracks'],
  kolvain_web_track_revive: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || !t.audio || t.held === null) return;
    const audio = t.audio;
    const place = t.held;
    t.error = null;
    t.revived = {from: place, at: performance.now()};
    audio.load();
    audio.addEventListener('loadedmetadata', function() {
      if (t.audio !== audio) return;
      audio.currentTime = place;
      if (t.wanted && KVTracks.stream === id && !t.released) KVTracks.start(t);
    }, {once: true});
  },

  kolvain_web_track_unhold__deps: ['$KVTracks'],
  kolvain_web_track_unhold: function(id) {
    const t = KVTracks.tracks.get(id);
    if (t) t.held = null;
  },

  kolvain_web_track_cannot_open__deps: ['$KVTracks'],
  kolvain_web_track_cannot_open: function(url, reason) {
    window.kolvainHooks.cannotOpen(UTF8ToString(url), UTF8ToString(reason));
    // Its bytes may be a copy the page's worker kept (no MP3 after all): it fetches them again.
    KVTracks.dropKept(UTF8ToString(url));
  },

  kolvain_web_track_waits: function(url, reason) {
    window.kolvainHooks.waiting(UTF8ToString(url), UTF8ToString(reason));
  },

  kolvain_web_track_play__deps: ['$KVTracks'],
  kolvain_web_track_play: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || t.released || t.refused) return;
    const other = KVTracks.tracks.get(KVTracks.stream);
    if (other && other !== t) { // one music stream: the track that had it stays where it was
      other.wanted = false;
      if (other.audio) other.audio.pause();
    }
    KVTracks.stream = id;
    if (t.ended && t.audio) {
      t.audio.currentTime = 0;
      t.ended = false;
    }
    t.wanted = true;
    if (t.held === null) KVTracks.start(t);
  },

  kolvain_web_track_stop__deps: ['$KVTracks'],
  kolvain_web_track_stop: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t) return;
    t.wanted = false;
    if (t.audio) t.audio.pause();
  },

  kolvain_web_track_mode__deps: ['$KVTracks'],
  kolvain_web_track_mode: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t || t.released || t.refused) return 0;
    return t.wanted && !t.ended ? 2 : 1;
  },

  kolvain_web_track_close__deps: ['$KVTracks'],
  kolvain_web_track_close: function(id) {
    const t = KVTracks.tracks.get(id);
    if (!t) return;
    KVTracks.letGo(t);
    KVTracks.tracks.delete(id);
    if (KVTracks.stream === id) KVTracks.stream = 0;
  },

  kolvain_web_tracks_release__deps: ['$KVTracks'],
  kolvain_web_tracks_release: function() {
    KVTracks.tracks.forEach(function(t) {
      KVTracks.letGo(t);
      t.released = true;
      t.wanted = false;
    });
    KVTracks.stream = 0;
  },
});
