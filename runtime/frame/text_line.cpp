// SPDX-License-Identifier: Zlib
// ReadTextLine: a blocking one-line text entry drawn over a capture of the screen,
// fed by the typed-character queue, with a blinking "_" cursor.
#include <vector>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/timing.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/screenshot.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store_internal.h"
#include "runtime/input/input_devices.h"
#include "runtime/values/number_text.h"

namespace tessary {
namespace {

// Frames without a typed character between two cursor toggles.
constexpr int kCursorFrames = 20;

// Copies what has been drawn so far (the back buffer) into a free sprite slot; -1
// when no slot or memory is left.
int CaptureScreen(OpenGLZuridedi* device) {
    const int slot = FindFreeSlot();
    ImageBuffer image;
    if (slot < 0 || !image.Allocate(device->width, device->height)) return -1;
    std::vector<unsigned char> rows(static_cast<std::size_t>(image.width) * image.height * 4);
    ReadScreenPixels(image.width, image.height, true, rows.data());
    // GL rows run bottom-up; the image's top-down. The screen has no transparency.
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        unsigned char* out = image.Row(y);
        const unsigned char* in = rows.data() + (image.height - 1 - y) * stride;
        for (std::size_t i = 0; i < stride; i += 4) {
            out[i] = in[i];
            out[i + 1] = in[i + 1];
            out[i + 2] = in[i + 2];
            out[i + 3] = 255;
        }
    }
    return UploadImageToSlot(slot, image, false) ? slot : -1;
}

void DrawEntry(int capture, const RtString& text, double x, double y, int kerning, bool cursor) {
    if (capture >= 0) DrawSlotImage(capture, 0, 0);
    RenderText(cursor ? text + "_" : text, x, y, kerning);
    PresentFrame();
}

}  // namespace

void ReadTextLine(RtString& text, double x, double y, int kerning) {
    OpenGLZuridedi* device = g_device;
    // Without a window nothing can be typed.
    if (device == nullptr || device->window == nullptr) return;
    const int capture = CaptureScreen(device);
    device->image_refs[kScreenCaptureRef] = capture;
    bool cursor = false;
    DrawEntry(capture, text, x, y, kerning, cursor);
    int idle_frames = 0;
    for (;;) {
        ResetFrameState();
        PollKeyboard(g_input, false);
        const RtString typed = NextTypedChar();
        if (typed.Empty()) {
            if (++idle_frames > kCursorFrames) {
                idle_frames = 0;
                cursor = !cursor;
            }
        } else if (typed[0] == 10 || typed[0] == 13) {
            break;
        } else if (typed[0] == 8) {
            if (!text.Empty()) text.Truncate(static_cast<int>(text.Length()) - 1);
        } else {
            text.Append(typed);
        }
        DrawEntry(capture, text, x, y, kerning, cursor);
    }
    if (capture >= 0) ClearSlot(capture);
    device->image_refs[kScreenCaptureRef] = -1;
}

int ReadTextLineInt(double x, double y, int kerning) {
    RtString text;
    ReadTextLine(text, x, y, kerning);
    return ParseInt(text);
}

double ReadTextLineReal(double x, double y, int kerning) {
    RtString text;
    ReadTextLine(text, x, y, kerning);
    return ParseReal(text);
}

}  // namespace tessary
