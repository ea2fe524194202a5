// The page's loader: checks what the game needs of the browser and the server, loads the font
// and the program (their names in the page's kolvain-files list), and says on the page when the
// game cannot start or has ended.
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

  // The program's end: Exit, or a failure it reported in its box first.
  function end() {
    if (ended) return;
    ended = true;
    silence();
    show('KOLVAIN has ended', [], {href: location.pathname + location.search, text: 'Play again'});
  }

  async function present(url, what) {
    let response;
    try {
      response = await fetch(url, {method: 'HEAD', cache: 'no-cache'});
    } catch (e) {
      throw [what + ' cannot be fetched from the server (' + url + ').'];
    }
    // Only an answer that the file is not there counts: a server that takes no HEAD is no failure.
    if (response.status === 404 || response.status === 410) {
      throw [what + ' was not found on the server: ' + url + ' answered ' + response.status + '.'];
    }
  }

  async function loadFonts() {
    const faces = [[files.font, 'bold'], [files.fontRegular, 'normal']].filter(function (f) { return f[0]; });
    for (const [url, weight] of faces) {
      const face = new FontFace(fontFamily, 'url("' + url + '")', {weight: weight});
      try {
        await face.load();
      } catch (e) {
        throw ['The font ' + url + ' could not be loaded.'];
      }
      document.fonts.add(face);
    }
  }

  async function start() {
    if (location.protocol === 'file:') {
      throw ['This page was opened as a file. Browsers do not let a page read the files beside it that way: ' +
             'serve its folder with a web server (for example python3 -m http.server in that folder) and ' +
             'open the address it prints.'];
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      throw ['This browser cannot run WebAssembly, which the game is made of. ' +
             'A current Chrome, Edge, Firefox or Safari can.'];
    }
    if (typeof FontFace !== 'function' || !document.fonts) {
      throw ['This browser cannot load the font the game draws its text in. ' +
             'A current Chrome, Edge, Firefox or Safari can.'];
    }
    await Promise.all([present(files.wasm, 'The program'), present(files.js, 'The program'),
                       files.soundtrack ? present(files.soundtrack, 'The soundtrack') : null]);
    await loadFonts();
    stage.replaceChildren();
    window.Module = {
      thisProgram: 'kolvain', // argv[0]: the application's title, as on the desktop
      kolvainFont: fontFamily,
      locateFile: function (path) { return path.endsWith('.wasm') ? files.wasm : path; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); },
      kolvainEnded: end,
      onAbort: function (what) {
        fail(['The program stopped unexpectedly (' + what + ').']);
      },
    };
    const script = document.createElement('script');
    script.src = files.js;
    script.onerror = function () { fail(['The program ' + files.js + ' could not be loaded.']); };
    document.body.appendChild(script);
  }

  start().catch(function (lines) {
    fail(Array.isArray(lines) ? lines : [String(lines)]);
  });
})();
