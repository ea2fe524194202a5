// The page's side of pictures: the changed parts of a window's picture put on its canvas with
// putImageData, straight from the program's memory. Depends on Window.js for the windows.

mergeInto(LibraryManager.library, {
  kolvain_web_window_put__deps: ['$KVWindows'],
  kolvain_web_window_put: function(id, rgba, x, y, width, height) {
    const w = KVWindows.windows.get(id);
    if (!w) return;
    // The whole picture as it lies in the program's memory (no copy), of which the part goes on,
    // kept from frame to frame in w.image: made again when the memory has grown (its buffer is
    // another then) or the picture was made anew (a new size, another place).
    const image = w.image;
    if (!image || image.data.buffer !== HEAPU8.buffer || w.imageAt !== rgba || image.width !== w.width ||
        image.height !== w.height) {
      w.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w.width * w.height * 4), w.width, w.height);
      w.imageAt = rgba;
    }
    w.context.putImageData(w.image, 0, 0, x, y, width, height);
  },
});
