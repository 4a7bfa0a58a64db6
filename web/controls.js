// The page's touch controls: buttons for thumbs that hold the game's keys as the keyboard does.
//
// Each control is a button with the name a screen reader says. A thumb holds
// the control under it and may slide to the next one; several thumbs hold
// several controls (walk and jump together). A key goes down when the first
// thumb reaches its control and up when the last one leaves. Every control
// is let go of when the touch is cancelled (the browser or the system took
// it), the page loses the focus or is hidden: the thumbs' ends may never
// come, and a key would stay down for ever. The controls
// show only on a device with a touch screen and step back once the keyboard
// or a pad is used.
(function () {
  'use strict';
  var touch = (navigator.maxTouchPoints || 0) > 0 || 'ontouchstart' in window;
  var box = document.getElementById('touch');
  if (!box) return;
  if (!touch) {
    box.remove();
    return;
  }
  document.documentElement.classList.add('touch');
  box.hidden = false;

  var holders = new Map();   // control -> number of thumbs on it
  var thumbs = new Map();    // touch identifier -> control under it

  function game() {
    return window.Module && Module.zarvell;
  }
  function hold(control, down) {
    var n = (holders.get(control) || 0) + (down ? 1 : -1);
    holders.set(control, n);
    if (n === 1 && down || n === 0 && !down) {
      control.classList.toggle('held', down);
      var z = game();
      if (z) z.press(Number(control.dataset.key), down);
    }
  }
  function controlAt(x, y) {
    var element = document.elementFromPoint(x, y);
    var control = element && element.closest ? element.closest('#touch button') : null;
    return control || null;
  }
  function releaseAll() {
    thumbs.clear();
    holders.forEach(function (n, control) {
      if (n > 0) {
        holders.set(control, 1);
        hold(control, false);
      }
    });
  }
  function follow(e) {
    // No scrolling or zoom from a thumb on the page (a touchcancel cannot be cancelled).
    if (e.cancelable) e.preventDefault();
    box.classList.remove('faded');
    if (e.type === 'touchcancel') {
      releaseAll();
      return;
    }
    var ended = e.type === 'touchend';
    for (var i = 0; i < e.changedTouches.length; i++) {
      var t = e.changedTouches[i];
      var was = thumbs.get(t.identifier) || null;
      var now = ended ? null : controlAt(t.clientX, t.clientY);
      if (now === was) continue;
      if (was) hold(was, false);
      if (now) hold(now, true);
      if (now) thumbs.set(t.identifier, now);
      else thumbs.delete(t.identifier);
    }
  }
  // On the whole page, so that a thumb sliding off the picture's edge onto a
  // control, or from one control to the next, is followed.
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (e.type !== 'touchcancel' && e.target.closest && e.target.closest('#message, #bar')) return;
      follow(e);
    }, {passive: false});
  });
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) releaseAll();
  });
  // A click from a screen reader or a switch: a press and release of the key.
  box.addEventListener('click', function (e) {
    var control = e.target.closest('button');
    if (!control || holders.get(control)) return;
    var z = game();
    if (!z) return;
    z.press(Number(control.dataset.key), true);
    setTimeout(function () { z.press(Number(control.dataset.key), false); }, 100);
  });

  window.zarvellControls = {
    used: function (how) {
      if (how === 'keyboard' || how === 'pad') box.classList.add('faded');
    },
  };
})();
