// SPDX-License-Identifier: Zlib
// JPEG decoding through libjpeg's memory source (see image_codec.h). The error manager jumps back
// out of the library instead of ending the process, so a damaged or foreign
// file is just a failed load; the library's own messages are dropped, since any
// file the other readers refuse ends up here. Of its warnings, the data ending
// while the picture still needs some fails the load (the library would pad it
// out in grey); the others (stray bytes between markers, a missing end marker)
// leave a whole picture and are ignored.
#include <cstdint>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>
#include <csetjmp>

#include "runtime/platform/image_codec.h"

namespace tessary::platform {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool data_ended = false;  // the file ended before its end marker
};

void IgnoreJpegMessage(j_common_ptr) {}

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// The data ending makes the library insert an end marker and warn; when the
// picture still needed data at that point it warns again, and fills the rest
// with grey. Only that second case fails: a file missing nothing but its end
// marker has every pixel.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    JpegErrors* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    if (level >= 0) return;
    if (errors->manager.msg_code == JWRN_JPEG_EOF) errors->data_ended = true;
    if (errors->manager.msg_code == JWRN_HIT_MARKER && errors->data_ended)
        std::longjmp(errors->jump, 1);
}

// Runs libjpeg from header to last scanline; only trivially destructible
// locals live here, since an error leaves by longjmp.
bool RunDecode(jpeg_decompress_struct* cinfo, JpegErrors* errors, const unsigned char* data,
               std::size_t size, PixelTarget& target) {
    if (setjmp(errors->jump)) return false;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    const unsigned limit = static_cast<unsigned>(target.SideLimit());
    if (cinfo->image_width > limit || cinfo->image_height > limit) return false;
    // Multi-scan files keep every coefficient of the image while decoding.
    const std::uint64_t coefficients =
        jpeg_has_multiple_scans(cinfo)
            ? std::uint64_t{cinfo->image_width} * cinfo->image_height *
                  static_cast<unsigned>(cinfo->num_components) * sizeof(JCOEF)
            : 0;
    if (!target.Fits(cinfo->image_width, cinfo->image_height, coefficients)) return false;
    jpeg_start_decompress(cinfo);
    unsigned char* pixels =
        target.Allocate(static_cast<int>(cinfo->output_width),
                        static_cast<int>(cinfo->output_height), cinfo->output_components);
    if (pixels == nullptr) return false;
    // Scanlines land at their final RGBA stride; the caller widens them.
    const std::size_t stride = std::size_t{cinfo->output_width} * 4;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = pixels + cinfo->output_scanline * stride;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

bool DecodeJpegPixels(const unsigned char* data, std::size_t size, PixelTarget& target) {
    if (data == nullptr || size == 0) return false;
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.output_message = IgnoreJpegMessage;
    errors.manager.emit_message = OnJpegMessage;
    jpeg_create_decompress(&cinfo);
    const bool ok = RunDecode(&cinfo, &errors, data, size, target);
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

}  // namespace tessary::platform
