#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The game's web build in headless Chromium, against the desktop build:

- the self-playing demo for a seed and a number of frames ends with the same
  summary (games, scores) as on the desktop, and its last frame matches the
  desktop's screenshot of the same run;
- the best score it saved survives a reload of the page (IndexedDB);
- keys sent through the DevTools protocol start a game and move the ship, and
  the first click starts the sound ("click to play" until then);
- the game's frames stop in a tab opened hidden, run once it is shown, stop while
  another tab is in front and run again when it is back;
- every picture the page shows while the demo plays is a finished frame: the score
  line, which a frame draws last, is in each (a cleared or half-drawn frame on the
  canvas would lack it).

Chromium runs here without any audio device, so every case also shows that the
page works without one.

Tolerance for the last frame: both renderers place every sprite, star and glyph
on the same pixels; only text drawn with linear filtering at a scaled size may
sample a glyph's edge texels differently (SwiftShader against Mesa's llvmpipe),
which changes single edge pixels of the score line. At most 0.05 % of the
frame's pixels may differ, and only in the score line at the top.

Usage: test_game.py BUILD_DIR WEB_BUILD_DIR"""

import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from png_rgb import read_png_rgb  # noqa: E402

SEED, FRAMES = 1, 4000
SCORE_LINE_ROWS = range(0, 80)
# The demo keeps its best score in memory unless given a file: score-file=hiscore.bin
# is where a player's run reads it, in the IndexedDB-backed user data folder (the
# address names a file there by its name alone). A screenshot the address asks
# for goes to a folder of its own.
SCREENSHOT = "/home/web_user/.local/share/screenshots/last.png"


def summary_tail(line):
    """The games and scores of a summary line, without its timings."""
    found = re.search(r"^vexolids: (\d+) frames \(\d+ drawn\), .*; (\d+ games, .*)$", line)
    assert found, line
    return found.group(1), found.group(2)


def desktop_demo(build, folder):
    """The desktop game with a fresh Media folder of its own, so no best score of
    an earlier run is read."""
    shutil.copy2(os.path.join(build, "vexolids"), folder)
    shutil.copytree(os.path.join(build, "Media"), os.path.join(folder, "Media"),
                    ignore=shutil.ignore_patterns("hiscore.bin"))
    shot = os.path.join(folder, "last.png")
    env = dict(os.environ, TESSARY_NO_DRIVER_WARNING="1", SDL_AUDIODRIVER="dummy")
    out = browser.run_desktop(
        [os.path.join(folder, "vexolids"),
         "--demo", "--seed", str(SEED), "--frames", str(FRAMES), "--screenshot", shot],
        env, timeout=600, screen="1920x1080")
    out.check_returncode()
    line = next(l for l in out.stdout.splitlines() if l.startswith("vexolids:"))
    with open(shot, "rb") as f:
        return line, f.read()


def compare_frames(desktop_png, web_png):
    w1, h1, a = read_png_rgb(desktop_png)
    w2, h2, b = read_png_rgb(web_png)
    assert (w1, h1) == (w2, h2), ((w1, h1), (w2, h2))
    differing = 0
    for p in range(0, len(a), 3):
        if a[p:p + 3] == b[p:p + 3]:
            continue
        differing += 1
        y = p // 3 // w1
        assert y in SCORE_LINE_ROWS, f"pixel {p // 3 % w1},{y} differs outside the score line"
    drawn = sum(1 for p in range(0, len(a), 3) if a[p:p + 3] != b"\0\0\0")
    assert drawn > 5000, f"the desktop frame is nearly empty ({drawn} pixels drawn)"
    assert differing <= w1 * h1 * 0.0005, f"{differing} pixels differ"
    return differing, w1 * h1


def canvas_rgb(chromium, tab, top_fraction=1.0):
    """The canvas as the page shows it (the upper `top_fraction` of it), as RGB bytes
    and its width."""
    rect = chromium.evaluate(tab, """(function () {
        var c = document.getElementById('canvas');
        if (!c) return null;  // the page is not there yet
        var r = c.getBoundingClientRect();
        return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
    })()""")
    if not rect:
        return b"", 0
    left, top, width, height = rect
    height = max(1, int(height * top_fraction))
    shot = chromium.send("Page.captureScreenshot", {"format": "png"}, session=tab)
    return subprocess.run(
        ["convert", "png:-", "-crop", f"{width}x{height}+{left}+{top}", "+repage",
         "-depth", "8", "rgb:-"],
        input=base64.b64decode(shot["data"]), capture_output=True, check=True).stdout, width


def score_line_pixels(chromium, tab):
    """Pixels of the score line's blue-grey letters at the top of the shown canvas."""
    rgb, _ = canvas_rgb(chromium, tab, 0.09)
    return sum(1 for p in range(0, len(rgb), 3)
               if rgb[p + 2] > 130 and rgb[p + 2] > rgb[p] + 40 and rgb[p + 1] > rgb[p])


def ship_x(chromium, tab):
    """The mean column of the ship's cyan pixels in the bottom band of the canvas as
    the page shows it, or -1 when none are there."""
    rect = chromium.evaluate(tab, """(function () {
        var r = document.getElementById('canvas').getBoundingClientRect();
        return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
    })()""")
    left, top, width, height = rect
    band_top = top + int(height * 0.85)
    band_height = top + height - band_top
    shot = chromium.send("Page.captureScreenshot", {"format": "png"}, session=tab)
    rgb = subprocess.run(
        ["convert", "png:-", "-crop", f"{width}x{band_height}+{left}+{band_top}", "+repage",
         "-depth", "8", "rgb:-"],
        input=base64.b64decode(shot["data"]), capture_output=True, check=True).stdout
    total = count = 0
    for p in range(0, len(rgb), 3):
        r, g, b = rgb[p], rgb[p + 1], rgb[p + 2]
        # The ship's cyan; stars are grey and the enemies purple.
        if r < 110 and g > 150 and b > 190:
            total += p // 3 % width
            count += 1
    return total / count if count > 5 else -1


def main():
    build, web_build = sys.argv[1], sys.argv[2]
    browser.require_pages(web_build, "index.html")
    folder = tempfile.mkdtemp(prefix="tessary-web-game-")
    server = browser.Server(web_build)
    chromium = browser.Browser()
    try:
        desktop_line, desktop_png = desktop_demo(build, folder)

        # The demo, as the desktop ran it.
        tab = chromium.open(server.url(
            f"index.html?demo&seed={SEED}&frames={FRAMES}&screenshot=last.png"
            f"&score-file=hiscore.bin"))
        web_line = chromium.wait_for_line(tab, r"^vexolids: .*", seconds=600).group(0)
        assert summary_tail(web_line) == summary_tail(desktop_line), (web_line, desktop_line)
        games = summary_tail(web_line)[1]
        best = int(re.search(r"high score (\d+)", web_line).group(1))
        assert best > 0, f"the demo scored nothing to keep: {web_line}"
        # The screenshot is saved as the program ends, after the summary.
        assert chromium.wait_until(lambda: chromium.evaluate(
            tab, f"FS.analyzePath({SCREENSHOT!r}).exists")), "no screenshot saved"
        differing, total = compare_frames(desktop_png, chromium.read_file(tab, SCREENSHOT))
        print(f"demo summary equal ({games}); last frames: {differing} of {total} pixels differ")

        # The best score, read back after a reload of the page.
        chromium.events.clear()
        chromium.send("Page.navigate", {"url": server.url("index.html?frames=30")}, session=tab)
        line = chromium.wait_for_line(tab, r"^vexolids: .*", seconds=120).group(0)
        assert f"high score {best}" in line, f"best score {best} not kept: {line}"
        print(f"best score {best} read back after a reload")

        # Pictures taken at uneven moments while the demo plays: each a finished frame.
        tab2 = chromium.open(server.url(f"index.html?demo&seed={SEED}&frames=100000"))
        chromium.wait_until(lambda: score_line_pixels(chromium, tab2) >= 100)
        counts = []
        for i in range(24):
            chromium.pump(0.05 + 0.037 * (i % 5))
            counts.append(score_line_pixels(chromium, tab2))
        assert min(counts) >= 100, f"pictures without the score line: {counts}"
        chromium.send("Target.closeTarget", {"targetId": chromium.last_target})
        print(f"{len(counts)} pictures during the demo, each with its score line "
              f"({min(counts)}-{max(counts)} pixels of it)")

        # A hidden tab pauses the game: its frames stop while the tab is hidden.
        def frames(tab):
            return chromium.evaluate(tab, "Module.tessaryDisplay ? Module.tessaryDisplay.frames : 0")

        # How often the game's log says it paused for want of the focus, which a
        # hidden tab lacks.
        def pauses(tab):
            return chromium.evaluate(tab, """(function () {
                try {
                    return FS.readFile('/tmp/ErrorLog.txt', {encoding: 'utf8'})
                        .split('pause loop in showscreen/hibernate').length - 1;
                } catch (e) { return 0; }
            })()""") or 0

        # The animation frames the other tab has drawn: the browser's own clock for
        # as long as that tab is in front.
        def front_frames(tab):
            return chromium.evaluate(tab, """(function () {
                if (window.counted === undefined) {
                    window.counted = 0;
                    (function count() { window.counted++; requestAnimationFrame(count); })();
                }
                return window.counted;
            })()""")

        # Running: more than 30 frames come, however long a loaded machine takes for
        # them. Stopped: once the game has said it paused, none come while the tab in
        # front draws 90 animation frames (about 1.5 s; a loaded machine only makes
        # that longer).
        def advance(tab, running, paused_before):
            if not running:
                assert chromium.wait_until(lambda: pauses(tab) > paused_before), "the game did not pause"
                before, start = frames(tab), front_frames(other_tab)
                assert chromium.wait_until(lambda: front_frames(other_tab) - start >= 90), \
                    "the tab in front drew no animation frames"
                return frames(tab) - before
            before = frames(tab)
            chromium.wait_until(lambda: frames(tab) - before > 30)
            return frames(tab) - before

        other_tab = chromium.open("about:blank")
        other = chromium.last_target
        chromium.send("Target.activateTarget", {"targetId": other})
        hidden = chromium.open(server.url("index.html"), background=True)
        game_target = chromium.last_target
        steps = [("opened hidden", advance(hidden, False, 0))]
        for what, target in (("shown", game_target), ("behind another tab", other),
                             ("in front again", game_target)):
            paused = pauses(hidden)
            chromium.send("Target.activateTarget", {"targetId": target})
            steps.append((what, advance(hidden, target == game_target, paused)))
        ran = [moved > 30 for _, moved in steps]
        stopped = [moved == 0 for _, moved in steps]
        assert stopped[0] and ran[1] and stopped[2] and ran[3], steps
        for target in (other, game_target):
            chromium.send("Target.closeTarget", {"targetId": target})
        print("game frames (running: until past 30; stopped: while the tab in front drew 90): " + ", ".join(f"{what} {moved}" for what, moved in steps))

        # Keys start a game and move the ship; a click starts the sound.
        tab3 = chromium.open(server.url("index.html"))
        chromium.wait_until(lambda: chromium.evaluate(tab3, "!!Module.tessaryAudioContext"))
        assert chromium.evaluate(tab3, "!document.getElementById('click-to-play').hidden")
        state = chromium.evaluate(tab3, "Module.tessaryAudioContext.state")
        assert state == "suspended", state
        chromium.click(tab3, 50, 50)
        chromium.wait_until(
            lambda: chromium.evaluate(tab3, "Module.tessaryAudioContext.state") == "running")
        state = chromium.evaluate(tab3, "Module.tessaryAudioContext.state")
        assert state == "running", f"the click did not start the sound ({state})"
        assert chromium.evaluate(tab3, "document.getElementById('click-to-play').hidden")
        # S is held until the game has started: its ship is on the screen.
        chromium.key(tab3, "KeyS", "s", 83, seen=lambda: ship_x(chromium, tab3) >= 0)
        before = ship_x(chromium, tab3)
        assert before >= 0, "no ship on screen after S"
        # Left is held until the ship shows left of where it was: a ship lost to an enemy
        # on the way is off the screen for a while, and comes back to go on moving left.
        moved = []

        def moved_left():
            moved.append(ship_x(chromium, tab3))
            return 0 <= moved[-1] < before - 20

        chromium.key(tab3, "ArrowLeft", "ArrowLeft", 37, seen=moved_left)
        after = moved[-1]
        assert 0 <= after < before - 20, f"the ship did not move left: {before} -> {after}"
        print(f"S started a game; the left key moved the ship from x {before:.0f} to {after:.0f}")
    finally:
        chromium.close()
        server.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
