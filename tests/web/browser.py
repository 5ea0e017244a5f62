# SPDX-License-Identifier: Zlib
"""Headless Chromium driven through the DevTools protocol, for the browser tests:
a local HTTP server for a build folder, pages opened in fresh tabs, their console
lines collected, keys and clicks sent as a user's."""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import websocket  # Debian's python3-websocket

# WebGL through ANGLE on SwiftShader. This Chromium's GPU process accepts no other GL
# here: asked for plain "--use-gl=swiftshader" it fails to start, several times over
# before it falls back, and a WebGL context a page makes meanwhile is lost.
CHROMIUM_FLAGS = [
    "--headless=new", "--use-gl=angle", "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--no-default-browser-check", "--mute-audio",
    "--autoplay-policy=document-user-activation-required",
]
# Chromium's sandbox refuses to start as root; anyone else keeps it.
if os.geteuid() == 0:
    CHROMIUM_FLAGS.append("--no-sandbox")


def require_pages(folder, *pages):
    """Ends the test at once, with one line, when the web build lacks a page it loads."""
    missing = [page for page in pages if not os.path.isfile(os.path.join(folder, page))]
    if missing:
        print(f"no web build: {os.path.join(folder, missing[0])} is missing "
              "(scripts/build-web makes it)", file=sys.stderr)
        sys.exit(1)


def run_desktop(argv, env, timeout, screen=None):
    """Runs a desktop build's program to its end on the headless backend (SDL's
    offscreen driver, asked for by name), with a desktop of `screen` ("WxH") when
    given, else the driver's own."""
    env = dict(env)
    env["SDL_VIDEODRIVER"] = "offscreen"
    env.pop("DISPLAY", None)
    env.pop("TESSARY_HEADLESS_DESKTOP", None)
    if screen is not None:
        env["TESSARY_HEADLESS_DESKTOP"] = screen
    return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Server:
    """Serves a folder on 127.0.0.1 at a free port."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="tessary-chromium-")
        chromium = shutil.which("chromium") or "chromium"
        self.process = subprocess.Popen(
            [chromium, *CHROMIUM_FLAGS, *extra_flags, f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        address = None
        deadline = time.time() + 60
        while time.time() < deadline and address is None:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                break
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                address = found.group(1)
        if address is None:
            self.close()
            raise RuntimeError("chromium did not start its DevTools endpoint")
        threading.Thread(target=self._drain, daemon=True).start()
        self.ws = websocket.create_connection(address, timeout=60)
        self.next_id = 0
        self.events = []

    def _drain(self):
        for _ in self.process.stderr:
            pass

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def pump(self, seconds):
        """Collects events for up to `seconds`."""
        self.ws.settimeout(0.05)
        deadline = time.time() + seconds
        try:
            while time.time() < deadline:
                try:
                    self.events.append(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(60)

    def open(self, url, background=False):
        """A new tab on url; returns its session id."""
        target = self.send("Target.createTarget",
                           {"url": "about:blank", "background": background})["targetId"]
        self.last_target = target
        session = self.send("Target.attachToTarget",
                            {"targetId": target, "flatten": True})["sessionId"]
        self.send("Runtime.enable", session=session)
        self.send("Page.enable", session=session)
        self.send("Page.navigate", {"url": url}, session=session)
        return session

    def console(self, session):
        """The console lines of the page so far, in order."""
        lines = []
        for event in self.events:
            if event.get("sessionId") != session:
                continue
            if event.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", "")) for a in event["params"]["args"]))
        return lines

    def wait_for_line(self, session, pattern, seconds=60):
        deadline = time.time() + seconds
        while time.time() < deadline:
            for line in self.console(session):
                found = re.search(pattern, line)
                if found:
                    return found
            self.pump(0.2)
        got = [line[:200] for line in self.console(session)]
        raise AssertionError(f"no console line matching {pattern!r}; got {got}")

    def evaluate(self, session, expression):
        result = self.send("Runtime.evaluate",
                           {"expression": expression, "returnByValue": True,
                            "awaitPromise": True}, session=session)
        return result.get("result", {}).get("value")

    def read_file(self, session, path):
        """The bytes of a file in the page's file system."""
        data = self.evaluate(session, f"""(function () {{
            var d = FS.readFile({path!r}), s = '';
            for (var i = 0; i < d.length; i++) s += String.fromCharCode(d[i]);
            return btoa(s);
        }})()""")
        return base64.b64decode(data)

    def wait_until(self, condition, seconds=60):
        """Collects events until condition() holds; whether it did. The limit only
        stops a hang."""
        deadline = time.time() + seconds
        while not condition():
            if time.time() >= deadline:
                return condition()
            self.pump(0.1)
        return True

    def key_event(self, session, kind, code, key, key_code):
        """A key going down ("rawKeyDown") or up ("keyUp"), as a user's (a trusted event)."""
        self.send("Input.dispatchKeyEvent",
                  {"type": kind, "code": code, "key": key,
                   "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code},
                  session=session)

    def key(self, session, code, key, key_code, seen):
        """A key pressed and held until seen() says the program saw it, then released:
        programs sample key states once a frame, and a press shorter than a frame, or
        than a busy machine's frame, can fall between two samples."""
        self.key_event(session, "rawKeyDown", code, key, key_code)
        try:
            if not self.wait_until(seen):
                raise AssertionError(f"no sign that the program saw {code} held down")
        finally:
            self.key_event(session, "keyUp", code, key, key_code)

    def close_tab(self, target):
        """Closes a tab and waits until the browser has let it go (its page has run
        its leaving handlers)."""
        self.send("Target.closeTarget", {"targetId": target})
        gone = self.wait_until(lambda: all(
            t["targetId"] != target for t in self.send("Target.getTargets")["targetInfos"]))
        assert gone, "the tab did not close"

    def has_line(self, session, pattern):
        return any(re.search(pattern, line) for line in self.console(session))

    def click(self, session, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1},
                      session=session)

    def close(self):
        try:
            if getattr(self, "ws", None):
                self.ws.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
            shutil.rmtree(self.profile, ignore_errors=True)
