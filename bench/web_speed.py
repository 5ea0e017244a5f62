#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The game's speed in headless Chromium: game frames a second on the title screen and
in the self-playing demo (the game's own summary line: frames a second, median and
99th-percentile frame time), the pictures the page handed to its canvas a second and
what one handover cost, with the machine's load average beside each run.

With --profile, a few seconds of the title screen are traced through the DevTools
protocol and the page's main thread is broken down: the time spent reading the
canvas back for the browser's compositing (GLES2::ReadPixels, waiting for the GPU
process included), the browser's own frame updates, and everything else (the
program's frames, its sleeps' wake-ups).

Usage: bench/web_speed.py [WEB_BUILD_DIR] [FRAMES] [--profile]"""

import collections
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402


def load():
    return "load average " + " ".join(f"{x:.2f}" for x in os.getloadavg())


def run(chromium, server, label, query, frames):
    tab = chromium.open(server.url(f"index.html?{query}frames={frames}"))
    line = chromium.wait_for_line(tab, r"^vexolids: .*", seconds=600).group(0)
    display = chromium.evaluate(
        tab, "Module.tessaryDisplay ? [Module.tessaryDisplay.pictures, Module.tessaryDisplay.cost]"
             " : [0, 0]")
    chromium.send("Target.closeTarget", {"targetId": chromium.last_target})
    found = re.search(r"([\d.]+) fps, frame time median ([\d.]+) ms, 99th percentile ([\d.]+) ms",
                      line)
    fps, median, p99 = (float(x) for x in found.groups())
    seconds = frames / fps
    print(f"{label:13} {fps:6.1f} game frames/s (median {median:.1f} ms, 99th percentile "
          f"{p99:.1f} ms); {display[0] / seconds:5.1f} pictures/s, handover {display[1]:.1f} ms; "
          f"{load()}")


def profile(chromium, server, seconds=3.0):
    tab = chromium.open(server.url("index.html?frames=1000000"))
    chromium.pump(3.0)
    chromium.send("Tracing.start", {
        "categories": "toplevel,devtools.timeline,v8.execute,blink,cc,gpu",
        "transferMode": "ReportEvents"})
    chromium.pump(seconds)
    chromium.send("Tracing.end")
    events, done, deadline = [], False, time.time() + 120
    while not done and time.time() < deadline:
        chromium.pump(0.5)
        for event in chromium.events:
            if event.get("method") == "Tracing.dataCollected":
                events.extend(event["params"]["value"])
            elif event.get("method") == "Tracing.tracingComplete":
                done = True
        chromium.events = [e for e in chromium.events
                           if e.get("method") != "Tracing.dataCollected"]
    chromium.send("Target.closeTarget", {"targetId": chromium.last_target})
    # The page's main thread: the one that reads the WebGL canvas back.
    threads = collections.Counter((e["pid"], e["tid"]) for e in events
                                  if e.get("name") == "CommandBufferHelper::Finish")
    if not threads:
        print("profile: no read-backs traced")
        return
    main = threads.most_common(1)[0][0]
    spans = collections.defaultdict(float)
    counts = collections.Counter()
    for e in events:
        if (e.get("pid"), e.get("tid")) != main or e.get("ph") != "X":
            continue
        spans[e["name"]] += e.get("dur", 0) / 1000.0
        counts[e["name"]] += 1
    tasks = spans["ThreadControllerImpl::RunTask"]
    readback = spans["GLES2::ReadPixels"]
    frames = spans["ProxyMain::BeginMainFrame"]
    window = seconds * 1000.0
    print(f"profile of {seconds:.0f} s of the title screen, the page's main thread ({load()}):")
    print(f"  busy          {tasks:7.0f} ms ({100 * tasks / window:4.1f} %)")
    print(f"  read-backs    {readback:7.0f} ms in {counts['GLES2::ReadPixels']} "
          f"({readback / max(1, counts['GLES2::ReadPixels']):.1f} ms each)")
    print(f"  browser frame updates {frames:7.0f} ms in {counts['ProxyMain::BeginMainFrame']}")
    print(f"  the rest      {tasks - readback - max(0.0, frames - readback):7.0f} ms")


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    folder = args[0] if args else "build-web"
    frames = int(args[1]) if len(args) > 1 else 1800
    server = browser.Server(folder)
    chromium = browser.Browser()
    try:
        print(f"headless Chromium, {os.cpu_count()} cores; the desktop's cap is 180 frames/s")
        run(chromium, server, "title screen", "", frames)
        run(chromium, server, "demo, seed 1", "demo&seed=1&", frames)
        if "--profile" in sys.argv:
            profile(chromium, server)
    finally:
        chromium.close()
        server.close()


if __name__ == "__main__":
    main()
