// SPDX-License-Identifier: Zlib
// Runs before the program: the user's data folder becomes an IndexedDB file
// system, loaded before main() starts, and Module.tessaryPersist copies it
// back after a save (the runtime calls it when it makes a file durable).
var Module = typeof Module !== 'undefined' ? Module : {};

// A journal named in the address (?replay=NAME, NAME beside the page on the same
// server) is fetched into the in-memory file system before main() starts, and the
// program is given its path there.
var tessaryJournals = [];
(function () {
  var args = Module.arguments || [];
  for (var i = 0; i + 1 < args.length; i++) {
    if (args[i] !== '--replay') continue;
    var url = new URL(args[i + 1], location.href);
    if (url.origin !== location.origin) {
      console.error('replay: ' + args[i + 1] + ' is not on this page\'s server');
      continue;
    }
    var name = decodeURIComponent(url.pathname.split('/').pop()) || 'journal';
    var path = '/journals/' + name.replace(/[^A-Za-z0-9._-]/g, '_');
    tessaryJournals.push({url: url.href, path: path});
    args[i + 1] = path;  // the same array the program reads its arguments from
  }
})();
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  tessaryJournals.forEach(function (journal) {
    addRunDependency(journal.path);
    fetch(journal.url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (data) {
      FS.mkdirTree('/journals');
      FS.writeFile(journal.path, new Uint8Array(data));
    }).catch(function (error) {
      // The program then reports the journal it cannot open.
      console.error('replay: cannot fetch ' + journal.url + ': ' + error);
    }).finally(function () {
      removeRunDependency(journal.path);
    });
  });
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
