// What the page shows whoever watches it (its tests, a test driver without a console, a player's
// bug report), in one place: every window.kolvain… name the page sets or reads, and every
// "kolvain: …" console line it writes. Loaded first in <head>, before any other script, so that
// kolvainLog holds the page's lines from its start. The back end's files (kolvain.js) write their
// lines through window.kolvainHooks, never to the console themselves.
'use strict';

(function () {
  // window.kolvainLog: [{level, text, at}], every line the page writes to its console
  // (console.debug, log, info, warn, error; they still print), every uncaught error (its
  // message) and every unhandled rejection (its reason), these two as level 'error'; `at` in
  // milliseconds of performance.now().
  const log = [];
  window.kolvainLog = log;
  const text = function (value) {
    if (value instanceof Error) return value.message;
    if (typeof value === 'string') return value;
    try { return typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value); }
    catch (e) { return String(value); }
  };
  const record = function (level, parts) {
    log.push({level: level, text: Array.prototype.map.call(parts, text).join(' '), at: performance.now()});
  };
  for (const level of ['debug', 'log', 'info', 'warn', 'error']) {
    const print = console[level];
    console[level] = function () {
      record(level, arguments);
      return print.apply(console, arguments);
    };
  }
  window.addEventListener('error', function (e) {
    record('error', [e.error instanceof Error ? e.error.message : e.message]);
  });
  window.addEventListener('unhandledrejection', function (e) {
    record('error', [e.reason]);
  });

  // window.kolvainSounds: [{path, beep, at}], every row sound played: its page path ("res/s1.wav"),
  // whether the stand-in beep played for it, and when (performance.now()).
  const sounds = [];
  window.kolvainSounds = sounds;

  // window.kolvainDrawn: Map of every character the program drew as text (labels, captions,
  // boxes) to {text, face}, the first text that had it and the CSS font list it was drawn in.
  const drawn = new Map();
  window.kolvainDrawn = drawn;

  // The back end's lines, each a console.debug line:
  window.kolvainHooks = {
    // "kolvain: window TITLE": a window was shown (the main window, or a box), with its title.
    windowShown: function (title) { console.debug('kolvain: window ' + title); },
    // "kolvain: playing PATH": a track's <audio> started playing, by its page path ("res/intro.mp3").
    playing: function (path) { console.debug('kolvain: playing ' + path); },
    // "kolvain: sound PATH" or "kolvain: sound PATH (beep)": the row sound played (or the beep
    // for it, while it loads or where it is missing); kolvainSounds gets it too.
    sound: function (path, beep) {
      sounds.push({path: path, beep: beep, at: performance.now()});
      console.debug('kolvain: sound ' + path + (beep ? ' (beep)' : ''));
    },
    // "kolvain: cannot open PATH: WHY": a track could not be opened, and the reason the
    // program's box gives for it.
    cannotOpen: function (path, why) { console.debug('kolvain: cannot open ' + path + ': ' + why); },
    // "kolvain: waiting for PATH: WHY": a track's file did not come, for a reason that passes (the
    // server's answer, a network that failed, the page offline), and is fetched again until it does.
    waiting: function (path, why) { console.debug('kolvain: waiting for ' + path + ': ' + why); },
    // "kolvain: sound output lost: WHY" and "kolvain: sound output back": the browser's sound output
    // went (the player's error for it), and the music holds its place until it is back.
    outputLost: function (why) { console.debug('kolvain: sound output lost: ' + why); },
    outputBack: function () { console.debug('kolvain: sound output back'); },
    // No line: a text was drawn in the CSS font list `face`; kolvainDrawn gets its characters.
    drawn: function (text, face) {
      for (const c of text) {
        if (!drawn.has(c)) drawn.set(c, {text: text, face: face});
      }
    },
  };

  // The program's own standard output and error come as console.log and console.error lines
  // (the loader's Module.print and printErr): its "kolvain: …" lines of the desktop, such as
  // "kolvain: lost …", are the program's, and where it writes them it does so there.

  // Set by the page's other scripts, read by the back end:
  //   window.kolvainFit        fit.js: the stage's room for the main window, and its place there.
  //   Module.kolvainFont       the loader: the CSS family of the page's own font.
  //   Module.kolvainShown      the loader: called as a window is shown (the first gives it the page).
  //   Module.kolvainEnded      the loader: called once the program has closed its display.
  //   window.kolvainDropKept   offline.js: called with a file's page path when the file could
  //                            not be played, so that the page's worker fetches it again.
  // Set and read by the tests alone, never by the page (names kept free for them):
  //   window.kolvainPuts, window.kolvainWhole (putImageData calls counted), window.kolvainKeys
  //   (the keys the page saw, and whether it kept their default actions), window.kolvainTrackEnded
  //   (the page path of a track whose player came to its end).
})();
