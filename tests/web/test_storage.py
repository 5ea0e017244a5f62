#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The game's web build in headless Chromium when saving goes wrong, and under a
hostile address:

- with the page's storage quota at one byte (DevTools' Storage.overrideQuotaForOrigin),
  the self-playing demo with a score file still reaches its end, and the save of
  its best score fails with the usual log line naming the file and the reason;
  a recording stops with its own line and is not offered as a download;
- options that write files, when the address gives them with a folder, a ".."
  or no name at all, are refused with a line in the console and on the page, and
  nothing saved in the browser changes; a plain screenshot name is written to the
  screenshots' own folder and offered as a download;
- temporaries that closed tabs left beside a journal in the saved files are
  removed when a recording of that name starts, and it is recorded.

Usage: test_storage.py BUILD_DIR WEB_BUILD_DIR"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SAVES = "/home/web_user/.local/share"
SCORE_FILE = SAVES + "/vexolids/hiscore.bin"
SEED = 1


def open_page(chromium, server, path, quota=None):
    """A tab on the page, with the origin's storage quota set first when asked."""
    tab = chromium.open("about:blank")
    if quota is not None:
        chromium.send("Storage.overrideQuotaForOrigin",
                      {"origin": server.url("")[:-1], "quotaSize": quota}, session=tab)
    chromium.send("Page.navigate", {"url": server.url(path)}, session=tab)
    return tab


def error_log(chromium, tab):
    return chromium.read_file(tab, "/tmp/ErrorLog.txt").decode("latin-1")


def saved_files(chromium, tab):
    """Every file of the browser's saved files (IndexedDB, as loaded by the page)."""
    return chromium.evaluate(tab, """(function () {
        var out = {};
        function walk(dir) {
            FS.readdir(dir).forEach(function (name) {
                if (name === '.' || name === '..') return;
                var path = dir + '/' + name;
                if (FS.isDir(FS.stat(path).mode)) return walk(path);
                var d = FS.readFile(path), s = '';
                for (var i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
                out[path] = btoa(s);
            });
        }
        walk(%r);
        return out;
    })()""" % SAVES)


def full_storage(chromium, server):
    # The best score: the demo plays long enough to score, then saves at its end.
    tab = open_page(chromium, server,
                    f"index.html?demo&seed={SEED}&frames=4000&score-file=hiscore.bin", quota=1)
    line = chromium.wait_for_line(tab, r"^vexolids: .*", seconds=600).group(0)
    best = int(re.search(r"high score (\d+)", line).group(1))
    assert best > 0, f"the demo scored nothing to save: {line}"
    chromium.wait_until(lambda: "(ended" in chromium.evaluate(tab, "document.title"))
    title = chromium.evaluate(tab, "document.title")
    assert "(ended, 0)" in title, title
    log = error_log(chromium, tab)
    found = re.search(r"cannot save " + re.escape(SCORE_FILE) + r": (.+)", log)
    assert found, f"no failed save of {SCORE_FILE} in the log:\n{log}"
    refused = [l for l in chromium.console(tab) if l.startswith("saves: the browser refused")]
    assert refused, chromium.console(tab)[-10:]
    print(f"best score {best}: the save failed ({found.group(1)}; the page: {refused[0]}), "
          "and the demo ended")

    # A recording: it stops with its line, and nothing is offered.
    tab = open_page(chromium, server,
                    f"index.html?demo&seed={SEED}&frames=300&record=full.tsj", quota=1)
    chromium.wait_for_line(tab, r"^vexolids: .*", seconds=300)
    chromium.wait_until(lambda: "(ended" in chromium.evaluate(tab, "document.title"))
    # The journal takes its name at the start: a browser that will not store even its
    # header refuses it there, before the log is open, on the console; one that stops
    # storing later fails it at the end, in the log.
    log = error_log(chromium, tab) + "\n" + "\n".join(chromium.console(tab))
    found = re.search(r"journal: (cannot record to \S*full\.tsj|recording to \S*full\.tsj "
                      r"failed): .*", log)
    assert found, f"no failed recording in the log or on the console:\n{log}"
    assert not any(l.startswith("record: ") for l in chromium.console(tab))
    assert chromium.evaluate(tab, "document.querySelectorAll('a.tessary-recording').length") == 0
    print(f"recording: '{found.group(0)}', nothing offered")


HOSTILE = [
    ("screenshot", SCORE_FILE),
    ("screenshot", "../vexolids/hiscore.bin"),
    ("record", "../vexolids/hiscore.bin"),
    ("record", "sub/old.tsj"),
    ("score-file", SAVES + "/journals/old.tsj"),
    ("score-file", ".."),
    ("screenshot", ""),
]


def hostile_address(chromium, server):
    # Saved files a link might aim at: a best score and a recording.
    tab = open_page(chromium, server, "index.html?demo&frames=5")
    chromium.wait_for_line(tab, r"^vexolids: .*", seconds=120)
    stored = chromium.evaluate(tab, """new Promise(function (resolve) {
        FS.mkdirTree(%r); FS.mkdirTree(%r);
        FS.writeFile(%r, new Uint8Array([0x30, 0xF8, 0, 0]));
        FS.writeFile(%r, 'a journal kept in the browser');
        FS.syncfs(false, function (error) { resolve(String(error)); });
    })""" % (SAVES + "/vexolids", SAVES + "/journals", SCORE_FILE, SAVES + "/journals/old.tsj"))
    assert stored == "null", stored
    before = saved_files(chromium, tab)
    assert SCORE_FILE in before, before.keys()

    for option, value in HOSTILE:
        query = f"{option}={value}" if value else option
        tab = open_page(chromium, server, f"index.html?demo&seed={SEED}&frames=60&{query}")
        chromium.wait_for_line(tab, r"^vexolids: .*", seconds=120)
        chromium.pump(0.3)
        said = f"{option}={value} refused"
        chromium.wait_for_line(tab, "^address: " + re.escape(said), seconds=5)
        shown = chromium.evaluate(tab, "Array.from(document.querySelectorAll('.tessary-refused'))"
                                       ".map(function (e) { return e.textContent; })")
        assert len(shown) == 1 and shown[0].startswith(said), shown
    tab = open_page(chromium, server, "index.html?demo&frames=5")
    chromium.wait_for_line(tab, r"^vexolids: .*", seconds=120)
    after = saved_files(chromium, tab)
    assert after == before, (sorted(before), sorted(after))
    print(f"{len(HOSTILE)} hostile addresses refused; the {len(before)} saved files unchanged")

    # A plain name is taken: the screenshot goes to its own folder, offered as a download.
    tab = open_page(chromium, server, f"index.html?demo&seed={SEED}&frames=60&screenshot=shot.png")
    done = chromium.wait_for_line(tab, r"^screenshot: (\S+) complete, (\d+) bytes", seconds=120)
    assert done.group(1) == SAVES + "/screenshots/shot.png", done.group(0)
    png = chromium.read_file(tab, done.group(1))
    assert png[:8] == b"\x89PNG\r\n\x1a\n" and len(png) == int(done.group(2))
    link = chromium.evaluate(tab, "document.querySelector('a.tessary-screenshot').download")
    assert link == "shot.png", link
    print(f"screenshot=shot.png written to {done.group(1)} ({len(png)} bytes) and offered")


def leftover_temporaries(chromium, server):
    # Temporaries closed tabs left beside a journal among the saved files, more than
    # the hundred names a save tries; they were written under the process id every
    # page has, which once made none of them look stale.
    tab = open_page(chromium, server, f"index.html?demo&seed={SEED}&frames=30")
    chromium.wait_for_line(tab, r"^vexolids: .*", seconds=300)
    stored = chromium.evaluate(tab, """new Promise(function (done) {
        var dir = %r;
        try { FS.mkdir(dir); } catch (e) {}
        var old = Date.now() - 3600 * 1000;
        for (var i = 0; i < 120; i++) {
            var path = dir + '/.web.tsj.42.' + i + '.tmp';
            FS.writeFile(path, 'left by a closed tab');
            FS.utime(path, old, old);
        }
        FS.syncfs(false, function (e) { done(e ? String(e) : 'stored'); });
    })""" % (SAVES + "/journals"))
    assert stored == "stored", stored
    tab = open_page(chromium, server, f"index.html?demo&seed={SEED}&frames=60&record=web.tsj")
    done = chromium.wait_for_line(tab, r"^record: (\S+) complete, (\d+) bytes", seconds=300)
    files = saved_files(chromium, tab)
    assert done.group(1) in files, (done.group(0), sorted(files))
    left = sorted(p for p in files if p.endswith(".tmp"))
    assert not left, left[:5]
    print(f"120 leftover temporaries removed at the recording's start; '{done.group(0)}'")


def main():
    web_build = sys.argv[2]
    server = browser.Server(web_build)
    try:
        for case in (full_storage, hostile_address, leftover_temporaries):
            chromium = browser.Browser()  # a fresh profile each: its own storage
            try:
                case(chromium, server)
            finally:
                chromium.close()
    finally:
        server.close()


if __name__ == "__main__":
    main()
