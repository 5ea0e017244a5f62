#!/usr/bin/python3
# SPDX-License-Identifier: Zlib
"""The web kit as README's "Your game on the web" gives it: its first command,
run in a copy of this tree, installs the runtime built for the browser into a
home folder of the test's own; the glide example, copied out of the tree and
left as it is, builds for the browser against that kit with README's next
commands; its page draws the sprite in headless Chromium and prints the same
final line as the desktop build; and a session recorded on the page
(?record=NAME, through the runtime alone) replays "matched" on the desktop.

Usage: test_kit.py BUILD_DIR WEB_BUILD_DIR SOURCE_DIR"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from png_rgb import read_png_rgb  # noqa: E402

FRAMES = 60


def readme_blocks(source, heading, kind):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        text = f.read()
    at = text.index(f"\n## {heading}\n")
    end = text.find("\n## ", at + 4)
    section = text[at:end if end >= 0 else len(text)]
    return re.findall(rf"\n```{kind}\n(.*?\n)```\n", section, re.S)


def run_block(folder, home, block):
    env = dict(os.environ, HOME=home)
    out = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", block], cwd=folder, env=env,
                         capture_output=True, text=True, timeout=900)
    assert out.returncode == 0, (block, out.stdout[-4000:], out.stderr[-4000:])


def desktop_glide(build, folder, *arguments, env_extra=None):
    env = dict(os.environ, TESSARY_NO_DRIVER_WARNING="1", SDL_AUDIODRIVER="dummy",
               TMPDIR=folder, **(env_extra or {}))
    out = browser.run_desktop([os.path.join(build, "examples", "glide", "glide"), *arguments],
                              env, timeout=300)
    assert out.returncode == 0, (arguments, out.stdout, out.stderr)
    return out.stdout + out.stderr


def main():
    build, source = sys.argv[1], sys.argv[3]
    temp = tempfile.mkdtemp(prefix="tessary-web-kit-")
    home = os.path.join(temp, "home")
    os.mkdir(home)
    blocks = readme_blocks(source, "Your game on the web", "sh")
    assert len(blocks) >= 2, blocks
    assert "--install" in blocks[0] and "emcmake" in blocks[1], blocks

    # The kit, from a copy of the tree as a fresh clone has it.
    tree = os.path.join(temp, "tessary")
    shutil.copytree(source, tree, symlinks=True,
                    ignore=lambda d, names: [n for n in names if d == source and
                                             (n.startswith("build") or n.startswith("."))])
    run_block(tree, home, blocks[0])
    shutil.rmtree(tree)

    # A game of one's own: the example copied out, built with README's commands.
    game = os.path.join(temp, "glide")
    shutil.copytree(os.path.join(source, "examples", "glide"), game)
    run_block(game, home, blocks[1])
    site = os.path.join(game, "build-web")
    for name in ["index.html", "tessary-pre.js", "glide.js", "glide.wasm", "glide.data"]:
        assert os.path.exists(os.path.join(site, name)), name
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        page = f.read()
    assert "Vexolids" not in page and "continue after a game over" not in page, page

    # README's page call, in a game that keeps its assets in a Media folder.
    calls = readme_blocks(source, "Your game on the web", "cmake")
    assert calls and "tessary_web_page(mygame" in calls[0], calls
    mygame = os.path.join(temp, "mygame")
    os.makedirs(os.path.join(mygame, "Media"))
    shutil.copy2(os.path.join(source, "examples", "glide", "player.png"),
                 os.path.join(mygame, "Media"))
    with open(os.path.join(mygame, "main.cpp"), "w", encoding="utf-8") as f:
        f.write('#include <cstdio>\n#include "runtime/tessary.h"\n'
                'using namespace tessary;\n'
                'void GamePreInit() { WindowTitleRef() = "My Game"; }\n'
                'int GameMain() {\n'
                '    std::printf("assets: %s\\n", AssetFolder().c_str());\n'
                '    LoadSlotImage(AssetFolder() + "/player.png", 0);\n'
                '    DrawSlotImage(0, 10, 10);\n    ShowFrame();\n    return 0;\n}\n')
    with open(os.path.join(mygame, "CMakeLists.txt"), "w", encoding="utf-8") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\nproject(mygame LANGUAGES CXX)\n"
                "find_package(Tessary 1.0 REQUIRED)\nadd_executable(mygame main.cpp)\n"
                "target_link_libraries(mygame PRIVATE Tessary::tessary Tessary::main)\n" +
                calls[0])
    run_block(mygame, home, blocks[1])
    with open(os.path.join(mygame, "build-web", "mygame.js"), encoding="utf-8") as f:
        assert "/assets/mygame/Media/player.png" in f.read()

    desktop_line = next(l for l in desktop_glide(build, temp, "--frames", str(FRAMES))
                        .splitlines() if l.startswith("glide:"))
    server = browser.Server(site)
    chromium = browser.Browser()
    try:
        tab = chromium.open(server.url(
            f"index.html?frames={FRAMES}&screenshot=glide.png"))
        web_line = chromium.wait_for_line(tab, r"^glide: .*", seconds=300).group(0)
        assert web_line == desktop_line, (web_line, desktop_line)
        title = chromium.evaluate(tab, "document.title")
        assert title.startswith("Glide"), title
        width, height, pixels = read_png_rgb(chromium.read_file(tab, "/home/web_user/.local/share/screenshots/glide.png"))
        background = bytes([0x30, 0x20, 0x10])  # 0x102030 is 0xBBGGRR
        drawn = sum(1 for p in range(0, len(pixels), 3) if pixels[p:p + 3] != background)
        assert (width, height) == (640, 480) and drawn > 1000, (width, height, drawn)
        print(f"the kit's glide page: '{web_line}', title '{title}', {drawn} pixels drawn")

        # AssetFolder() finds the Media folder the page call preloaded.
        mygame_server = browser.Server(os.path.join(mygame, "build-web"))
        try:
            tab3 = chromium.open(mygame_server.url("index.html"))
            found = chromium.wait_for_line(tab3, r"^assets: .*", seconds=300).group(0)
            assert found == "assets: /assets/mygame/Media", found
            title = chromium.evaluate(tab3, "document.title")
            assert title.startswith("My Game"), title
            print(f"README's page call: '{found}', title '{title}'")
        finally:
            mygame_server.close()

        chromium.events.clear()
        tab2 = chromium.open(server.url(f"index.html?frames={FRAMES}&record=kit.tsj"))
        done = chromium.wait_for_line(tab2, r"^record: (\S+) complete, (\d+) bytes", seconds=300)
        journal = chromium.read_file(tab2, done.group(1))
        assert len(journal) == int(done.group(2)), (len(journal), done.group(0))
        path = os.path.join(temp, "kit.tsj")
        with open(path, "wb") as f:
            f.write(journal)
        replayed = desktop_glide(build, temp, env_extra={"TESSARY_REPLAY": path})
        found = re.search(r"^replay: \d+ frames, matched$", replayed, re.M)
        assert found, replayed
        print(f"recorded on the page ({len(journal)} bytes), on the desktop: '{found.group(0)}'")
    finally:
        chromium.close()
        server.close()
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    main()
