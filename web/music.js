// The game's music in the page: fetched compressed, decoded by the browser, and written as the WAV file the game reads, before the game starts.
//
// web/music.py writes what it knows of the music in place of the line below:
// the WAV's path in the game's files, its channels, rate and length in
// samples, and the compressed files in the order they are tried, each with
// its MIME type and, for MP3, how many decoded samples follow the music.
//
// The fetch and the decoding start as this script runs, beside the download
// of the game itself; the game starts once the WAV is written (or the music
// failed: the game then plays without it, as the desktop game does without
// its file). The first file the browser says it can play ("probably" or
// "maybe") is decoded; should its decoding fail, the next one is. The browser
// decodes at the WAV's own rate (an OfflineAudioContext at that rate), and the
// decoded samples are cut to the WAV's length: from the start for Ogg Vorbis,
// whose decoder drops the encoder's own samples; from the end for MP3, which
// carries no marks of its delay (see web/music.py). The samples are rounded to
// 16 bits and written with the WAV's header, so the game reads, converts,
// mixes and restarts the music every 36 s as it does the WAV on the desktop.
(function () {
  var MUSIC = {'@MUSIC@': ''};

  var probe = typeof document !== 'undefined' ? document.createElement('audio') : null;
  var playable = MUSIC.files.filter(function (file) {
    return probe && probe.canPlayType && probe.canPlayType(file.type) !== '';
  });

  // The decoded samples of `file` (one of MUSIC.files), cut to the WAV's
  // length, interleaved, as 16-bit values: {samples, frames: how many the
  // browser decoded, start: the first one taken}.
  function decode(file) {
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!Offline) return Promise.reject(new Error('this browser has no OfflineAudioContext'));
    return fetch(file.name).then(function (response) {
      if (!response.ok) throw new Error(file.name + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function (bytes) {
      var context = new Offline(MUSIC.channels, 1, MUSIC.rate);
      // The callback form: older Safari returns no promise.
      return new Promise(function (resolve, reject) {
        var done = context.decodeAudioData(bytes, resolve, function (e) {
          reject(e || new Error(file.name + ' could not be decoded'));
        });
        if (done && done.catch) done.catch(function () {});
      });
    }).then(function (buffer) {
      return cut(file, buffer.length, buffer.sampleRate, buffer.numberOfChannels,
                 function (c) { return buffer.getChannelData(c); });
    });
  }

  // The WAV's samples from what the decoder gave: `frames` samples a channel
  // at `rate`, channel c in channel(c). Throws when they cannot hold the music.
  function cut(file, frames, rate, channels, channel) {
    if (rate !== MUSIC.rate) throw new Error(file.name + ' decoded at ' + rate + ' Hz, not ' + MUSIC.rate);
    var start = file.tail === null ? 0 : frames - file.tail - MUSIC.length;
    if (start < 0 || start + MUSIC.length > frames)
      throw new Error(file.name + ' decoded to ' + frames + ' samples, which cannot hold the music\'s ' + MUSIC.length);
    var samples = new Int16Array(MUSIC.length * MUSIC.channels);
    var result = {samples: samples, frames: frames, start: start};
    for (var c = 0; c < MUSIC.channels; c++) {
      var data = channel(Math.min(c, channels - 1));
      for (var i = 0; i < MUSIC.length; i++) {
        var v = Math.round(data[start + i] * 32768);
        samples[i * MUSIC.channels + c] = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
      }
    }
    return result;
  }

  // A canonical 16-bit PCM WAV file of the samples.
  function wav(samples) {
    var bytes = new Uint8Array(44 + samples.length * 2);
    var view = new DataView(bytes.buffer);
    var text = function (at, s) { for (var i = 0; i < s.length; i++) bytes[at + i] = s.charCodeAt(i); };
    text(0, 'RIFF');
    view.setUint32(4, 36 + samples.length * 2, true);
    text(8, 'WAVE');
    text(12, 'fmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);
    view.setUint16(22, MUSIC.channels, true);
    view.setUint32(24, MUSIC.rate, true);
    view.setUint32(28, MUSIC.rate * MUSIC.channels * 2, true);
    view.setUint16(32, MUSIC.channels * 2, true);
    view.setUint16(34, 16, true);
    text(36, 'data');
    view.setUint32(40, samples.length * 2, true);
    for (var i = 0; i < samples.length; i++) view.setInt16(44 + i * 2, samples[i], true);
    return bytes;
  }

  var music = Module['zarvellMusic'] = {
    chosen: playable.length ? playable[0].name : null,  // the file tried first; the service worker keeps it
    used: null,        // the file decoded into the WAV
    problem: null,     // why there is no music, if there is none
    decode: decode,    // for the tests: a file's samples, as written into the WAV
    files: MUSIC.files,
    path: MUSIC.path,
  };

  function attempt(i) {
    if (i >= playable.length)
      return Promise.reject(new Error(playable.length ? 'none of its files could be decoded'
                                                      : 'this browser plays none of its files'));
    return decode(playable[i]).then(function (decoded) {
      music.used = playable[i].name;
      return decoded.samples;
    }, function (error) {
      console.warn('zarvell2: the music in ' + playable[i].name + ': ' + (error && error.message || error));
      return attempt(i + 1);
    });
  }
  var ready = attempt(0);
  ready.catch(function () {});

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('music');
    ready.then(function (samples) {
      var path = '/' + MUSIC.path;
      FS.mkdirTree(path.replace(/\/[^/]*$/, ''));
      FS.writeFile(path, wav(samples));
    }, function (error) {
      music.problem = error.message;
      console.warn('zarvell2: the game plays without its music: ' + error.message);
    }).then(function () {
      removeRunDependency('music');
    });
  });
})();
