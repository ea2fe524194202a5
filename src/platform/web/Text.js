// The page's side of text: the browser's text in the system's family or the page's font, as masks.
// Drawn on a canvas of its own and read back as alpha. The page's font is cut to the characters
// the game's own texts use; any other (a file's name in a box) comes from the browser's sans-serif.

Object.assign(LibraryManager.library.$KV, {
  faces: null, // family -> the CSS family that draws it
  textCanvas: null,
  textContext: null,
  mask: null,
  // Each character drawn, with the first text that had it and the face it was asked of, for
  // whoever watches the page (its tests): char -> {text, face}.
  drawn: null,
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
      KV.faces.set(family, own ? '"' + family + '"' : (bundled ? '"' + bundled + '", sans-serif' : null));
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
});

mergeInto(LibraryManager.library, {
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
    if (KV.drawn === null) {
      KV.drawn = new Map();
      window.kolvainDrawn = KV.drawn;
    }
    for (const c of content) {
      if (!KV.drawn.has(c)) KV.drawn.set(c, {text: content, face: face});
    }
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
});
