#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The web build's download and start: each file's size and its gzip-compressed size,
and the time from the start of the page's load to the game's first title frame in
headless Chromium (median of a few loads, each in a fresh tab).

Usage: bench/web_start.py [WEB_BUILD_DIR] [LOADS]"""

import gzip
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

FILES = ["index.html", "tessary-pre.js", "vexolids.js", "vexolids.wasm", "vexolids.data"]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    raw_total = packed_total = 0
    for name in FILES:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        raw_total += len(data)
        packed_total += packed
        print(f"{name:16} {len(data):>9} bytes, {packed:>9} gzip-compressed")
    print(f"{'total':16} {raw_total:>9} bytes, {packed_total:>9} gzip-compressed "
          f"({packed_total / 1e6:.2f} MB)")

    server = browser.Server(folder)
    chromium = browser.Browser()
    try:
        times = []
        for _ in range(loads):
            tab = chromium.open(server.url("index.html?frames=1"))
            chromium.wait_for_line(tab, r"^vexolids: 1 frames", seconds=120)
            # The summary is printed right after the first frame is presented; the
            # console's timestamp against the page's time origin.
            event = next(e for e in reversed(chromium.events)
                         if e.get("sessionId") == tab
                         and e.get("method") == "Runtime.consoleAPICalled")
            origin = chromium.evaluate(tab, "performance.timeOrigin")
            times.append(event["params"]["timestamp"] - origin)
        print(f"page load to first title frame: median {statistics.median(times):.0f} ms "
              f"(loads: {', '.join(f'{t:.0f}' for t in times)} ms)")
    finally:
        chromium.close()
        server.close()


if __name__ == "__main__":
    main()
