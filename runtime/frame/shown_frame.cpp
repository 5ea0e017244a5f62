// SPDX-License-Identifier: Zlib
// The copy of the last frame shown (see shown_frame.h). A frame's buffer is
// only defined until it is shown, and a program can end between two frames (the
// window's close button, a signal): the copy is what the player saw last.
#include "runtime/frame/shown_frame.h"

#include <cstddef>
#include <vector>

#include "runtime/core/errors.h"
#include "runtime/core/log.h"
#include "runtime/core/program_end_internal.h"
#include "runtime/frame/screen.h"
#include "runtime/frame/window.h"
#include "runtime/graphics/screenshot.h"

namespace tessary {

namespace {

struct ShownFrame {
    bool keeping = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGB, rows bottom-up; empty before the first frame
};
ShownFrame g_shown;

}  // namespace

void KeepShownFrames(int on) {
    g_shown.keeping = on != 0;
    if (!g_shown.keeping) g_shown = ShownFrame{};
}

void KeepFrameBeingShown() {
    if (!g_shown.keeping || g_device == nullptr || g_device->window == nullptr) return;
    int width = 0;
    int height = 0;
    ShownPictureSize(&width, &height);
    if (width < 1 || height < 1) return;
    g_shown.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    g_shown.width = width;
    g_shown.height = height;
    ReadScreenPixels(width, height, false, g_shown.pixels.data());
}

int SaveShownFrame(const RtString& path) {
    int saved = 0;
    if (g_shown.pixels.empty()) {
        WriteLogF("no frame was shown yet; no screenshot %s\n", path.c_str());
        RaiseError(kErrNoFile);
    } else {
        saved = WritePixelsPng(path, g_shown.pixels.data(), g_shown.width, g_shown.height);
    }
    // A screenshot asked for and not written is a failed run, not a success.
    if (saved == 0) NoteUnwrittenSave();
    return saved;
}

}  // namespace tessary
