// The stage the game's main window goes on, as the page measures it and places the window on it:
// the room (the stage inside its padding, where the touch controls and a notch's inset are, less
// the one line under the window), the window and that line placed in the middle of it at whole
// device pixels, and, only where the window is larger than the room even at the program's
// smallest scale step, the window shown smaller, evenly. Which step the window is laid out at is
// the program's decision, from the room the back end reads here (window.kolvainFit.stage).
// The line under the window holds the page's slot (#kolvain-hint: on a desktop the keys that
// play, upright on a phone the hint to turn it sideways) and the full-screen button, where the
// browser has full screen.
'use strict';

window.kolvainFit = (function () {
  // The line under the main window, made on the stage as the window comes. In it, the slot:
  // one line of text, the same height whatever it says, so that the room never depends on the
  // window's size.
  function line(stage) {
    let bar = document.getElementById('kolvain-bar');
    if (bar && bar.parentElement === stage) return bar;
    bar = document.createElement('div');
    bar.id = 'kolvain-bar';
    const hint = document.createElement('div');
    hint.id = 'kolvain-hint';
    const turn = document.createElement('span');
    turn.className = 'kolvain-turn';
    turn.textContent = 'Turn the screen sideways for a larger game';
    hint.appendChild(turn);
    // The arrow keys, each with what it does, in the game's own language (its buttons' words are
    // Turkish verbs too); where the main pointer is a finger the touch controls say it instead.
    const keys = document.createElement('span');
    keys.className = 'kolvain-keys';
    keys.textContent = '← → kaydır · ↓ indir · ↑ döndür';
    hint.appendChild(keys);
    bar.appendChild(hint);
    // The line takes no focus from the game's window: a click on it leaves the focus where it is.
    bar.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    bar.appendChild(fullScreenButton());
    stage.appendChild(bar);
    return bar;
  }

  // Full screen for the whole page (the touch controls with it), entered and left by the button,
  // left by Escape too; hidden where the browser has none (a phone's Safari).
  function fullScreenButton() {
    const button = document.createElement('button');
    button.id = 'kolvain-fullscreen';
    button.type = 'button';
    button.tabIndex = -1; // never in the keyboard's way: the game keeps its keys
    button.hidden = !document.fullscreenEnabled;
    button.setAttribute('aria-label', 'Full screen');
    button.innerHTML = '<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false"><path d="M3 9V3h6M15 3h6v6' +
      'M21 15v6h-6M9 21H3v-6" fill="none" stroke="currentColor" stroke-width="2.5"/></svg>';
    button.addEventListener('pointerdown', function (e) { e.preventDefault(); }); // the focus stays
    button.addEventListener('click', function () {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch(function () { /* refused: the page stays */ });
    });
    return button;
  }

  document.addEventListener('fullscreenchange', function () {
    const button = document.getElementById('kolvain-fullscreen');
    if (button) button.setAttribute('aria-label', document.fullscreenElement ? 'Leave full screen' : 'Full screen');
  });
  // Escape leaves full screen, as browsers do of themselves, and reaches nothing else.
  window.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape' || !document.fullscreenElement) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    document.exitFullscreen();
  }, true);

  // The stage inside its padding, in CSS pixels of the viewport.
  function inside(stage) {
    const r = stage.getBoundingClientRect();
    const style = getComputedStyle(stage);
    const left = parseFloat(style.paddingLeft);
    const top = parseFloat(style.paddingTop);
    return {left: r.left + left, top: r.top + top,
            width: stage.clientWidth - left - parseFloat(style.paddingRight),
            height: stage.clientHeight - top - parseFloat(style.paddingBottom)};
  }

  // The room for the main window's frame, in CSS pixels: the stage inside its padding, less the
  // line under the window.
  function stage(element) {
    const box = inside(element);
    return {width: box.width, height: Math.max(0, box.height - line(element).offsetHeight)};
  }

  // Places the main window's frame and the line under it in the middle of the stage, at whole
  // device pixels; where the frame is larger than its room, it is shown smaller, evenly.
  function place(element, frame, ratio) {
    const box = inside(element);
    const bar = line(element);
    const room = {width: box.width, height: Math.max(0, box.height - bar.offsetHeight)};
    const width = frame.offsetWidth;
    const height = frame.offsetHeight;
    const shrink = Math.min(1, room.width / width, room.height / height);
    frame.style.transformOrigin = '0 0';
    frame.style.transform = shrink < 1 ? 'scale(' + shrink + ')' : '';
    const snap = function (css) { return Math.round(css * ratio) / ratio; };
    const left = snap(box.left + (room.width - width * shrink) / 2);
    const top = snap(box.top + (box.height - height * shrink - bar.offsetHeight) / 2);
    frame.style.left = left + 'px';
    frame.style.top = top + 'px';
    bar.style.left = left + 'px';
    bar.style.top = (top + height * shrink) + 'px';
    bar.style.width = (width * shrink) + 'px';
  }

  return {stage: stage, place: place};
})();
