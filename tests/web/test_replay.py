#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""Journals across the desktop and the browser:

- a journal recorded on the desktop replays in the browser: the desktop game
  records a seeded self-playing demo (--record), the page is loaded with the
  journal named in its address (?replay=demo.tsj, fetched from beside the page
  into the in-memory file system), and it reports the same "replay: N frames,
  matched" line as the desktop's own replay of that journal, and the same games
  and scores;
- a journal recorded in the browser (?record=web.tsj) is kept in the browser's
  saved files and offered as a download once complete; it replays "matched" on
  the desktop, and in the browser from the saved files (no such file on the
  server).

Usage: test_replay.py BUILD_DIR WEB_BUILD_DIR"""

import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SEED, FRAMES = 7, 600
PAGE_FILES = ["index.html", "tessary-pre.js", "vexolids.js", "vexolids.wasm", "vexolids.data"]


def desktop(folder, *arguments, audio="dummy"):
    """The desktop game on a 1920 x 1080 screen; `audio` names SDL's sound driver
    ("dummy" opens a device, a driver that does not exist fails to)."""
    env = dict(os.environ, TESSARY_NO_DRIVER_WARNING="1", SDL_AUDIODRIVER=audio)
    out = browser.run_desktop([os.path.join(folder, "vexolids"), *arguments], env, timeout=600,
                              screen="1920x1080")
    assert out.returncode == 0, (arguments, out.returncode, out.stdout, out.stderr)
    return out.stdout + out.stderr


def line(text, pattern):
    found = re.search(pattern, text, re.MULTILINE)
    assert found, f"no line matching {pattern!r} in {text!r}"
    return found.group(0)


def games(summary):
    """The games and scores of a summary line, without its timings."""
    return re.sub(r"^vexolids: \d+ frames \(\d+ drawn\), [^;]*; ", "", summary)


def main():
    build, web_build = sys.argv[1], sys.argv[2]
    browser.require_pages(web_build, "index.html")
    folder = tempfile.mkdtemp(prefix="tessary-web-replay-")
    # The desktop game with a fresh Media folder, so no best score of an earlier run is read.
    shutil.copy2(os.path.join(build, "vexolids"), folder)
    shutil.copytree(os.path.join(build, "Media"), os.path.join(folder, "Media"),
                    ignore=shutil.ignore_patterns("hiscore.bin"))
    journal = os.path.join(folder, "demo.tsj")
    recorded = desktop(folder, "--demo", "--seed", str(SEED), "--frames", str(FRAMES),
                       "--record", journal)
    desktop_replay = desktop(folder, "--replay", journal)
    expected = line(desktop_replay, r"^replay: .*")
    # The demo's frames and the few of start-up before them.
    found = re.fullmatch(r"replay: (\d+) frames, matched", expected)
    assert found and int(found.group(1)) >= FRAMES, expected
    summary = line(recorded, r"^vexolids: .*")

    # The page's files and the journal, served from one folder.
    site = os.path.join(folder, "site")
    os.mkdir(site)
    for name in PAGE_FILES:
        os.symlink(os.path.abspath(os.path.join(web_build, name)), os.path.join(site, name))
    shutil.copy2(journal, site)
    server = browser.Server(site)
    chromium = browser.Browser()
    try:
        tab = chromium.open(server.url("index.html?replay=demo.tsj"))
        got = chromium.wait_for_line(tab, r"^replay: .*", seconds=600).group(0)
        assert got == expected, (got, expected)
        web_summary = chromium.wait_for_line(tab, r"^vexolids: .*", seconds=60).group(0)
        assert games(web_summary) == games(summary), (web_summary, summary)
        print(f"desktop journal ({os.path.getsize(journal)} bytes) in the browser: '{got}'; "
              f"{games(summary)}")

        # The same demo recorded in the browser.
        chromium.events.clear()
        tab3 = chromium.open(server.url(
            f"index.html?demo&seed={SEED}&frames={FRAMES}&record=web.tsj"))
        web_recorded = chromium.wait_for_line(tab3, r"^vexolids: .*", seconds=600).group(0)
        assert games(web_recorded) == games(summary), (web_recorded, summary)
        done = chromium.wait_for_line(tab3, r"^record: (\S+) complete, (\d+) bytes", seconds=60)
        link = chromium.evaluate(tab3, """(function () {
            var a = document.querySelector('a.tessary-recording');
            return a ? [a.download, a.href.slice(0, 5), a.textContent] : null;
        })()""")
        assert link and link[0] == "web.tsj" and link[1] == "blob:", link
        web_journal = chromium.read_file(tab3, done.group(1))
        assert len(web_journal) == int(done.group(2)), (len(web_journal), done.group(0))
        with open(os.path.join(folder, "web.tsj"), "wb") as f:
            f.write(web_journal)
        # On the desktop with a sound device and without one: the browser's sound
        # set-up is the journal's, whatever the machine's.
        on_desktop = line(desktop(folder, "--replay", os.path.join(folder, "web.tsj")),
                          r"^replay: .*")
        assert re.fullmatch(r"replay: \d+ frames, matched", on_desktop), on_desktop
        no_device = line(desktop(folder, "--replay", os.path.join(folder, "web.tsj"),
                                 audio="nosuchdriver"), r"^replay: .*")
        assert no_device == on_desktop, (no_device, on_desktop)
        tab4 = chromium.open(server.url("index.html?replay=web.tsj"))
        in_browser = chromium.wait_for_line(tab4, r"^replay: .*", seconds=600).group(0)
        assert in_browser == on_desktop, (in_browser, on_desktop)
        print(f"browser journal ({len(web_journal)} bytes, offered as '{link[2]}'): "
              f"'{on_desktop}' on the desktop (with and without a sound device) and in the browser")

        # A journal that is not there is reported, not replayed.
        tab2 = chromium.open(server.url("index.html?replay=missing.tsj"))
        refused = chromium.wait_for_line(tab2, r"^replay: .*missing\.tsj.*", seconds=120)
        print(f"missing journal: '{refused.group(0)}'")
    finally:
        chromium.close()
        server.close()


if __name__ == "__main__":
    main()
