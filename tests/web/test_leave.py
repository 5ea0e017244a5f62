#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""A new best score kept however the player leaves the game's tab in the middle of
a game, as the desktop keeps it however its window is left: the self-playing demo
with a score file, seeded to have scored by its 600th frame and to play its first
game until well after its 2400th, is left between the two, when no game over has
saved anything yet:

- hidden behind another tab: the score file is there while the tab stays hidden;
- reloaded: the reloaded page has the score file, and a run after it reads its
  best score;
- closed: a new tab's run reads the best score.

Usage: test_leave.py BUILD_DIR WEB_BUILD_DIR"""

import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

# A score file the address names is in the game's own folder of the saved files.
SCORES = "/home/web_user/.local/share/vexolids"
SEED = 3
SCORED_BY, FIRST_GAME_UNTIL = 600, 2400
SAVING = "the page may end the program during a game with a new best score of "


def wait_for(chromium, condition, seconds=120):
    for _ in range(int(seconds / 0.2)):
        value = condition()
        if value:
            return value
        chromium.pump(0.2)
    return condition()


def frames(chromium, tab):
    return chromium.evaluate(
        tab, "typeof Module !== 'undefined' && Module.tessaryDisplay ?"
             " Module.tessaryDisplay.frames : 0") or 0


def stored_score(chromium, tab, name):
    """The best score in the page's score file `name`; None while there is none."""
    path = SCORES + "/" + name
    there = chromium.evaluate(
        tab, f"typeof FS !== 'undefined' && FS.analyzePath({path!r}).exists")
    if not there:
        return None
    data = chromium.read_file(tab, path)
    return struct.unpack("<h", data[:2])[0] if len(data) >= 2 else None


def demo_in_its_first_game(chromium, server, name):
    """A tab playing the demo with score file `name`, once it has scored and no game
    over has saved its score."""
    tab = chromium.open(server.url(f"index.html?demo&seed={SEED}&score-file={name}"))
    target = chromium.last_target
    played = wait_for(chromium, lambda: frames(chromium, tab) >= SCORED_BY)
    assert played, f"the demo did not reach frame {SCORED_BY}"
    assert stored_score(chromium, tab, name) is None, "saved before the tab was left"
    at = frames(chromium, tab)
    assert at < FIRST_GAME_UNTIL, f"frame {at} is past the first game"
    return tab, target, at


def best_score_read_back(chromium, server, tab, name):
    """The high score a short run in `tab` reads from score file `name`."""
    chromium.events.clear()
    chromium.send("Page.navigate", {"url": server.url(f"index.html?frames=30&score-file={name}")},
                  session=tab)
    line = chromium.wait_for_line(tab, r"^vexolids: .*", seconds=120).group(0)
    return int(re.search(r"high score (-?\d+)", line).group(1))


def hidden(chromium, server):
    tab, target, at = demo_in_its_first_game(chromium, server, "hidden.bin")
    chromium.open("about:blank")
    other = chromium.last_target
    chromium.send("Target.activateTarget", {"targetId": other})
    best = wait_for(chromium, lambda: stored_score(chromium, tab, "hidden.bin"), seconds=60)
    assert best and best > 0, f"nothing saved while hidden (best {best})"
    log = chromium.read_file(tab, "/tmp/ErrorLog.txt").decode("latin-1")
    assert SAVING + str(best) in log, log[-2000:]
    assert chromium.evaluate(tab, "document.hidden"), "the tab was not hidden"
    for t in (other, target):
        chromium.send("Target.closeTarget", {"targetId": t})
    return f"hidden at frame {at}: best score {best} saved while the tab is hidden"


def reloaded(chromium, server):
    tab, target, at = demo_in_its_first_game(chromium, server, "reload.bin")
    chromium.send("Page.reload", {}, session=tab)
    # Read as soon as the reloaded demo runs, long before its own first game over.
    assert wait_for(chromium, lambda: 0 < frames(chromium, tab) < at), "no reloaded demo"
    best = stored_score(chromium, tab, "reload.bin")
    now = frames(chromium, tab)
    assert now < FIRST_GAME_UNTIL, f"read at the reloaded demo's frame {now}"
    assert best and best > 0, f"no best score after the reload (best {best})"
    read = best_score_read_back(chromium, server, tab, "reload.bin")
    assert read == best, f"the reloaded page has {best}, a run after it read {read}"
    chromium.send("Target.closeTarget", {"targetId": target})
    return f"reloaded at frame {at}: best score {best} kept and read back"


def closed(chromium, server):
    tab, target, at = demo_in_its_first_game(chromium, server, "closed.bin")
    chromium.close_tab(target)
    after = chromium.open("about:blank")
    read = best_score_read_back(chromium, server, after, "closed.bin")
    assert read > 0, f"no best score after the tab was closed (read {read})"
    chromium.send("Target.closeTarget", {"targetId": chromium.last_target})
    return f"closed at frame {at}: best score {read} read by a new tab"


def main():
    web_build = sys.argv[2]
    server = browser.Server(web_build)
    chromium = browser.Browser()
    try:
        for case in (hidden, reloaded, closed):
            print(case(chromium, server))
    finally:
        chromium.close()
        server.close()


if __name__ == "__main__":
    main()
