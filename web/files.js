// The page's files, set up before the game starts: the player's folders kept in the browser's storage, and the run's demo.
//
// The game finds its settings under XDG_CONFIG_HOME and what it keeps for
// the player (bests and their demos) under XDG_DATA_HOME, as on the desktop.
// Both folders are IndexedDB (IDBFS), loaded before main and saved back
// after the game writes there: the game writes a file whole (a temporary
// file, then a rename), and the save follows each rename, close or removal.
// The run itself is recorded into memory (--record) for "Save this run", or a
// demo the player gave is played (--play): see index.html.

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var home = '/home/player';
  ENV['HOME'] = home;
  ENV['XDG_CONFIG_HOME'] = home + '/.config';
  ENV['XDG_DATA_HOME'] = home + '/.local/share';
  var kept = [home + '/.config/zarvell2', home + '/.local/share/zarvell2'];
  var inKept = function (path) {
    return typeof path === 'string' && kept.some(function (folder) { return path.indexOf(folder + '/') === 0; });
  };
  kept.forEach(function (folder) {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  });

  // Saves run one at a time; a change during a save is saved after it.
  var saving = false, again = false;
  var files = Module['zarvellFiles'] = {saves: 0, saving: false};
  var save = function () {
    if (saving) {
      again = true;
      return;
    }
    saving = files.saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.warn('zarvell2: the browser did not keep the settings: ' + error);
      if (again) {
        again = false;
        save();
        return;
      }
      files.saving = false;
      files.saves++;
    });
  };
  var rename = FS.rename;
  FS.rename = function (from, to) {
    var result = rename.apply(this, arguments);
    if (inKept(from) || inKept(to)) save();
    return result;
  };
  var unlink = FS.unlink;
  FS.unlink = function (path) {
    var result = unlink.apply(this, arguments);
    if (inKept(path)) save();
    return result;
  };
  var close = FS.close;
  FS.close = function (stream) {
    var written = stream && (stream.flags & 3) !== 0 && inKept(stream.path);
    var result = close.apply(this, arguments);
    if (written) save();
    return result;
  };

  // The page reads the run's demo and writes the one to play.
  files.read = function (path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  };
  files.write = function (path, bytes) { FS.writeFile(path, bytes); };
  if (Module['demoToPlay']) files.write(Module['demoToPlay'].path, Module['demoToPlay'].bytes);

  addRunDependency('zarvell2-storage');
  FS.syncfs(true, function (error) {
    if (error) console.warn('zarvell2: the browser\'s storage could not be read: ' + error);
    files.loaded = true;
    removeRunDependency('zarvell2-storage');
  });
});
