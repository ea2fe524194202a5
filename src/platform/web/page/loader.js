// The page's loader: fetches what the first picture needs all at once (the program, its
// WebAssembly, compiled as it comes in, and the fonts, named in the page's kolvain-files list and
// asked for already by the head's preload links), shows on a progress bar how much of it has
// come, starts the program once its fonts are in, gives the page to the game at its first window,
// and says on the page when the game cannot start or has ended.
(function () {
  'use strict';
  const stage = document.getElementById('kolvain-stage');
  const files = JSON.parse(document.getElementById('kolvain-files').textContent);
  const fontFamily = 'KolvainSans'; // the page's own name for its font: never a system font of that name
  let ended = false;

  // A sideways wheel or touchpad swipe over the page neither scrolls it nor goes back in the
  // history: the page has nothing to scroll, and a swipe meant for the game would leave it.
  // A pinch (a wheel with Ctrl) still zooms; links and the browser's back button still work.
  window.addEventListener('wheel', function (e) {
    if (!e.ctrlKey) e.preventDefault();
  }, {passive: false});

  // Replaces the page's content with a message: a heading, lines of text, and an optional link.
  function show(heading, lines, link) {
    const box = document.createElement('div');
    box.id = 'kolvain-message';
    box.setAttribute('role', 'status');
    const h = document.createElement('h1');
    h.textContent = heading;
    box.appendChild(h);
    for (const line of lines) {
      const p = document.createElement('p');
      p.textContent = line;
      box.appendChild(p);
    }
    if (link) {
      const p = document.createElement('p');
      const a = document.createElement('a');
      a.href = link.href;
      a.textContent = link.text;
      a.id = 'kolvain-again';
      p.appendChild(a);
      box.appendChild(p);
    }
    stage.replaceChildren(box);
  }

  function silence() {
    for (const audio of document.querySelectorAll('audio')) audio.pause();
  }

  function fail(lines) {
    if (ended) return;
    ended = true;
    silence();
    show('KOLVAIN cannot start', lines, {href: location.pathname + location.search, text: 'Try again'});
  }

  // A failure's lines, whatever was thrown.
  function failed(why) {
    fail(Array.isArray(why) ? why : [String(why && why.message ? why.message : why)]);
  }

  // The program's end: Exit, or a failure it reported in its box first.
  function end() {
    if (ended) return;
    ended = true;
    silence();
    show('KOLVAIN has ended', [], {href: location.pathname + location.search, text: 'Play again'});
  }

  // A window of the game's is on the page: the loading message gives way to it.
  function shown() {
    const loading = document.getElementById('kolvain-progress');
    if (loading) loading.parentElement.remove();
  }

  // What the server's answer for a file says of it, when it is no file: in words, or null.
  function refused(what, url, status) {
    if (status === 404 || status === 410) return what + ' was not found on the server: ' + url + ' answered ' + status + '.';
    return status >= 400 ? what + ' could not be fetched: the server answered ' + status + ' for ' + url + '.' : null;
  }

  // The server's answer for a file the page fetched (its timing entry, or null): as the browser's
  // timing of it says where the browser says it (responseStatus), else asked of the server once
  // more, without the file's bytes (HEAD); 0 where neither tells.
  function answer(url, entry) {
    if (entry && entry.responseStatus) return Promise.resolve(entry.responseStatus);
    return fetch(url, {method: 'HEAD', cache: 'no-store'})
      .then(function (response) { return response.status; }, function () { return 0; });
  }

  function timing(url) {
    const entries = performance.getEntriesByName(new URL(url, location.href).href);
    return entries.length > 0 ? entries[entries.length - 1] : null;
  }

  // The progress bar: the bytes come of the files the first picture needs, of their sizes in the
  // site's list (a compressing server's lengths are not the files'); where the list is missing,
  // of the lengths of uncompressed answers; with a size unknown, a bar that only says it loads.
  const progress = {
    bar: document.getElementById('kolvain-progress'),
    needed: [files.js, files.wasm, files.font, files.fontRegular].filter(Boolean),
    listed: null, // path -> size
    lengths: new Map(), // path -> the answer's length, where it is the file's
    come: new Map(), // path -> bytes come

    list: function (listing) {
      progress.listed = new Map();
      for (const path of Object.keys(listing)) progress.listed.set(path, listing[path].size);
      progress.update();
    },

    answered: function (url, response) {
      const length = Number(response.headers.get('Content-Length'));
      if (length > 0 && !response.headers.get('Content-Encoding')) progress.lengths.set(url, length);
    },

    add: function (url, bytes) {
      progress.come.set(url, (progress.come.get(url) || 0) + bytes);
      progress.update();
    },

    // A file come whole, its bytes counted at once (the program's script).
    whole: function (url) {
      const entry = timing(url);
      const size = progress.size(url) || (entry ? entry.decodedBodySize : 0);
      progress.come.set(url, size);
      progress.update();
    },

    size: function (url) {
      return progress.listed && progress.listed.has(url) ? progress.listed.get(url) : progress.lengths.get(url);
    },

    update: function () {
      let total = 0;
      let come = 0;
      for (const url of progress.needed) {
        const size = progress.size(url);
        if (!(size > 0)) {
          progress.bar.removeAttribute('value');
          return;
        }
        total += size;
        come += Math.min(size, progress.come.get(url) || 0);
      }
      progress.bar.max = total;
      progress.bar.value = come;
    },
  };

  // Fetches the file: its body, read through a stream that counts its bytes on the progress bar.
  // Throws the lines that say why when it does not come.
  async function fetchCounted(url, what) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      throw [what + ' cannot be fetched from the server (' + url + ').'];
    }
    const refusal = refused(what, url, response.status);
    if (refusal || !response.body) throw [refusal || what + ' could not be read (' + url + ').'];
    progress.answered(url, response);
    return response.body.pipeThrough(new TransformStream({
      transform: function (chunk, controller) {
        progress.add(url, chunk.byteLength);
        controller.enqueue(chunk);
      },
    }));
  }

  // The font's bytes fetched and handed to the browser as a face of the page's family.
  async function loadFont(url, weight) {
    const body = await fetchCounted(url, 'The font');
    let face;
    try {
      face = new FontFace(fontFamily, await new Response(body).arrayBuffer(), {weight: weight});
      await face.load();
    } catch (e) {
      throw ['The font ' + url + ' could not be loaded.'];
    }
    document.fonts.add(face);
  }

  // The program's WebAssembly compiled as its bytes stream in (the type said here, whatever a
  // server calls it), or, where the browser cannot, once they are all in; from the moment they
  // start to come, while the program's script is still on its way.
  async function compile(body) {
    const response = new Response(body, {headers: {'Content-Type': 'application/wasm'}});
    try {
      if (typeof WebAssembly.compileStreaming === 'function') return await WebAssembly.compileStreaming(response);
      return await WebAssembly.compile(await response.arrayBuffer());
    } catch (e) {
      if (e instanceof TypeError) throw ['The program cannot be fetched from the server (' + files.wasm + ').'];
      throw ['The program ' + files.wasm + ' cannot run here (' + (e && e.message ? e.message : e) + ').'];
    }
  }

  function start() {
    if (location.protocol === 'file:') {
      throw ['This page was opened as a file. Browsers do not let a page read the files beside it that way: ' +
             'serve its folder with a web server (for example python3 -m http.server in that folder) and ' +
             'open the address it prints.'];
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      throw ['This browser cannot run WebAssembly, which the game is made of. ' +
             'A current Chrome, Edge, Firefox or Safari can.'];
    }
    if (typeof FontFace !== 'function' || !document.fonts || typeof TransformStream !== 'function') {
      throw ['This browser cannot load the font the game draws its text in. ' +
             'A current Chrome, Edge, Firefox or Safari can.'];
    }
    // Everything at once; each failure, whichever comes first, says why on the page.
    if (files.list) {
      fetch(files.list).then(function (r) { return r.ok ? r.json() : null; })
        .then(function (listing) { if (listing) progress.list(listing); }, function () {});
    }
    const program = fetchCounted(files.wasm, 'The program').then(compile);
    const fonts = Promise.all([[files.font, 'bold'], [files.fontRegular, 'normal']]
      .filter(function (f) { return f[0]; })
      .map(function (f) { return loadFont(f[0], f[1]); }));
    program.catch(failed);
    fonts.catch(failed);
    progress.update();

    // The intro's answer, as the browser's timing of the page's fetches tells it: a soundtrack the
    // server has not got is said on the page, as the program's other files are. Where the browser
    // tells no status, only an answer of another size than the listed file's is asked about.
    if (files.soundtrack && typeof PerformanceObserver === 'function') {
      const intro = new URL(files.soundtrack, location.href).href;
      new PerformanceObserver(function (list) {
        for (const entry of list.getEntriesByName(intro)) {
          if (!entry.responseStatus && entry.decodedBodySize > 0 && entry.decodedBodySize === progress.size(files.soundtrack))
            continue;
          answer(files.soundtrack, entry).then(function (status) {
            if (status === 404 || status === 410) fail([refused('The soundtrack', files.soundtrack, status)]);
          });
        }
      }).observe({type: 'resource', buffered: true});
    }

    window.Module = {
      thisProgram: 'kolvain', // argv[0]: the application's title, as on the desktop
      kolvainFont: fontFamily,
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); },
      kolvainShown: shown,
      kolvainEnded: end,
      onAbort: function (what) {
        fail(['The program stopped unexpectedly (' + what + ').']);
      },
      // The WebAssembly the loader compiles as it comes; the program starts once the fonts are
      // in too, so that its first text is drawn in them.
      instantiateWasm: function (imports, receive) {
        Promise.all([program, fonts])
          .then(function (done) {
            return WebAssembly.instantiate(done[0], imports).then(function (instance) {
              if (!ended) receive(instance, done[0]);
            }, function (e) {
              throw ['The program ' + files.wasm + ' cannot run here (' + (e && e.message ? e.message : e) + ').'];
            });
          })
          .catch(failed);
        return {};
      },
    };
    const script = document.createElement('script');
    script.src = files.js;
    script.onload = function () { progress.whole(files.js); };
    script.onerror = function () {
      answer(files.js, timing(files.js)).then(function (status) {
        fail([refused('The program', files.js, status) || 'The program ' + files.js + ' could not be loaded.']);
      });
    };
    document.body.appendChild(script);
  }

  try {
    start();
  } catch (why) {
    failed(why);
  }
})();
