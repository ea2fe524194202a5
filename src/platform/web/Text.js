// The page's side of text: the browser's text in the system's family or the page's font, as masks.
// Drawn on a canvas of its own and read back as alpha. Depends on nothing else of the page's side.
// The page's font is cut to the characters the game's own texts use; any other (a file's name in
// a box) comes from the browser's sans-serif.

mergeInto(LibraryManager.library, {
  $KVText: {
    faces: null, // family -> the CSS family that draws it
    textCanvas: null,
    textContext: null,
    mask: null,
    // Whether the system has the family: text in it measures otherwise than in the family it
    // would fall back on. Against the page's own font, which is loaded already, the browser
    // looks up no other of the system's fonts for the question.
    systemHas: function(context, family, bundled) {
      const probe = 'mmmmmmmmmmlli WWWiii 0123456789';
      for (const base of bundled ? ['"' + bundled + '"'] : ['monospace', 'serif']) {
        context.font = '72px ' + base;
        const without = context.measureText(probe).width;
        context.font = '72px "' + family + '", ' + base;
        if (context.measureText(probe).width !== without) return true;
      }
      return false;
    },
    face: function(context, family) {
      if (!KVText.faces.has(family)) {
        const bundled = Module['kolvainFont'];
        const own = family !== bundled && KVText.systemHas(context, family, bundled);
        KVText.faces.set(family, own ? '"' + family + '"' : (bundled ? '"' + bundled + '", sans-serif' : null));
      }
      return KVText.faces.get(family);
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
  },
  // Containers are made here: emcc writes the object above out as text, where only plain values survive.
  $KVText__postset: 'KVText.faces = new Map();',

  kolvain_web_text__deps: ['$KVText'],
  kolvain_web_text: function(family, bold, pixels, text, wrap, size) {
    if (KVText.textCanvas === null) {
      KVText.textCanvas = document.createElement('canvas');
      KVText.textContext = KVText.textCanvas.getContext('2d', {willReadFrequently: true});
    }
    const context = KVText.textContext;
    const face = KVText.face(context, UTF8ToString(family));
    if (face === null) return 0;
    const font = (bold ? 'bold ' : '') + pixels + 'px ' + face;
    context.font = font;
    const metrics = context.measureText('Hg');
    const ascent = Math.round(metrics.fontBoundingBoxAscent);
    const lineHeight = ascent + Math.round(metrics.fontBoundingBoxDescent);
    const content = UTF8ToString(text);
    window.kolvainHooks.drawn(content, face);
    const lines = content === '' ? [] : KVText.lines(context, content, wrap);
    let width = 0;
    for (const line of lines) width = Math.max(width, Math.ceil(context.measureText(line).width));
    const height = Math.max(1, lines.length) * lineHeight;
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    KVText.mask = null;
    if (width === 0) return 1;
    KVText.textCanvas.width = width; // cleared, and the context's state with it
    KVText.textCanvas.height = height;
    context.font = font;
    context.fillStyle = '#fff';
    context.textBaseline = 'alphabetic';
    lines.forEach(function(line, i) { context.fillText(line, 0, i * lineHeight + ascent); });
    const rgba = context.getImageData(0, 0, width, height).data;
    const mask = new Uint8Array(width * height);
    for (let i = 0; i < mask.length; ++i) mask[i] = rgba[i * 4 + 3];
    KVText.mask = mask;
    return 1;
  },

  kolvain_web_text_take__deps: ['$KVText'],
  kolvain_web_text_take: function(alpha) {
    if (KVText.mask) HEAPU8.set(KVText.mask, alpha);
    KVText.mask = null;
  },

  kolvain_web_text_release__deps: ['$KVText'],
  kolvain_web_text_release: function() {
    KVText.mask = null;
    if (KVText.textCanvas && KVText.textCanvas.width !== 0) KVText.textCanvas.width = KVText.textCanvas.height = 0;
  },
});
