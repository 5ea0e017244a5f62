// SPDX-License-Identifier: Zlib
// Runs before the program: the user's data folder becomes an IndexedDB file
// system, loaded before main() starts, and Module.tessaryPersist copies it
// back after a save (the runtime calls it when it makes a file durable).
var Module = typeof Module !== 'undefined' ? Module : {};

// Journals. One named in the address to replay (?replay=NAME) is fetched from
// beside the page on the same server, or else taken from the journals recorded in
// this browser, into the in-memory file system before main() starts. One to
// record (?record=NAME) goes to the saved files (kept in IndexedDB, so it survives
// a reload), and once it is complete the page offers it as a download.
var tessarySaves = '/home/web_user/.local/share';
var tessaryRecorded = tessarySaves + '/journals';
var tessaryReplays = [];
var tessaryRecordings = [];
(function () {
  // A journal's name in the file system: one file name, nothing that climbs.
  function safeName(text) {
    var name = text.split('/').pop().replace(/[^A-Za-z0-9._-]/g, '_');
    return /^[.]*$/.test(name) ? 'journal' : name.replace(/^[.]/, '_');
  }
  var args = Module.arguments || [];
  for (var i = 0; i + 1 < args.length; i++) {
    if (args[i] === '--record') {
      var saved = tessaryRecorded + '/' + safeName(args[i + 1]);
      tessaryRecordings.push({path: saved, before: null, offered: null});
      args[i + 1] = saved;  // the same array the program reads its arguments from
    } else if (args[i] === '--replay') {
      var url = new URL(args[i + 1], location.href);
      if (url.origin !== location.origin) {
        console.error('replay: ' + args[i + 1] + ' is not on this page\'s server');
        continue;
      }
      var name = safeName(decodeURIComponent(url.pathname));
      tessaryReplays.push({url: url.href, name: name, path: '/journals/' + name});
      args[i + 1] = '/journals/' + name;
    }
  }
})();

// A link under the canvas to download each completed recording.
function tessaryOfferRecordings() {
  tessaryRecordings.forEach(function (journal) {
    var found = FS.analyzePath(journal.path);
    // Not yet complete, or still an earlier session's of the same name.
    if (!found.exists || found.object.timestamp === journal.before) return;
    var data = FS.readFile(journal.path);
    if (journal.offered) URL.revokeObjectURL(journal.offered.href);
    var link = journal.offered || document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
    link.download = journal.path.split('/').pop();
    link.className = 'tessary-recording';
    link.textContent = 'download the recording ' + link.download + ' (' + data.length + ' bytes)';
    if (!journal.offered) {
      var place = document.getElementById('controls') || document.body;
      var line = document.createElement('div');
      line.appendChild(link);
      place.appendChild(line);
      journal.offered = link;
      console.log('record: ' + journal.path + ' complete, ' + data.length + ' bytes');
    }
  });
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdirTree(tessarySaves);
  FS.mount(IDBFS, {}, tessarySaves);
  addRunDependency('tessary-saves');
  var savesLoaded = new Promise(function (resolve) {
    FS.syncfs(true, function (error) {
      if (error) console.error('saves: cannot load from IndexedDB: ' + error);
      // After loading, which removes what IndexedDB does not hold.
      if (tessaryRecordings.length) FS.mkdirTree(tessaryRecorded);
      tessaryRecordings.forEach(function (journal) {
        var found = FS.analyzePath(journal.path);
        if (found.exists) journal.before = found.object.timestamp;
      });
      removeRunDependency('tessary-saves');
      resolve();
    });
  });
  tessaryReplays.forEach(function (journal) {
    addRunDependency(journal.path);
    FS.mkdirTree('/journals');
    fetch(journal.url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (data) {
      FS.writeFile(journal.path, new Uint8Array(data));
    }).catch(function (error) {
      return savesLoaded.then(function () {
        var saved = tessaryRecorded + '/' + journal.name;
        if (FS.analyzePath(saved).exists) {
          FS.writeFile(journal.path, FS.readFile(saved));
        } else {
          // The program then reports the journal it cannot open.
          console.error('replay: cannot fetch ' + journal.url + ': ' + error);
        }
      });
    }).finally(function () {
      removeRunDependency(journal.path);
    });
  });
  var pending = false;
  Module.tessaryPersist = function () {
    if (pending) return;
    pending = true;
    // After the program yields, so that the rename following the fsync is in.
    setTimeout(function () {
      pending = false;
      tessaryOfferRecordings();
      FS.syncfs(false, function (error) {
        if (error) console.error('saves: cannot store to IndexedDB: ' + error);
        else if (Module.onSaved) Module.onSaved();
      });
    }, 0);
  };
});
