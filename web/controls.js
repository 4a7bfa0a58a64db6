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
//
// The buttons follow the screen the game shows: on the title start, the
// set-up and the bests; in play assist, pause and start; on a screen of lines
// (the set-up, the bests) choose, delete and back, with the four arrows named
// as arrows there.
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
  var MODE_LEVEL = 0, MODE_INTRO = 1, MODE_TITLE = 2, MODE_PAUSE = 3, MODE_KEYS = 4;
  var shown = null;          // the screen the buttons are laid out for
  var mode = -1;             // the game's mode, as last told
  var pressed = new Map();   // control -> the key it holds down now

  // The key a control sends now: back leaves the set-up screen with its own key.
  function keyOf(control) {
    if (mode === MODE_KEYS && control.dataset.setupKey) return Number(control.dataset.setupKey);
    return Number(control.dataset.key);
  }
  function send(control, down) {
    var z = game();
    if (!z) return;
    // The set-up or the bests asked for on the title: the page opens them (see index.html), or the game does.
    if (down && control.dataset.action && window.zarvellPage && zarvellPage.openScreen(Number(control.dataset.key))) return;
    var key = down ? keyOf(control) : pressed.get(control);
    if (key === undefined) return;
    if (down) pressed.set(control, key);
    else pressed.delete(control);
    z.press(key, down);
  }

  function game() {
    return window.Module && Module.zarvell;
  }
  function hold(control, down) {
    var n = (holders.get(control) || 0) + (down ? 1 : -1);
    holders.set(control, n);
    if (n === 1 && down || n === 0 && !down) {
      control.classList.toggle('held', down);
      send(control, down);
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
    fade(false);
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
    if (!control || holders.get(control) || !game()) return;
    send(control, true);
    setTimeout(function () { send(control, false); }, 100);
  });

  // The controls step back (a keyboard or a pad is used) or come back (a
  // touch); the page hears of it at once, before the key or the touch reaches
  // the game, so that the game reads them for what they are.
  function fade(faded) {
    if (box.classList.contains('faded') === faded) return;
    box.classList.toggle('faded', faded);
    if (controls.onchange) controls.onchange();
  }

  var buttons = Array.prototype.slice.call(box.querySelectorAll('button'));
  buttons.forEach(function (b) { b.dataset.play = b.getAttribute('aria-label'); });
  // Lays the buttons out for the game's mode: the title, play (with its
  // cards and pause), or any other screen, which is one of lines.
  function screen(now) {
    mode = now;
    var which = now === MODE_TITLE ? 'title' :
                now === MODE_LEVEL || now === MODE_INTRO || now === MODE_PAUSE ? 'play' : 'menu';
    if (which === shown) return;
    shown = which;
    box.dataset.screen = which;
    buttons.forEach(function (b) {
      if (b.dataset.for) b.hidden = b.dataset.for.split(' ').indexOf(which) < 0;
      if (b.dataset.menu) b.setAttribute('aria-label', which === 'menu' ? b.dataset.menu : b.dataset.play);
      // A button that goes while a thumb holds it lets go of its key.
      if (b.hidden && holders.get(b) > 0) {
        holders.set(b, 1);
        hold(b, false);
        thumbs.forEach(function (control, id) { if (control === b) thumbs.delete(id); });
      }
    });
  }
  screen(MODE_TITLE);

  var controls = window.zarvellControls = {
    used: function (how) {
      if (how === 'keyboard' || how === 'pad') fade(true);
    },
    screen: screen,
    // The touch buttons are what the player uses (not stepped back for a keyboard or a pad).
    touching: function () {
      return !box.classList.contains('faded');
    },
    onchange: null,   // called when touching() changes
  };
})();
