// SPDX-License-Identifier: Zlib
// The page's side of a program, run before it. A page sets the program's name
// first and loads this and then the program:
//
//   <script>var Module = {thisProgram: '/mygame'};</script>
//   <script src="tessary-pre.js"></script>
//   <script src="mygame.js"></script>
//
// It expects a #stage holding the #canvas and a hidden #click-to-play overlay, and
// sets up the rest: their looks, the canvas scaled to fit the stage with the
// program's shape kept, the address's query as the program's arguments, its output
// on the console, "click to play" until the browser lets the page make sound, the
// user's data folder as an IndexedDB file system (loaded before main() starts and
// copied back after each save), and the journals to replay or record.
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  // The looks of what this script and the program put on the page: the canvas,
  // the "click to play" overlay (low on the field, so a title screen stays
  // readable behind it) and the warning box.
  var style = document.createElement('style');
  style.textContent = [
    '#canvas { display: block; background: #000; image-rendering: pixelated; outline: none; }',
    '#click-to-play { position: absolute; inset: 0; display: flex; align-items: flex-end;' +
      ' justify-content: center; padding-bottom: 18vh; font-size: 28px; color: #fff;' +
      ' background: rgba(0, 0, 0, 0.35); cursor: pointer; user-select: none; }',
    '#click-to-play[hidden] { display: none; }',
    '.tessary-box { position: fixed; left: 50%; top: 30%; transform: translate(-50%, -30%);' +
      ' max-width: 32em; background: #eee; color: #111; padding: 16px 20px;' +
      ' border-radius: 6px; box-shadow: 0 4px 24px #000; z-index: 10; }',
    '.tessary-box h2 { margin: 0 0 8px; font-size: 17px; }',
    '.tessary-box p { white-space: pre-wrap; }',
    '.tessary-message { position: absolute; inset: 0; display: flex; align-items: center;' +
      ' justify-content: center; text-align: center; padding: 0 10%; font-size: 24px;' +
      ' color: #fff; background: rgba(0, 0, 0, 0.7); }',
    '.tessary-message.tessary-again { cursor: pointer; }',
  ].join('\n');
  document.head.appendChild(style);

  var canvas = document.getElementById('canvas');
  var stage = document.getElementById('stage');
  var overlay = document.getElementById('click-to-play');

  // The canvas is scaled to fit the stage with the program's shape kept.
  function fit() {
    var w = canvas.width || 1, h = canvas.height || 1;
    var scale = Math.min(stage.clientWidth / w, stage.clientHeight / h);
    canvas.style.width = Math.floor(w * scale) + 'px';
    canvas.style.height = Math.floor(h * scale) + 'px';
  }
  new ResizeObserver(fit).observe(stage);
  new MutationObserver(fit).observe(canvas, {attributes: true, attributeFilter: ['width', 'height']});

  // The address's query becomes the program's arguments: ?demo&seed=7 -> --demo --seed 7.
  if (!Module.arguments) {
    var args = [];
    new URLSearchParams(location.search).forEach(function (value, key) {
      args.push('--' + key);
      if (value !== '') args.push(value);
    });
    Module.arguments = tessaryGuardAddress(args);
  }
  // The program's name (which journals are checked against) is at the root, where
  // a program without a folder of its own starts. The page's title is the program's
  // window title once it has set one.
  Module.canvas = canvas;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.error(text); };
  // Browsers start audio only after a click or key press; until then the page says
  // "click to play", and not at all when the audio already runs.
  Module.tessaryAwaitGesture = function (context) {
    function update() { overlay.hidden = context.state === 'running'; }
    function start() { context.resume().then(update); }
    update();
    ['pointerdown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, start, {capture: true});
    });
    context.onstatechange = update;
  };
  Module.onExit = function (status) {
    tessaryEnded(document.title);
    document.title = document.title + ' (ended, ' + status + ')';
    // A journal has its name from its first frame on; it is complete once the program
    // has ended.
    tessaryProgramEnded = true;
    tessaryOfferRecordings();
  };
  overlay.addEventListener('pointerdown', function () { canvas.focus(); });
  window.addEventListener('load', function () { canvas.focus(); });
})();

// Journals. One named in the address to replay (?replay=NAME) is fetched from
// beside the page on the same server, or else taken from the journals recorded in
// this browser, into the in-memory file system before main() starts. One to
// record (?record=NAME) goes to the saved files (kept in IndexedDB, so it survives
// a reload), and once it is complete the page offers it as a download. The runtime
// records and replays them itself, named by TESSARY_RECORD and TESSARY_REPLAY
// (?replay-speed=N: TESSARY_REPLAY_SPEED), so every program does without options of
// its own; they leave the program's arguments.
var tessarySaves = '/home/web_user/.local/share';
var tessaryRecorded = tessarySaves + '/journals';
var tessaryReplays = [];
var tessaryRecordings = [];
var tessaryJournalEnvironment = {};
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
      tessaryJournalEnvironment.TESSARY_RECORD = saved;
    } else if (args[i] === '--replay') {
      var url = new URL(args[i + 1], location.href);
      if (url.origin !== location.origin) {
        console.error('replay: ' + args[i + 1] + ' is not on this page\'s server');
      } else {
        var name = safeName(decodeURIComponent(url.pathname));
        tessaryReplays.push({url: url.href, name: name, path: '/journals/' + name});
        tessaryJournalEnvironment.TESSARY_REPLAY = '/journals/' + name;
      }
    } else if (args[i] === '--replay-speed') {
      tessaryJournalEnvironment.TESSARY_REPLAY_SPEED = args[i + 1];
    } else {
      continue;
    }
    // Out of the same array the program reads its arguments from.
    args.splice(i, 2);
    i--;
  }
})();

// A link under the canvas to download each completed recording.
var tessaryProgramEnded = false;
function tessaryOfferRecordings() {
  if (!tessaryProgramEnded) return;
  tessaryRecordings.forEach(function (journal) {
    tessaryOfferDownload(journal, 'application/octet-stream', 'recording', 'record');
  });
}

// A link under the canvas to download `file` ({path, before, offered}) once it is
// written (its time stamp no longer the one it had before, an earlier session's),
// made again with the newest data when it changes; the console says so once.
function tessaryOfferDownload(file, type, kind, prefix) {
  var found = FS.analyzePath(file.path);
  if (!found.exists || found.object.timestamp === file.before) return;
  var data = FS.readFile(file.path);
  if (file.offered) URL.revokeObjectURL(file.offered.href);
  var link = file.offered || document.createElement('a');
  link.href = URL.createObjectURL(new Blob([data], {type: type}));
  link.download = file.path.split('/').pop();
  link.className = 'tessary-' + kind;
  link.textContent = 'download the ' + kind + ' ' + link.download + ' (' + data.length + ' bytes)';
  if (!file.offered) {
    var line = document.createElement('div');
    line.appendChild(link);
    (document.getElementById('controls') || document.body).appendChild(line);
    file.offered = link;
    console.log(prefix + ': ' + file.path + ' complete, ' + data.length + ' bytes');
  }
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The program's environment (emscripten's ENV) is read at its first getenv.
  if (typeof ENV !== 'undefined') Object.assign(ENV, tessaryJournalEnvironment);
  FS.mkdirTree(tessarySaves);
  FS.mount(IDBFS, {}, tessarySaves);
  addRunDependency('tessary-saves');
  var savesLoaded = new Promise(function (resolve) {
    FS.syncfs(true, function (error) {
      if (error) console.error('saves: cannot load from IndexedDB: ' + error);
      tessaryRestoreKept();
      // After loading, which removes what IndexedDB does not hold.
      if (tessaryRecordings.length) FS.mkdirTree(tessaryRecorded);
      tessaryPrepareFolders();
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
      tessaryOfferScreenshots();
      FS.syncfs(false, function (error) {
        if (error) console.error('saves: cannot store to IndexedDB: ' + error);
        else if (Module.onSaved) Module.onSaved();
      });
    }, 0);
  };
});

// What the program saved when its page was hidden or left, kept where it survives
// the page: the store's transaction (Module.tessaryStoreBegin) can be cut short by
// a reload or a closed tab, localStorage is written at once. Only files saved in
// this page's life and no larger than tessaryKeptMost (journals and screenshots
// stay IndexedDB's alone). At the next load a kept file newer than the one
// IndexedDB gave is put back and stored there, and then no longer kept.
var tessaryKeptPrefix = 'tessary-kept:';
var tessaryKeptMost = 65536;
var tessaryLoadedAt = Infinity;
Module.tessaryKeepSaves = function () {
  function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) return walk(path);
      var when = stat.mtime.getTime();
      if (!FS.isFile(stat.mode) || stat.size > tessaryKeptMost || when < tessaryLoadedAt) return;
      var data = FS.readFile(path), text = '';
      for (var i = 0; i < data.length; i++) text += String.fromCharCode(data[i]);
      localStorage.setItem(tessaryKeptPrefix + path,
                           JSON.stringify({time: when, data: btoa(text)}));
    });
  }
  try {
    walk(tessarySaves);
  } catch (error) {
    console.error('saves: cannot keep what was saved for the next load: ' + error);
  }
};

function tessaryRestoreKept() {
  tessaryLoadedAt = Date.now();
  var keys = [], restored = [];
  try {
    for (var i = 0; i < localStorage.length; i++) {
      var key = localStorage.key(i);
      if (key.indexOf(tessaryKeptPrefix) === 0) keys.push(key);
    }
  } catch (error) {
    return;  // no localStorage in this browser: nothing was kept
  }
  keys.forEach(function (key) {
    var path = key.slice(tessaryKeptPrefix.length);
    try {
      var kept = JSON.parse(localStorage.getItem(key));
      var there = FS.analyzePath(path);
      var inside = path.indexOf(tessarySaves + '/') === 0 && path.split('/').indexOf('..') < 0;
      if (inside && !(there.exists && there.object.timestamp >= kept.time)) {
        var text = atob(kept.data), data = new Uint8Array(text.length);
        for (var i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, data);
        FS.utime(path, kept.time, kept.time);
        restored.push(key);
        return;
      }
    } catch (error) {
      console.error('saves: cannot put back ' + path + ': ' + error);
    }
    localStorage.removeItem(key);
  });
  if (!restored.length) return;
  FS.syncfs(false, function (error) {
    if (error) return console.error('saves: cannot store to IndexedDB: ' + error);
    restored.forEach(function (key) { localStorage.removeItem(key); });
  });
}

// Words over the canvas for what the player must know: the program has ended (a
// click starts it again), or the browser cannot draw for it.
function tessaryMessage(text, again) {
  var stage = document.getElementById('stage') || document.body;
  var box = stage.querySelector('.tessary-message') || document.createElement('div');
  box.className = 'tessary-message' + (again ? ' tessary-again' : '');
  box.textContent = text;
  box.onclick = again ? function () { location.reload(); } : null;
  if (!box.parentNode) stage.appendChild(box);
}
Module.tessaryMessage = tessaryMessage;

// Named as the window's title names the program, without a version number after it.
function tessaryEnded(title) {
  var name = title.replace(/ v?[0-9][0-9.]*$/, '');
  tessaryMessage(name + ' has ended \u2014 click to play again', true);
}

// The program's end unwinds it with an ExitStatus; that is its normal end, not an
// error the console should report as uncaught.
(function () {
  function isEnd(error) { return error && error.name === 'ExitStatus'; }
  window.addEventListener('error', function (event) {
    if (isEnd(event.error)) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (isEnd(event.reason)) event.preventDefault();
  });
})();

// Without WebGL the program cannot draw: the page says so and the program is not
// started. A context lost later (the browser took it back) is said too.
Module.preRun.push(function () {
  var probe = document.createElement('canvas');
  var gl = null;
  try {
    gl = probe.getContext('webgl2') || probe.getContext('webgl');
  } catch (error) {
    gl = null;
  }
  if (!gl) {
    tessaryMessage('WebGL cannot start in this browser, and the game needs it to draw. ' +
                   'Try another browser, or switch on hardware acceleration.', false);
    addRunDependency('tessary-webgl');  // never met: main() does not run
    return;
  }
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
});
Module.tessaryContextLost = function () {
  tessaryMessage('The browser took WebGL away from the game (its context was lost). ' +
                 'Reload the page to play again.', false);
};
document.getElementById('canvas').addEventListener('webglcontextlost', function () {
  Module.tessaryContextLost();
});

// The address is anyone's to write: a link can carry any query. Options from it
// that write files take a plain file name only, placed where it cannot reach a
// player's files: screenshot=NAME in a folder of its own and offered as a
// download, record=NAME among the recorded journals (see above), score-file=NAME
// in the game's own data folder. Anything else is refused with one line in the
// console and on the page, and the option dropped. Options a page's own code
// gives (Module.arguments) never pass through here and keep their full form.
// What the address asked to write (the guard runs before this file's later
// statements, so its state lives in a function, which exists from the start).
function tessaryAddressWrites() {
  if (!tessaryAddressWrites.state) {
    tessaryAddressWrites.state = {
      shotFolder: '/home/web_user/.local/share/screenshots', shots: [], folders: []};
  }
  return tessaryAddressWrites.state;
}
function tessaryGuardAddress(args) {
  var writes = tessaryAddressWrites();
  var saves = '/home/web_user/.local/share';
  var game = (Module.thisProgram || 'program').split('/').pop();
  var places = {
    '--screenshot': function (name) {
      writes.folders.push(writes.shotFolder);
      var path = writes.shotFolder + '/' + name;
      writes.shots.push({path: path, before: null, offered: null});
      return path;
    },
    '--record': function (name) { return name; },
    '--score-file': function (name) {
      writes.folders.push(saves + '/' + game);
      return saves + '/' + game + '/' + name;
    },
  };
  var kept = [];
  for (var i = 0; i < args.length; i++) {
    var key = args[i];
    var place = places[key];
    if (!place) {
      kept.push(key);
      continue;
    }
    var value = i + 1 < args.length && args[i + 1].slice(0, 2) !== '--' ? args[++i] : '';
    if (/^[A-Za-z0-9_][A-Za-z0-9._-]{0,99}$/.test(value) && value.indexOf('..') < 0) {
      kept.push(key, place(value));
      continue;
    }
    var option = key.slice(2);
    var line = option + '=' + value + ' refused: from the address, ' + option +
      '= takes a plain file name (letters, digits, ".", "_" and "-"; no folders, no "..")';
    console.error('address: ' + line);
    var note = document.createElement('div');
    note.className = 'tessary-refused';
    note.textContent = line;
    (document.getElementById('controls') || document.body).appendChild(note);
  }
  return kept;
}

// Once the saved files are loaded (which removes what IndexedDB does not hold):
// the folders those options write into, and what was there before.
function tessaryPrepareFolders() {
  tessaryAddressWrites().folders.forEach(function (folder) { FS.mkdirTree(folder); });
  tessaryAddressWrites().shots.forEach(function (shot) {
    var found = FS.analyzePath(shot.path);
    if (found.exists) shot.before = found.object.timestamp;
  });
}

// A link under the canvas to download each screenshot taken at the address's
// request, once it is written.
function tessaryOfferScreenshots() {
  tessaryAddressWrites().shots.forEach(function (shot) {
    tessaryOfferDownload(shot, 'image/png', 'screenshot', 'screenshot');
  });
}

// Storing the saved files now, with an answer the program waits for when a save
// makes a file durable (runtime/platform/web/web_files.cpp). Emscripten's own
// sync never answers when the browser aborts the write as it commits (a full
// quota), so this runs its own transaction and takes an abort as the refusal it
// is. Module.tessaryStoreState: 0 storing, 1 stored, 2 refused for lack of
// space, 3 refused otherwise. Returns 0 when the file is not a saved one (the
// program then does not wait).
Module.tessaryStoreBegin = function (fd) {
  var saves = '/home/web_user/.local/share';
  var stream = FS.getStream(fd);
  if (!stream || !stream.path || stream.path.indexOf(saves + '/') !== 0) return 0;
  Module.tessaryStoreState = 0;
  function finish(state, why) {
    if (Module.tessaryStoreState !== 0) return;
    Module.tessaryStoreState = state;
    if (why) console.error('saves: the browser refused to store ' + stream.path + ': ' + why);
  }
  function refuse(error) {
    var name = (error && error.name) || '';
    finish(name === 'QuotaExceededError' ? 2 : 3,
           name ? name + (error.message ? ' (' + error.message + ')' : '') : String(error));
  }
  try {
    var mount = FS.lookupPath(saves).node.mount;
    IDBFS.getLocalSet(mount, function (error, local) {
      if (error) return refuse(error);
      IDBFS.getRemoteSet(mount, function (error, remote) {
        if (error || !remote) return refuse(error || 'IndexedDB cannot be opened');
        var create = Object.keys(local.entries).filter(function (key) {
          var there = remote.entries[key];
          return !there ||
            there.timestamp.getTime() !== local.entries[key].timestamp.getTime();
        });
        var remove = Object.keys(remote.entries).filter(function (key) {
          return !local.entries[key];
        });
        if (!create.length && !remove.length) return finish(1);
        var failed = null;
        var transaction = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        transaction.oncomplete = function () { failed ? refuse(failed) : finish(1); };
        transaction.onabort = function () {
          refuse(failed || transaction.error || 'the write was aborted');
        };
        function watch(request) {
          request.onerror = function () { failed = failed || request.error; };
        }
        create.sort().forEach(function (path) {
          IDBFS.loadLocalEntry(path, function (error, entry) {
            if (error) {
              failed = failed || error;
              return;
            }
            watch(store.put(entry, path));
          });
        });
        remove.sort().reverse().forEach(function (path) { watch(store.delete(path)); });
      });
    });
  } catch (error) {
    refuse(error);
  }
  return 1;
};
