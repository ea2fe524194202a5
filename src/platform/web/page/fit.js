// Fits the game's main window to a screen smaller than it (a phone's): the scale the back end
// lays the window out at is the largest quarter step whose window, caption and the touch
// controls beside or below it fit the page, so nothing is resampled; only where even the
// smallest step allowed does not fit is the window shown smaller, evenly, by the browser.
// The back end asks it (window.kolvainFit) for the scale and tells it after every layout.
'use strict';

window.kolvainFit = (function () {
  // The toolkit's rule: 24 pixels per inch a quarter step, 4 (1x) to 16 (4x) steps; a figure
  // that is a whole number of steps is taken as it is.
  function quarters(pixelsPerInch) {
    return Math.min(16, Math.max(4, Math.round(pixelsPerInch / 24)));
  }
  // Fitting never lays out below 1.25x where the screen is finer than that, whose text a phone
  // would show too small to read; below it the browser shrinks the window instead.
  const SmallestFitted = 5;

  // The stage's box inside its padding (where the touch controls and a notch's inset are), in
  // CSS pixels: where the main window goes.
  function stageBox(frame) {
    const stage = frame.parentElement;
    const style = getComputedStyle(stage);
    return {width: stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
            height: stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)};
  }

  // The room the main window's client area has there, in device pixels: less its caption and frame.
  function room(frame, canvas) {
    const box = stageBox(frame);
    const ratio = window.devicePixelRatio || 1;
    return {width: Math.floor((box.width - (frame.offsetWidth - canvas.offsetWidth)) * ratio + 1e-6),
            height: Math.floor((box.height - (frame.offsetHeight - canvas.offsetHeight)) * ratio + 1e-6)};
  }

  function fits(width, height, space) {
    return width <= space.width && height <= space.height;
  }

  // The smallest step found too big for the room it was laid out in: no step from it up is
  // tried again for that room (a guess from another step's size may be a pixel short).
  let tooBig = null;

  // The scale to lay the main window out at: the desktop's (`natural`, 96 per inch at one device
  // pixel per CSS pixel) where it fits; else the largest quarter step that does, judged from the
  // window as it is laid out now (`main`: its frame and canvas elements, its device pixels and
  // the scale they are at). Without a window yet, the desktop's.
  function pixelsPerInch(natural, main) {
    const most = quarters(natural);
    if (!main || !main.frame.isConnected)
      return natural;
    const space = room(main.frame, main.canvas);
    const now = quarters(main.ppi);
    const least = Math.min(most, SmallestFitted);
    const known = tooBig && tooBig.width === space.width && tooBig.height === space.height;
    for (let q = known ? Math.min(most, tooBig.quarters - 1) : most; q > least; --q) {
      // Sizes grow with the step: the one laid out now is exact, the others near enough.
      if (fits(Math.ceil(main.width * q / now), Math.ceil(main.height * q / now), space))
        return q === most ? natural : 24 * q;
    }
    return least === most ? natural : 24 * least;
  }

  // After a layout of the main window: whether it should be laid out at another scale (the back
  // end then asks for it again): too big for the page at a step that can still go down, or
  // small where a bigger one fits. Otherwise it is shown at its size, or, too big at the
  // smallest step, smaller, evenly.
  function laidOut(natural, main) {
    const space = room(main.frame, main.canvas);
    const now = quarters(main.ppi);
    if (!fits(main.width, main.height, space) && now > Math.min(quarters(natural), SmallestFitted) &&
        !(tooBig && tooBig.width === space.width && tooBig.height === space.height && tooBig.quarters <= now))
      tooBig = {width: space.width, height: space.height, quarters: now};
    if (pixelsPerInch(natural, main) !== main.ppi) {
      main.frame.style.transform = '';
      return true;
    }
    const box = stageBox(main.frame);
    const shrink = Math.min(1, box.width / main.frame.offsetWidth, box.height / main.frame.offsetHeight);
    main.frame.style.transform = shrink < 1 ? 'scale(' + shrink + ')' : '';
    main.frame.style.transformOrigin = 'center';
    return false;
  }

  return {pixelsPerInch: pixelsPerInch, laidOut: laidOut};
})();
