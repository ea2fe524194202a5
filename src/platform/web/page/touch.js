// The page's touch controls: four arrow buttons beside the window (a phone held sideways) or
// below it (upright), shown where the main pointer is a finger. Each sends its arrow key to the
// game as the keyboard does, held down it repeats as a held key does, and it never takes the
// game's keyboard focus, so a keyboard attached to a tablet goes on working.
'use strict';

(function () {
  // As a held key repeats on the desktop: a first repeat after a quarter second, then 30 a second.
  const FirstRepeat = 250;
  const Repeat = 1000 / 30;
  const Buttons = [
    // [key, label, group]: the left thumb moves, the right one turns and drops.
    ['ArrowLeft', 'Left', 'move'],
    ['ArrowRight', 'Right', 'move'],
    ['ArrowUp', 'Up', 'turn'],
    ['ArrowDown', 'Down', 'turn'],
  ];
  // A triangle pointing the button's way, drawn in the button's text colour.
  const Turns = {ArrowUp: 0, ArrowRight: 90, ArrowDown: 180, ArrowLeft: 270};

  // The key goes where a real one would: to the element that has the focus (the game's window).
  function send(key, repeat) {
    const target = document.activeElement && document.activeElement !== document.body ? document.activeElement : window;
    const init = {key: key, code: key, bubbles: true, cancelable: true, composed: true, repeat: repeat};
    target.dispatchEvent(new KeyboardEvent('keydown', init));
  }

  function release(key) {
    const target = document.activeElement && document.activeElement !== document.body ? document.activeElement : window;
    target.dispatchEvent(new KeyboardEvent('keyup', {key: key, code: key, bubbles: true, cancelable: true}));
  }

  function makeButton(key, label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'kolvain-touch-key';
    button.dataset.key = key;
    button.tabIndex = -1; // never in the keyboard's way
    button.setAttribute('aria-label', label);
    button.innerHTML = '<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">' +
      '<path d="M12 5 L20 18 H4 Z" fill="currentColor" transform="rotate(' + Turns[key] + ' 12 12)"/></svg>';

    let pointer = null;
    let timer = null;
    function stop() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      if (pointer !== null) release(key);
      pointer = null;
      button.classList.remove('kolvain-touch-held');
    }
    function again() {
      send(key, true);
      timer = setTimeout(again, Repeat);
    }
    button.addEventListener('pointerdown', function (e) {
      // No focus moved, no text selected, no mouse events made up after the touch.
      e.preventDefault();
      if (pointer !== null) return;
      pointer = e.pointerId;
      try { button.setPointerCapture(e.pointerId); } catch (error) { /* a pointer already gone */ }
      button.classList.add('kolvain-touch-held');
      send(key, false);
      timer = setTimeout(again, FirstRepeat);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(type, function (e) {
        if (e.pointerId === pointer) stop();
      });
    }
    button.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // A hidden page or a turned device ends a hold: no key goes on repeating unseen.
    document.addEventListener('visibilitychange', stop);
    window.addEventListener('blur', stop);
    return button;
  }

  function build() {
    const pad = document.createElement('div');
    pad.id = 'kolvain-touch';
    pad.setAttribute('aria-hidden', 'true'); // the keyboard's own arrows say the same
    for (const group of ['move', 'turn']) {
      const side = document.createElement('div');
      side.className = 'kolvain-touch-' + group;
      for (const [key, label, of] of Buttons) {
        if (of === group) side.appendChild(makeButton(key, label));
      }
      pad.appendChild(side);
    }
    document.body.appendChild(pad);
  }

  // A long press on a touch screen opens no menu anywhere but on a link: nothing else on the
  // page is for copying. (A mouse's right button keeps its menu.)
  const finger = window.matchMedia('(pointer: coarse)');
  document.addEventListener('contextmenu', function (e) {
    if (finger.matches && !(e.target.closest && e.target.closest('a'))) e.preventDefault();
  });

  if (document.body) build();
  else document.addEventListener('DOMContentLoaded', build);
})();
