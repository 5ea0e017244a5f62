// SPDX-License-Identifier: Zlib
// Runs before the program: the user's data folder becomes an IndexedDB file
// system, loaded before main() starts, and Module.tessaryPersist copies it
// back after a save (the runtime calls it when it makes a file durable).
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var home = '/home/web_user';
  var saves = home + '/.local/share';
  FS.mkdirTree(saves);
  FS.mount(IDBFS, {}, saves);
  addRunDependency('tessary-saves');
  FS.syncfs(true, function (error) {
    if (error) console.error('saves: cannot load from IndexedDB: ' + error);
    removeRunDependency('tessary-saves');
  });
  var pending = false;
  Module.tessaryPersist = function () {
    if (pending) return;
    pending = true;
    // After the program yields, so that the rename following the fsync is in.
    setTimeout(function () {
      pending = false;
      FS.syncfs(false, function (error) {
        if (error) console.error('saves: cannot store to IndexedDB: ' + error);
        else if (Module.onSaved) Module.onSaved();
      });
    }, 0);
  };
});
