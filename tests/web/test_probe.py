#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The platform probe in headless Chromium against its desktop build: the frame
drawn through WebGL (SwiftShader) matches the one drawn through an OpenGL ES 2.0
context on the desktop (Mesa), a key sent through the DevTools protocol arrives
with its scan code, the paced loop runs (sleeping yields to the page), and a tab opened hidden
reports no focus until it is shown, so the runtime's auto-pause holds the game;
the game's PNGs decoded by the browser equal libpng's decoding, pixel for pixel.

Tolerance: the two rasterisers cover the same pixels and sample the same texels,
but round blended results differently, so a blended channel may be one step
apart; pixels drawn without blending, and the clear colour, must be identical.

Usage: test_probe.py BUILD_DIR WEB_BUILD_DIR"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


def desktop_lines(build):
    env = dict(os.environ, TESSARY_RENDERER="gles2", TESSARY_NO_DRIVER_WARNING="1")
    out = browser.run_desktop([os.path.join(build, "web_probe"), "--frames", "2"], env,
                              timeout=120)
    out.check_returncode()
    return out.stdout.splitlines()


WIDTH, HEIGHT = 320, 200
# The probe's opaque bars before any blended rectangle overlaps them (rows from the top).
UNBLENDED_ROWS = range(4, 20)


def compare_frames(desktop, web):
    assert len(desktop) == len(web) == WIDTH * HEIGHT * 3, (len(desktop), len(web))
    clear = bytes([32, 64, 128])
    apart = 0
    for i in range(len(desktop)):
        if desktop[i] == web[i]:
            continue
        apart += 1
        x = i // 3 % WIDTH
        y = HEIGHT - 1 - i // 3 // WIDTH
        assert abs(desktop[i] - web[i]) <= 1, f"pixel {x},{y}: {desktop[i]} against {web[i]}"
        assert y not in UNBLENDED_ROWS, f"unblended pixel {x},{y} differs"
        assert desktop[i // 3 * 3:i // 3 * 3 + 3] != clear, f"clear colour differs at {x},{y}"
    drawn = sum(1 for p in range(0, len(desktop), 3) if desktop[p:p + 3] != clear)
    assert drawn > 20000, drawn
    print(f"frames match: {apart} of {len(desktop)} channel values one step apart, none more")


def main():
    build, web_build = sys.argv[1], sys.argv[2]
    browser.require_pages(web_build, "probe.html")
    desktop = desktop_lines(build)
    assert "probe renderer gles2" in desktop, desktop
    desktop_frame = next(l for l in desktop if l.startswith("probe frame"))

    server = browser.Server(web_build)
    chromium = browser.Browser()
    try:
        tab = chromium.open(server.url("probe.html?frames=0"))
        chromium.wait_for_line(tab, r"^probe renderer gles2$")
        web_frame = chromium.wait_for_line(tab, r"^probe frame \w+$").group(0)
        compare_frames(bytes.fromhex(desktop_frame.split()[2]), bytes.fromhex(web_frame.split()[2]))
        # The cursor key the game steers with, by its physical name.
        chromium.key(tab, "ArrowUp", "ArrowUp", 38,
                     seen=lambda: chromium.has_line(tab, r"^probe key 0xC8$"))
        chromium.key(tab, "KeyS", "s", 83, seen=lambda: chromium.has_line(tab, r"^probe key 0x1F$"))
        # The loop is heard from while it runs, then Escape ends it.
        chromium.wait_for_line(tab, r"^probe loop at frame 20$")
        chromium.key(tab, "Escape", "Escape", 27,
                     seen=lambda: chromium.has_line(tab, r"^probe loop \d+ frames"))
        loop = chromium.wait_for_line(tab, r"^probe loop (\d+) frames in ([\d.]+) s$")
        frames, seconds = int(loop.group(1)), float(loop.group(2))
        assert frames > 20, loop.group(0)
        print(f"keys arrived; loop ran {frames} frames in {seconds:.3f} s "
              f"({frames / seconds:.0f} per second)")

        # A tab opened hidden has no focus (the runtime pauses), until it is shown.
        hidden = chromium.open(server.url("probe.html?frames=0"), background=True)
        chromium.wait_for_line(hidden, r"^probe focus no$")
        chromium.send("Target.activateTarget", {"targetId": chromium.last_target})
        chromium.wait_for_line(hidden, r"^probe focus gained$")
        print("a hidden tab has no focus until it is shown")

        # The game's PNGs decoded by the browser give libpng's pixels exactly.
        want = subprocess.run([os.path.join(build, "web_image_probe"), os.path.join(build, "Media")],
                              capture_output=True, text=True, timeout=60, check=True)
        want = [l for l in want.stdout.splitlines() if l.startswith("image ")]
        images = chromium.open(server.url("probe.html?program=image_probe&arg=/assets/Media"))
        chromium.wait_for_line(images, r"^images done$")
        got = [l for l in chromium.console(images) if l.startswith("image ")]
        assert len(want) >= 7 and got == want, f"browser {got}, desktop {want}"
        print(f"{len(got)} PNGs decode to the same pixels as libpng's")
    finally:
        chromium.close()
        server.close()


if __name__ == "__main__":
    main()
