// The page's files, set up before the game starts: the player's folders kept in the browser's storage, shared file by file with the site's other tabs, and the run's demo.
//
// The game finds its settings under XDG_CONFIG_HOME and what it keeps for
// the player (bests and their demos) under XDG_DATA_HOME, as on the desktop.
// Both folders live in memory and are kept in IndexedDB, one database per
// folder, in the layout of emscripten's IDBFS (a record per file: its time,
// mode and bytes), so what earlier versions kept is read as it is.
//
// Several tabs of the site share those databases. A tab writes back only the
// files it changed and removes only the files it removed: pushing its whole
// folder, as IDBFS's own sync does, would delete every file another tab
// saved since this one started (a best and its demo). Each exchange with the
// storage is made under one Web Lock for all tabs: it first reads what is
// stored and brings in what other tabs changed or removed (never a file this
// tab changed meanwhile), then writes this tab's changes, and tells the other
// tabs, which bring them in at once. The bests file, changed by two tabs at
// once, is merged line by line by the game's own reader.
//
// The game writes a file whole (a temporary file, then a rename), and an
// exchange follows each rename, close or removal in a kept folder; one runs
// at a time, and a change during one is written by the next. A failure of the
// storage (full, refused in a private window) is told to the page
// (Module.onStorageProblem), and what was not written is tried again at the
// next change. The run itself is recorded into memory (--record) for "Save
// this run", or a demo the player gave is played (--play): see index.html.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var home = '/home/player';
  ENV['HOME'] = home;
  ENV['XDG_CONFIG_HOME'] = home + '/.config';
  ENV['XDG_DATA_HOME'] = home + '/.local/share';
  var kept = [home + '/.config/zarvell2', home + '/.local/share/zarvell2'];
  var folderOf = function (path) {
    if (typeof path !== 'string') return null;
    for (var i = 0; i < kept.length; i++)
      if (path.indexOf(kept[i] + '/') === 0) return kept[i];
    return null;
  };
  kept.forEach(function (folder) {
    FS.mkdirTree(folder);
    FS.mount(MEMFS, {}, folder);
  });

  var files = Module['zarvellFiles'] = {saves: 0, saving: false, loaded: false, problem: null};
  var STORE = 'FILE_DATA', LOCK = 'zarvell2-files';
  var changed = new Set();    // paths this tab wrote, renamed or removed since its last write-back
  var known = new Map();      // path -> the stored time (ms) this tab last read or wrote
  var quiet = 0;              // > 0 while the exchange itself writes files in memory

  // ---- IndexedDB, as IDBFS lays it out ----

  var databases = {};
  function database(folder) {
    if (databases[folder]) return Promise.resolve(databases[folder]);
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(folder, 21);
      request.onupgradeneeded = function () {
        var db = request.result;
        var store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE) : db.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function () {
        var db = databases[folder] = request.result;
        // Another tab of a newer version of the page asking to upgrade: let it.
        db.onversionchange = function () { db.close(); delete databases[folder]; };
        resolve(db);
      };
      request.onerror = function () { reject(request.error); };
    });
  }
  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onerror = function (e) { e.preventDefault(); };
      transaction.onabort = function () { reject(transaction.error || new Error('the storage refused the write')); };
    });
  }

  // ---- the files in memory ----

  function local(path) {
    try {
      return FS.stat(path);
    } catch (e) {
      return null;
    }
  }
  function quietly(fn) {
    quiet++;
    try {
      fn();
    } catch (e) {
      console.warn('zarvell2: ' + e);
    } finally {
      quiet--;
    }
  }

  // Brings in what other tabs stored in `folder` since this tab last looked,
  // and drops what they removed; a file this tab changed stays as it is here.
  function bringIn(db, folder) {
    var transaction = db.transaction([STORE], 'readonly');
    var store = transaction.objectStore(STORE);
    var stored = new Map();
    store.index('timestamp').openKeyCursor().onsuccess = function (e) {
      var cursor = e.target.result;
      if (!cursor) return look();
      stored.set(cursor.primaryKey, cursor.key.getTime());
      cursor.continue();
    };
    function look() {
      stored.forEach(function (time, path) {
        if (known.get(path) === time) return;
        if (changed.has(path)) {
          // Changed here and by another tab since this one last looked: the
          // bests are merged, the better figure of each line; any other file
          // stays as this tab has it.
          if (isBests(path)) store.get(path).onsuccess = function (e) { mergeBests(path, e.target.result); };
          return;
        }
        store.get(path).onsuccess = function (e) {
          var entry = e.target.result;
          if (!entry || changed.has(path)) return;
          quietly(function () {
            if (FS.isDir(entry.mode)) {
              FS.mkdirTree(path);
            } else {
              FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
              FS.writeFile(path, entry.contents);
              FS.chmod(path, entry.mode);
            }
            FS.utime(path, time, time);
          });
          known.set(path, time);
        };
      });
      known.forEach(function (time, path) {
        if (folderOf(path) !== folder || stored.has(path) || changed.has(path)) return;
        quietly(function () {
          var here = local(path);
          if (here && FS.isDir(here.mode)) FS.rmdir(path);
          else if (here) FS.unlink(path);
        });
        known.delete(path);
      });
    }
    return finished(transaction);
  }

  // The bests file: two tabs that each set a best at the same moment keep
  // both. The game's own reader merges the stored copy and this tab's; this
  // tab's merged copy is then written back as its change. Demos are files of
  // their own and are kept as they are.
  function isBests(path) {
    return path === kept[1] + '/bests';
  }
  function mergeBests(path, entry) {
    var here = local(path);
    if (!entry || !entry.contents || !here || !FS.isFile(here.mode)) return;
    var mine = FS.readFile(path), theirs = entry.contents;
    var room = 4096;   // a bests file is at most this long (BESTS_MAX_BYTES)
    if (mine.length > room || theirs.length > room) return;
    var at = Module['_zarvell2_bests_exchange']();
    HEAPU8.set(theirs, at);
    HEAPU8.set(mine, at + room);
    var length = Module['_zarvell2_merge_bests'](theirs.length, mine.length);
    if (length < 0) return;
    var merged = HEAPU8.slice(at + 2 * room, at + 2 * room + length);
    quietly(function () { FS.writeFile(path, merged); });
  }

  // Writes what this tab changed in `folder`: each file as it is now, or its
  // removal if it is gone. Nothing else is touched. On a failure the changes
  // stay to be written at the next exchange.
  function writeBack(db, folder) {
    var paths = Array.from(changed).filter(function (path) { return folderOf(path) === folder; });
    if (!paths.length) return Promise.resolve(false);
    paths.forEach(function (path) { changed.delete(path); });
    var written = new Map();
    var done;
    try {
      var transaction = db.transaction([STORE], 'readwrite');
      var store = transaction.objectStore(STORE);
      done = finished(transaction);
      paths.forEach(function (path) {
        var here = local(path);
        if (!here || !(FS.isFile(here.mode) || FS.isDir(here.mode))) {
          store.delete(path);
          written.set(path, null);
          return;
        }
        var entry = {timestamp: here.mtime, mode: here.mode};
        if (FS.isFile(here.mode)) entry.contents = FS.readFile(path);
        store.put(entry, path);
        written.set(path, here.mtime.getTime());
      });
    } catch (e) {
      done = Promise.reject(e);
    }
    return done.then(function () {
      written.forEach(function (time, path) {
        if (time === null) known.delete(path);
        else known.set(path, time);
      });
      return true;
    }, function (error) {
      paths.forEach(function (path) { changed.add(path); });
      throw error;
    });
  }

  // One exchange with the storage, the lock held: every kept folder in turn.
  function exchange() {
    var wrote = false;
    return kept.reduce(function (before, folder) {
      return before.then(function () { return database(folder); }).then(function (db) {
        return bringIn(db, folder).then(function () { return writeBack(db, folder); })
          .then(function (w) { wrote = wrote || w; });
      });
    }, Promise.resolve()).then(function () {
      if (wrote && channel) channel.postMessage('stored');
    });
  }

  // Runs fn (which returns a promise) with the site's one storage lock held.
  // Without Web Locks (an old browser, a page not served securely), at once.
  function locked(fn) {
    if (typeof navigator === 'object' && navigator.locks && navigator.locks.request)
      return navigator.locks.request(LOCK, fn);
    return fn();
  }

  function told(what, error) {
    var words = error && (error.name === 'QuotaExceededError' ? 'the browser\'s storage for this site is full'
                                                               : error.name && error.name !== 'Error' ? error.name + ': ' + error.message
                                                                                                  : String(error && error.message || error));
    files.problem = what ? {what: what, why: words} : null;
    if (what) console.warn('zarvell2: the browser\'s storage: ' + what + ': ' + words);
    if (Module['onStorageProblem']) Module['onStorageProblem'](files.problem);
  }

  // Exchanges run one after another in this tab (and, through the lock, in
  // all of them). A change made while one waits to start joins it; one made
  // while an exchange runs is written by the next.
  var tail = Promise.resolve();
  var queued = false;         // an exchange waits to start
  var outstanding = 0;        // exchanges asked for and not yet finished
  function then(job) {
    var run = tail.then(job);
    tail = run.catch(function () {});
    return run;
  }
  function save() {
    files.saving = true;
    if (queued) return;
    queued = true;
    outstanding++;
    then(function () {
      queued = false;
      return locked(exchange).then(function () {
        if (files.problem) told(null);
      }, function (error) {
        told(files.loaded ? 'save' : 'load', error);
      });
    }).then(function () {
      outstanding--;
      files.saves++;
      files.saving = outstanding > 0;
    });
  }
  // A promise of every change so far written (or its failure told).
  files.sync = function () {
    save();
    return tail;
  };

  // Other tabs say when they stored something: bring it in now, so that
  // what this tab shows and merges is theirs too.
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  if (channel) channel.onmessage = function () { save(); };

  var noted = function (path) {
    if (quiet || !folderOf(path)) return false;
    changed.add(path);
    return true;
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(this, arguments);
    var a = noted(from), b = noted(to);
    if (a || b) save();
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(this, arguments);
    if (noted(path)) save();
    return result;
  };
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && (stream.flags & 3) !== 0 && stream.path;
    var result = close.apply(this, arguments);
    if (written && noted(written)) save();
    return result;
  };

  // The page reads the run's demo and writes the one to play (and the tests
  // write and remove files as the game does: whole, through a rename).
  files.read = function (path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  };
  files.write = function (path, bytes) {
    FS.writeFile(path + '.new', bytes);
    FS.rename(path + '.new', path);
  };
  files.remove = function (path) { FS.unlink(path); };
  if (Module['demoToPlay']) files.write(Module['demoToPlay'].path, Module['demoToPlay'].bytes);

  // Everything stored, before main.
  addRunDependency('zarvell2-storage');
  outstanding++;
  files.saving = true;
  then(function () {
    return locked(exchange).catch(function (error) {
      told('load', error);
    });
  }).then(function () {
    outstanding--;
    files.saving = outstanding > 0;
    files.loaded = true;
    removeRunDependency('zarvell2-storage');
  });
});
