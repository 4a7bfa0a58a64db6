// The page's side of the browser build: the canvas, the keys, the pad, the clock and its sleeps, and Web Audio.
//
// The game stops while the page is hidden or has lost the focus: its clock
// stands still, its sleep does not end and the sound is suspended, so play
// goes on exactly where it was when the player comes back. Every key held
// is let go of then, as on the desktop: its release happens in another
// window, where the page never hears of it.

mergeInto(LibraryManager.library, {
  $ZV: {
    presents: 0,          // frames shown so far
    busy: 0,              // ms the game has worked between its sleeps
    audioCalls: 0,        // calls of the game's audio callback so far
    audibleCalls: 0,      // of which gave some sound
    steps: false,         // ?clock=steps: the clock moves only when the game sleeps
    virtualNow: 0,
    held: false,          // hidden or without the focus
    focused: true,
    heldSince: 0,
    heldTotal: 0,
    pendingWake: null,    // the sleep to end once the page is back
    events: [],           // [kind, code] not yet taken by the game: see web_browser.h
    down: {},             // key code -> true while the page holds it down for the game
    audio: null,
    audioPaused: true,
    channel: null,

    init: function() {
      var query = new URLSearchParams(typeof location === 'object' ? location.search : '');
      ZV.steps = query.get('clock') === 'steps';
      ZV.channel = new MessageChannel();
      ZV.channel.port1.onmessage = function(e) { var job = ZV.jobs.shift(); if (job) job(); };
      document.addEventListener('visibilitychange', ZV.update);
      window.addEventListener('blur', function() { ZV.setFocus(false); });
      window.addEventListener('focus', function() { ZV.setFocus(true); });
      Module['zarvell'] = ZV;
    },

    jobs: [],

    // Runs fn as a task of its own, not nested in the timer that called us:
    // browsers stretch timers nested five deep to 4 ms, which would stretch
    // the game's 1 ms sleeps and with them its 20 ms frame.
    task: function(fn) {
      ZV.jobs.push(fn);
      ZV.channel.port2.postMessage(0);
    },

    now: function() {
      if (ZV.steps) return ZV.virtualNow;
      var t = performance.now();
      return t - ZV.heldTotal - (ZV.held ? t - ZV.heldSince : 0);
    },

    // SDL 1.2's app state bits.
    INPUT_FOCUS: 2,
    ACTIVE: 4,

    // The player went to another window or came back: the game hears of it
    // as the desktop game does, and pauses itself.
    setFocus: function(focused) {
      if (focused === ZV.focused) return;
      ZV.focused = focused;
      ZV.events.push([focused ? 3 : 2, ZV.INPUT_FOCUS]);
      if (!focused) ZV.releaseAll();
    },

    // Lets go of every key the page holds for the game (the keyboard's and
    // the touch controls'), as SDL does on the desktop when the window loses
    // the focus: a key let go of meanwhile would otherwise stay down for
    // ever, and the player would walk on by himself after the pause. A key
    // still held on the way back counts once pressed anew.
    releaseAll: function() {
      for (var code in ZV.down) ZV.events.push([0, Number(code)]);
      ZV.down = {};
    },

    // A hidden page gets its timers slowed to a second or more, so the game
    // stops altogether while it is hidden: its clock stands still, its sleep
    // does not end and the sound is suspended. It hears of it too, and is
    // found in its pause when the page is shown again.
    update: function() {
      var held = document.hidden;
      if (held === ZV.held) return;
      ZV.events.push([held ? 2 : 3, ZV.ACTIVE | ZV.INPUT_FOCUS]);
      if (held) {
        ZV.releaseAll();
        ZV.heldSince = performance.now();
        ZV.held = true;
        if (ZV.audio) ZV.audio.suspend();
        return;
      }
      ZV.heldTotal += performance.now() - ZV.heldSince;
      ZV.held = false;
      if (ZV.audio && ZV.audioStarted) ZV.audio.resume();
      var wake = ZV.pendingWake;
      ZV.pendingWake = null;
      if (wake) ZV.task(wake);
    },

    sleep: function(ms, wakeUp) {
      if (ZV.steps) {
        ZV.virtualNow += ms;
        ZV.task(function() { ZV.wakeWhenBack(wakeUp); });
        return;
      }
      // The game sleeps 1 ms at a time. A browser's timer set for 1 ms
      // fires after 1.3 ms or later, which over the sleeps of a frame
      // would stretch its 20 ms by a quarter. So a timer takes all but the
      // last millisecond, and the rest is waited out in tasks posted one
      // after another: the page runs meanwhile, but a core stays busy.
      var until = ZV.now() + ms;
      var check = function() {
        var left = until - ZV.now();
        if (left <= 0) ZV.wakeWhenBack(wakeUp);
        else ZV.task(function() { setTimeout(check, Math.max(0, Math.ceil(left) - 1)); });
      };
      ZV.task(function() { setTimeout(check, Math.max(0, ms - 1)); });
    },

    wakeWhenBack: function(wakeUp) {
      if (ZV.held) {
        ZV.pendingWake = function() { ZV.wakeWhenBack(wakeUp); };
        return;
      }
      ZV.awake = performance.now();
      try {
        wakeUp();
      } catch (e) {
        // The game's exit (Escape) ends its run here: the page says so.
        if (!(e instanceof ExitStatus)) throw e;
        ABORT = true;
        if (ZV.audio) ZV.audio.close();
        if (Module['onExit']) Module['onExit'](e.status);
      }
    },

    // SDL 1.2's key codes for the keys a player may press.
    keyCode: function(e) {
      var code = e.code || '';
      if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3) + 32;
      if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
      // F1 (the key set-up on the title) to F12: SDLK_F1 is 282.
      if (/^F([1-9]|1[0-2])$/.test(code)) return 281 + Number(code.slice(1));
      switch (code) {
        case 'ArrowUp': return 273;
        case 'ArrowDown': return 274;
        case 'ArrowRight': return 275;
        case 'ArrowLeft': return 276;
        case 'Enter': case 'NumpadEnter': return 13;
        case 'Escape': return 27;
        case 'Space': return 32;
        case 'Backspace': return 8;
        case 'Delete': return 127;
        case 'Tab': return 9;
        case 'ShiftLeft': return 304;
        case 'ShiftRight': return 303;
        case 'ControlLeft': return 306;
        case 'ControlRight': return 305;
        case 'AltLeft': return 308;
        case 'AltRight': return 307;
      }
      return -1;
    },

    // A key of the page's own controls (touch, web/controls.js) going down or
    // up: the same event a key of the keyboard gives, so play is the same.
    press: function(code, down) {
      if (ABORT) return;
      ZV.key(code, down);
      if (down) ZV.startAudio();
    },

    // A key going down or up for the game, noted so that releaseAll knows it.
    key: function(code, down) {
      ZV.events.push([down ? 1 : 0, code]);
      if (down) ZV.down[code] = true;
      else delete ZV.down[code];
    },

    // The player used the keyboard or a pad: the page's touch controls step back.
    used: function(how) {
      if (Module['onInputUsed']) Module['onInputUsed'](how);
    },

    // The first pad the browser knows, in the standard layout, or null.
    // Browsers list a pad only once one of its buttons has been pressed,
    // so one plugged in after the page opened is found the same way.
    pad: function() {
      if (typeof navigator !== 'object' || !navigator.getGamepads) return null;
      var pads = navigator.getGamepads();
      for (var i = 0; pads && i < pads.length; i++)
        if (pads[i] && pads[i].connected !== false) return pads[i];
      return null;
    },

    audioStarted: false,
    startAudio: function() {
      if (ZV.audioStarted || !ZV.audio) return;
      ZV.audioStarted = true;
      if (!ZV.held) ZV.audio.resume();
    },
  },

  zvweb_now__deps: ['$ZV'],
  zvweb_now: function() {
    return ZV.now();
  },

  zvweb_sleep__deps: ['$ZV'],
  zvweb_sleep: function(ms) {
    // The game's own work since it last woke, for the figures.
    if (ZV.awake !== undefined) ZV.busy += performance.now() - ZV.awake;
    return Asyncify.handleSleep(function(wakeUp) { ZV.sleep(ms, wakeUp); });
  },

  zvweb_present__deps: ['$ZV'],
  zvweb_present: function(rgba, w, h) {
    var canvas = Module['canvas'];
    if (!ZV.context) {
      canvas.width = w;
      canvas.height = h;
      ZV.context = canvas.getContext('2d', {willReadFrequently: true});
    }
    // The picture goes to the canvas straight from the game's memory, with
    // no copy of its own: the image is a view of the frame's bytes, made
    // again only when the memory has grown (which replaces its buffer).
    if (!ZV.image || ZV.image.data.buffer !== HEAPU8.buffer || ZV.imageAt !== rgba || ZV.image.width !== w ||
        ZV.image.height !== h) {
      ZV.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
      ZV.imageAt = rgba;
    }
    ZV.context.putImageData(ZV.image, 0, 0);
    ZV.presents++;
    if (Module['onFrameShown']) Module['onFrameShown'](ZV.presents);
    if (Module['onPageFrame']) Module['onPageFrame']();
  },

  zvweb_listen__deps: ['$ZV'],
  zvweb_listen: function() {
    ZV.init();
    var screen = document.getElementById('screen') || Module['canvas'];
    var send = function(e, down) {
      // Once the game has ended, the keys are the page's again (Enter on "Start again").
      if (ABORT) return;
      var code = ZV.keyCode(e);
      if (code < 0) return;
      e.preventDefault();
      if (e.repeat) return;
      ZV.key(code, down);
      ZV.used('keyboard');
      if (down) ZV.startAudio();
      // Alt+Enter: the browser's full screen, which only a key press may ask for.
      if (down && code === 13 && e.altKey && screen.requestFullscreen) {
        if (document.fullscreenElement) document.exitFullscreen();
        else screen.requestFullscreen().catch(function() {});
      }
    };
    window.addEventListener('keydown', function(e) { send(e, 1); });
    window.addEventListener('keyup', function(e) { send(e, 0); });
  },

  zvweb_next_event__deps: ['$ZV'],
  zvweb_next_event: function(kind, code) {
    var event = ZV.events.shift();
    if (!event) return 0;
    HEAP32[kind >> 2] = event[0];
    HEAP32[code >> 2] = event[1];
    return 1;
  },

  zvweb_has_pads: function() {
    return typeof navigator === 'object' && !!navigator.getGamepads;
  },

  // The pad as the desktop's Linux joystick driver shows a common pad:
  // buttons 0-5 (bottom, right, left, top, shoulders), 6 back, 7 start,
  // 8 home, 9 and 10 the sticks; the directional pad as hat 0; axes 0-1 the
  // left stick, 2-3 the right. The browser's standard layout numbers them
  // otherwise (start is its 9, the directional pad its 12-15).
  zvweb_read_pad__deps: ['$ZV'],
  zvweb_read_pad: function(buttons, axes, hat) {
    // The game reads the pad for each of its keys, many times a frame: the
    // browser is asked once per millisecond of the game's clock and frame shown,
    // and the pad's last state (kept in the game's memory) answers meanwhile.
    var now = Math.floor(ZV.now());
    if (now === ZV.padReadAt && ZV.presents === ZV.padReadShown && buttons === ZV.padReadInto)
      return ZV.padThere;
    ZV.padReadAt = now;
    ZV.padReadShown = ZV.presents;
    ZV.padReadInto = buttons;
    var pad = ZV.pad();
    ZV.padThere = pad ? 1 : 0;
    HEAPU8.fill(0, buttons, buttons + 11);
    HEAP16.fill(0, axes >> 1, (axes >> 1) + 4);
    HEAPU8[hat] = 0;
    if (!pad) return 0;
    var pressed = function(n) {
      var b = pad.buttons[n];
      return b ? (typeof b === 'object' ? (b.pressed || b.value > 0.5) : b > 0.5) : false;
    };
    var order = [0, 1, 2, 3, 4, 5, 8, 9, 16, 10, 11];
    var any = false;
    for (var i = 0; i < order.length; i++) {
      if (pressed(order[i])) { HEAPU8[buttons + i] = 1; any = true; }
    }
    // SDL 1.2's hat bits: up 1, right 2, down 4, left 8.
    var bits = (pressed(12) ? 1 : 0) | (pressed(15) ? 2 : 0) | (pressed(13) ? 4 : 0) | (pressed(14) ? 8 : 0);
    HEAPU8[hat] = bits;
    for (var a = 0; a < 4 && a < pad.axes.length; a++) {
      var v = Math.max(-1, Math.min(1, pad.axes[a] || 0));
      HEAP16[(axes >> 1) + a] = Math.round(v * 32767);
      if (Math.abs(v) > 0.33) any = true;
    }
    if (any || bits) {
      ZV.used('pad');
      ZV.startAudio();
    }
    return 1;
  },

  zvweb_show_pointer: function(show) {
    Module['canvas'].style.cursor = show ? '' : 'none';
  },

  zvweb_open_audio__deps: ['$ZV', '$getWasmTableEntry'],
  zvweb_open_audio: function(frequency, channels, samples, callback, userdata, buffer) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return -1;
    var audio;
    try {
      audio = new Context({sampleRate: frequency});
    } catch (e) {
      return -1;
    }
    var bytes = samples * channels * 2;
    var mix = getWasmTableEntry(callback);
    var node = audio.createScriptProcessor(samples, 0, channels);
    node.onaudioprocess = function(e) {
      var out = e.outputBuffer;
      if (ZV.audioPaused || ABORT) {
        for (var c = 0; c < out.numberOfChannels; c++) out.getChannelData(c).fill(0);
        return;
      }
      HEAPU8.fill(0, buffer, buffer + bytes);
      mix(userdata, buffer, bytes);
      ZV.audioCalls++;
      for (var k = buffer >> 1, end = k + samples * channels; k < end; k++) {
        if (HEAP16[k] !== 0) {
          ZV.audibleCalls++;
          break;
        }
      }
      var first = buffer >> 1;
      for (var c = 0; c < channels; c++) {
        var data = out.getChannelData(c);
        for (var i = 0; i < samples; i++) data[i] = HEAP16[first + i * channels + c] / 32768;
      }
    };
    node.connect(audio.destination);
    ZV.audio = audio;
    ZV.audioNode = node;
    // Some browsers would start at once; the game's sound starts with the player's first key everywhere.
    audio.suspend();
    return 0;
  },

  zvweb_pause_audio__deps: ['$ZV'],
  zvweb_pause_audio: function(paused) {
    ZV.audioPaused = !!paused;
  },
});
