#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The game's page as a player meets it in headless Chromium: a normal load has the
game's icon and logs no error, warning or uncaught exception; the end of the
program (here the end of a frames= run) leaves "Vexolids has ended — click to play
again" over the canvas, and a click starts the game again; a browser without WebGL
gets a message in words instead of a black page, and so does a game whose WebGL
context the browser takes back while it plays (it plays on, nothing uncaught).

Usage: test_page.py BUILD_DIR WEB_BUILD_DIR"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

ENDED = "Vexolids has ended \u2014 click to play again"


def problems(chromium, session):
    """Errors and warnings on the console, and uncaught exceptions, of the page."""
    found = []
    for event in chromium.events:
        if event.get("sessionId") != session:
            continue
        method = event.get("method")
        if method == "Runtime.exceptionThrown":
            found.append("uncaught: " + str(event["params"]["exceptionDetails"])[:300])
        elif method == "Runtime.consoleAPICalled" and event["params"]["type"] in ("error",
                                                                                 "warning"):
            found.append(event["params"]["type"] + ": " + " ".join(
                str(a.get("value", "")) for a in event["params"]["args"])[:300])
    return found


def message(chromium, tab):
    return chromium.evaluate(
        tab, "(function () { var m = document.querySelector('.tessary-message');"
             " return m ? m.textContent : null; })()")


def wait_for(chromium, condition, seconds=60):
    for _ in range(int(seconds / 0.2)):
        if condition():
            return True
        chromium.pump(0.2)
    return condition()


def ended_and_restarted(server):
    chromium = browser.Browser()
    try:
        tab = chromium.open(server.url("index.html?frames=200"))
        chromium.wait_for_line(tab, r"^vexolids: 200 frames", seconds=120)
        assert wait_for(chromium, lambda: message(chromium, tab) == ENDED), message(chromium, tab)
        icon = chromium.evaluate(
            tab, "fetch(document.querySelector('link[rel=icon]').href)"
                 ".then(function (r) { return r.status + ' ' + r.headers.get('content-type'); })")
        assert icon is not None and icon.startswith("200 image/png"), icon
        assert problems(chromium, tab) == [], problems(chromium, tab)

        # A click on the message starts the game again.
        box = chromium.evaluate(
            tab, "(function () { var r = document.querySelector('.tessary-message')"
                 ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        chromium.click(tab, box[0], box[1])
        assert wait_for(chromium, lambda: sum(
            1 for line in chromium.console(tab) if line.startswith("vexolids: 200 frames")) >= 2,
            120), "the click did not start the game again"
        assert problems(chromium, tab) == [], problems(chromium, tab)
        return "ended with its message, icon served, a click played it again, console clean"
    finally:
        chromium.close()


def without_webgl(server):
    chromium = browser.Browser(extra_flags=("--disable-webgl", "--disable-webgl2"))
    try:
        tab = chromium.open(server.url("index.html"))
        assert wait_for(chromium, lambda: (message(chromium, tab) or "").startswith(
            "WebGL cannot start"), 60), message(chromium, tab)
        uncaught = [p for p in problems(chromium, tab) if p.startswith("uncaught")]
        assert uncaught == [], uncaught
        return "without WebGL: " + message(chromium, tab)
    finally:
        chromium.close()


def frames_done(chromium, tab):
    """Frames the program has finished; 0 until the page has set up its Module."""
    done = chromium.evaluate(tab, "typeof Module !== 'undefined' && Module.tessaryDisplay"
                                  " ? Module.tessaryDisplay.frames : 0")
    return done or 0


def context_lost(server):
    chromium = browser.Browser()
    try:
        tab = chromium.open(server.url("index.html"))
        assert wait_for(chromium, lambda: frames_done(chromium, tab) > 10), "the game did not run"
        # The browser takes back the context the frames are drawn with.
        chromium.evaluate(tab, "GL.currentContext.GLctx.getExtension('WEBGL_lose_context')"
                               ".loseContext(), 1")
        assert wait_for(chromium, lambda: (message(chromium, tab) or "").startswith(
            "The browser took WebGL away"), 60), message(chromium, tab)
        before = frames_done(chromium, tab)
        assert wait_for(chromium, lambda: frames_done(chromium, tab) > before + 10), \
            "the game stopped when its context was lost"
        uncaught = [p for p in problems(chromium, tab) if p.startswith("uncaught")]
        assert uncaught == [], uncaught
        return "context lost: " + message(chromium, tab)
    finally:
        chromium.close()


def main():
    web_build = sys.argv[2]
    server = browser.Server(web_build)
    try:
        print(ended_and_restarted(server))
        print(without_webgl(server))
        print(context_lost(server))
    finally:
        server.close()


if __name__ == "__main__":
    main()
