// The page's side of the windows: canvases with captions on the page, and the pictures put on them.
// A box is modal over the page; every window's CSS size comes from its device pixels.

Object.assign(LibraryManager.library.$KV, {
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
});

mergeInto(LibraryManager.library, {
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
});
