#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The examples' web builds in headless Chromium, against their desktop builds:
glide, run for a number of frames through its page's address (?frames=N&
screenshot=NAME, the desktop's --frames N --screenshot FILE), prints the same
final line as on the desktop, and its last frame equals the desktop's
screenshot pixel for pixel (the sprite and the built-in font are drawn unscaled
with nearest filtering, where both renderers hit the same pixels).

Usage: test_examples.py BUILD_DIR WEB_BUILD_DIR"""

import base64
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from png_rgb import read_png_rgb  # noqa: E402

FRAMES = 90


def desktop_run(build, folder):
    shot = os.path.join(folder, "glide.png")
    env = dict(os.environ, TESSARY_NO_DRIVER_WARNING="1", SDL_AUDIODRIVER="dummy")
    out = browser.run_desktop(
        [os.path.join(build, "examples", "glide", "glide"),
         "--frames", str(FRAMES), "--screenshot", shot], env, timeout=300)
    out.check_returncode()
    line = next(l for l in out.stdout.splitlines() if l.startswith("glide:"))
    with open(shot, "rb") as f:
        return line, f.read()


def overlay_states(chromium, server, running=False):
    """Opens the sound example's page; once its audio is open, the overlay is shown
    exactly while the audio context is not running."""
    tab = chromium.open(server.url("examples/sound_music/index.html"))
    state = None
    for _ in range(100):
        chromium.pump(0.2)
        state = chromium.evaluate(tab, "Module.tessaryAudioContext ? "
                                       "Module.tessaryAudioContext.state : null")
        if state is not None and (state == "running") == running:
            break
    # The overlay follows the audio context's state change.
    chromium.wait_until(lambda: chromium.evaluate(
        tab, "document.getElementById('click-to-play').hidden") == running)
    hidden = chromium.evaluate(tab, "document.getElementById('click-to-play').hidden")
    assert state == ("running" if running else "suspended"), state
    assert hidden == running, f"'click to play' hidden: {hidden} with the audio {state}"
    chromium.send("Target.closeTarget", {"targetId": chromium.last_target})
    return f"audio {state}, 'click to play' {'hidden' if hidden else 'shown'}"


def main():
    build, web_build = sys.argv[1], sys.argv[2]
    browser.require_pages(web_build, "examples/glide/index.html")
    folder = tempfile.mkdtemp(prefix="tessary-web-examples-")
    server = browser.Server(web_build)
    chromium = browser.Browser()
    try:
        desktop_line, desktop_png = desktop_run(build, folder)
        tab = chromium.open(server.url(
            f"examples/glide/index.html?frames={FRAMES}&screenshot=glide.png"))
        web_line = chromium.wait_for_line(tab, r"^glide: .*", seconds=300).group(0)
        assert web_line == desktop_line, (web_line, desktop_line)
        data = chromium.evaluate(tab, """(function () {
            var d = FS.readFile('/home/web_user/.local/share/screenshots/glide.png'), s = '';
            for (var i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
            return btoa(s);
        })()""")
        w1, h1, a = read_png_rgb(desktop_png)
        w2, h2, b = read_png_rgb(base64.b64decode(data))
        assert (w1, h1) == (w2, h2) == (640, 480), ((w1, h1), (w2, h2))
        background = bytes([0x30, 0x20, 0x10])  # 0x102030 is 0xBBGGRR
        drawn = sum(1 for p in range(0, len(a), 3) if a[p:p + 3] != background)
        assert drawn > 1000, f"the desktop frame is nearly empty ({drawn} pixels drawn)"
        differing = sum(1 for p in range(0, len(a), 3) if a[p:p + 3] != b[p:p + 3])
        assert differing == 0, f"{differing} pixels of glide's last frame differ"
        print(f"glide: '{web_line}' on both; last frames equal ({drawn} pixels drawn)")

        # The sound example's page says "click to play" while the browser holds the
        # sound back, and not once it runs (here: a browser that allows sound at once).
        print(f"sound_music: {overlay_states(chromium, server)} with sound held back")
        allowing = browser.Browser(["--autoplay-policy=no-user-gesture-required"])
        try:
            print(f"sound_music: {overlay_states(allowing, server, running=True)} "
                  "with sound allowed")
        finally:
            allowing.close()
    finally:
        chromium.close()
        server.close()


if __name__ == "__main__":
    main()
