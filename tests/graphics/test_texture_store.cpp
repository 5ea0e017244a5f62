// SPDX-License-Identifier: Zlib
// The texture store on a real GL context: padded sizes, the flipped texture
// layout with transparent padding, filters and mipmapped copies, loading
// files into slots with their errors, and finding and clearing slots.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/files/memory_files.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/sprite_draw_internal.h"
#include "runtime/graphics/texture_store_internal.h"
#include "tests/graphics/test_decoder_fixtures.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

using testing::Bytes;

// Texel (x, y), y = 0 the top row: a colour that encodes its position.
ImageBuffer PatternImage(int w, int h) {
    ImageBuffer image;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so fit
    // only functions that return void.
    EXPECT_TRUE(image.Allocate(w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = image.Row(y) + x * 4;
            // The + 1 keeps red and green above zero, and position codes stay distinct while
            // neither side exceeds 255 texels. The widest pattern used here is 100, so red runs
            // from 1 to 100 and the cast loses nothing.
            p[0] = static_cast<unsigned char>(x + 1);
            p[1] = static_cast<unsigned char>(y + 1);
            p[2] = 200;
            p[3] = 255;
        }
    }
    return image;
}

// The level-0 texels of a texture, texture row 0 first.
Bytes TextureTexels(GLuint texture, GLenum format, int* w = nullptr, int* h = nullptr) {
    // Binding through GL directly goes round the store's own BindSlot, so both helpers that do
    // this call BindSlot(-1) before they return.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint tw = 0, th = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    // One byte per texel is assumed for every format but GL_RGBA, so pass only GL_RGBA or a
    // single-channel format such as GL_ALPHA. glGetTexImage does not know how large the vector is.
    Bytes texels(static_cast<std::size_t>(tw) * th * (format == GL_RGBA ? 4 : 1));
    // Rows must be tightly packed to match the size computed above. GL's default pack alignment of
    // 4 would pad a row whose byte length is not a multiple of four.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    BindSlot(-1);
    if (w) *w = tw;
    if (h) *h = th;
    return texels;
}

// Only for parameters that have a single value: GL writes the answer into one GLint.
GLint TextureParameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    BindSlot(-1);
    return value;
}

class TextureStoreTest : public testing::GLWindowTest {
protected:
    // A reference to the live store, so tests can also write slot fields directly, as the frame
    // width test does.
    TextureStore& store() { return device()->graphics.textures; }
    // Not range-checked: n must be a valid index. The result refers to the slot itself, so a value
    // needed after a clear or a new upload has to be copied first.
    const TextureSlot& slot(int n) { return store().slots[n]; }
};

TEST_F(TextureStoreTest, TexturesArePaddedToPowersOfTwoOfAtLeastSixteen) {
    struct Case {
        int w, h, tw, th;
    };
    // Each side is rounded up by itself: 17 becomes 32, 33 becomes 64, 3 is raised to 16, and an
    // exact 16 or 32 stays.
    const Case cases[] = {{1, 1, 16, 16},   {16, 16, 16, 16}, {17, 16, 32, 16}, {32, 16, 32, 16},
                          {33, 17, 64, 32}, {20, 10, 32, 16}, {100, 3, 128, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // The same slot takes every case in turn, so this also checks that an upload replaces the
        // sizes left by the one before.
        ASSERT_TRUE(UploadImageToSlot(7, PatternImage(c.w, c.h), false));
        EXPECT_EQ(slot(7).texture_width, c.tw);
        EXPECT_EQ(slot(7).texture_height, c.th);
        EXPECT_EQ(slot(7).image_width, c.w);
        EXPECT_EQ(slot(7).image_height, c.h);
        // The image's share of the padded texture: 20 x 10 in 32 x 16 gives 0.625 both ways.
        EXPECT_FLOAT_EQ(slot(7).u_max, static_cast<float>(c.w) / c.tw);
        EXPECT_FLOAT_EQ(slot(7).v_max, static_cast<float>(c.h) / c.th);
        int gw = 0, gh = 0;
        // Asks GL for the real size, so that the slot's fields are not just compared with
        // themselves. The texels are dropped, so the one-byte format is enough.
        TextureTexels(slot(7).texture, GL_ALPHA, &gw, &gh);
        EXPECT_EQ(gw, c.tw);
        EXPECT_EQ(gh, c.th);
    }
    // The last case is still in the slot. Its ratio is written out here as a check that does not
    // rely on the table's expected width.
    EXPECT_FLOAT_EQ(slot(7).u_max, 100.0f / 128.0f);
}

TEST_F(TextureStoreTest, TextureHoldsTheImageBottomRowFirstAndTransparentPadding) {
    ASSERT_TRUE(UploadImageToSlot(3, PatternImage(20, 10), false));
    const Bytes texels = TextureTexels(slot(3).texture, GL_RGBA);
    // An ASSERT, because the loops below index the vector on the strength of this size.
    ASSERT_EQ(texels.size(), 32u * 16 * 4);
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 32; ++col) {
            const unsigned char* t = texels.data() + (row * 32 + col) * 4;
            // The image fills columns 0 to 19 of rows 0 to 9. Padding therefore lies to its right
            // and in the higher texture rows, which are above the picture once it is flipped.
            if (col < 20 && row < 10) {
                const int y = 10 - 1 - row;  // texture row 0 is the image's bottom row
                ASSERT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[3]}),
                          (std::array<int, 4>{col + 1, y + 1, 200, 255}))
                    << col << "," << row;
            } else {
                // The OR is zero only if all four channels are zero, so padding must have black
                // colour as well as zero alpha.
                ASSERT_EQ(t[0] | t[1] | t[2] | t[3], 0) << "padding texel " << col << "," << row;
            }
        }
    }
}

TEST_F(TextureStoreTest, SpriteSlotsGetLinearFilteringAndAMipmappedCopyFontSlotsNeither) {
    // 40 x 9 pads to 64 x 16, which is not square, so the mipmapped copy has to change shape.
    ASSERT_TRUE(UploadImageToSlot(12, PatternImage(40, 9), false));
    ASSERT_NE(slot(12).texture, 0u);
    ASSERT_NE(slot(12).mip_texture, 0u);
    EXPECT_EQ(TextureParameter(slot(12).texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(TextureParameter(slot(12).texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(TextureParameter(slot(12).mip_texture, GL_TEXTURE_MIN_FILTER),
              GL_LINEAR_MIPMAP_LINEAR);
    // 64 x 16 squared to 16 x 16, then levels down to 1 x 1.
    glBindTexture(GL_TEXTURE_2D, slot(12).mip_texture);
    GLint w0 = 0, w4 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w0);
    // Halving 16 gives 8, 4, 2 and 1, so level 4 is the last. GL reports width 0 for a level that
    // was not defined, so reading 1 shows the chain is complete.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH, &w4);
    BindSlot(-1);
    EXPECT_EQ(w0, 16);
    EXPECT_EQ(w4, 1);

    const int font_slot = kFirstFontSlot + 2;
    ASSERT_TRUE(UploadImageToSlot(font_slot, PatternImage(40, 9), false));
    EXPECT_EQ(slot(font_slot).mip_texture, 0u);
    EXPECT_EQ(TextureParameter(slot(font_slot).texture, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(TextureParameter(slot(font_slot).texture, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
}

TEST_F(TextureStoreTest, ClearSlotResetsSizesButKeepsFrameSizes) {
    ASSERT_TRUE(UploadImageToSlot(5, PatternImage(3, 3), false));
    // 11 differs from the image's width of 3, so the value checked after the clear cannot have
    // come from the image.
    store().slots[5].frame_width = 11;
    // Copied now because ClearSlot zeroes the field, and the old name is needed to ask GL about
    // the object.
    const GLuint texture = slot(5).texture;
    ClearSlot(5);
    // This index and the next lie just outside the two ends of the table; clearing them must do
    // nothing.
    ClearSlot(-1);
    ClearSlot(kSlotCount);
    // Shows that the GL texture itself was deleted and not merely forgotten by the slot.
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    EXPECT_EQ(slot(5).texture, 0u);
    EXPECT_EQ(slot(5).mip_texture, 0u);
    EXPECT_EQ(slot(5).texture_width, -1);
    EXPECT_EQ(slot(5).image_width, 0);
    EXPECT_FLOAT_EQ(slot(5).u_max, 1.0f);
    EXPECT_EQ(slot(5).frame_width, 11);
    ImageBuffer empty;
    // An image that was never allocated is refused, and below so is a valid image for a slot one
    // past the end.
    EXPECT_FALSE(UploadImageToSlot(5, empty, false));
    EXPECT_FALSE(UploadImageToSlot(kSlotCount, PatternImage(2, 2), false));
}

TEST_F(TextureStoreTest, FindFreeSlotAndKeyColours) {
    EXPECT_EQ(store().sprite_key, 0x8000FF);
    EXPECT_EQ(store().font_key, 0);
    // The search answers with the highest free slot: filling 65503 moves the answer down to 65502,
    // and clearing it brings 65503 back.
    EXPECT_EQ(FindFreeSlot(), 65503);
    ASSERT_TRUE(UploadImageToSlot(65503, PatternImage(2, 2), false));
    EXPECT_EQ(FindFreeSlot(), 65502);
    ClearSlot(65503);
    EXPECT_EQ(FindFreeSlot(), 65503);
    // One call sets both keys, although their defaults differ.
    SetKeyColour(0x00FF00);
    EXPECT_EQ(store().sprite_key, 0x00FF00);
    EXPECT_EQ(store().font_key, 0x00FF00);
}

class LoadSlotImageTest : public TextureStoreTest {
protected:
    RtString Write(const char* name, const Bytes& bytes) {
        const std::filesystem::path path = dir_ / name;
        testing::WriteBytes(path, bytes);
        return RtString(path.c_str());
    }
    // gtest builds a new fixture object for each test, so each test has its own folder object.
    testing::TempFolder dir_{"slots"};
};

// A 5 x 4 24-bit BMP: key colour at inner pixel (2, 1) and at corner (4, 3),
// every other pixel a colour that encodes its position.
Bytes KeyedBmp() {
    testing::BmpRecipe recipe;
    recipe.width = 5;
    recipe.height = 4;
    recipe.value = [](int x, int y) -> std::uint32_t {
        if ((x == 2 && y == 1) || (x == 4 && y == 3)) return 0x8000FF;
        // Red sits in the low byte and blue in the high one. Pixel (1, 2) is red 40, green 120,
        // blue 0x30. Red peaks at 160 and green at 180, so neither carries into the next byte.
        return static_cast<std::uint32_t>(x * 40 + y * 60 * 256 + 0x300000);
    };
    return testing::MakeBmp(recipe);
}

TEST_F(LoadSlotImageTest, KeyPixelsBecomeTransparentWithTheirNeighboursColour) {
    LoadSlotImage(Write("keyed.bmp", KeyedBmp()), 9);
    ASSERT_EQ(LastError(), 0);
    ASSERT_EQ(slot(9).image_width, 5);
    // For (2, 1) the red values sum to 400 and the green to 480; over five neighbours that gives
    // 80 and 96, with alpha 0.
    const Bytes texels = TextureTexels(slot(9).texture, GL_RGBA);
    auto texel = [&](int x, int y) {
        // Undoes the vertical flip in a texture padded to 16 columns: image row 0 is texture row
        // 3, so texel (0, 0) starts at byte 192.
        const unsigned char* t = texels.data() + ((4 - 1 - y) * 16 + x) * 4;
        return std::array<int, 4>{t[0], t[1], t[2], t[3]};
    };
    // Inner neighbours of (2, 1): (1, 1), (3, 1), (1, 2), (2, 2), (3, 2).
    EXPECT_EQ(texel(2, 1), (std::array<int, 4>{(40 + 120 + 40 + 80 + 120) / 5,
                                               (60 + 60 + 120 + 120 + 120) / 5, 0x30, 0}));
    // The corner (4, 3) counts only (3, 2): its other neighbours lie on the border.
    EXPECT_EQ(texel(4, 3), (std::array<int, 4>{120, 120, 0x30, 0}));
    // A pixel that is not the key keeps its colour and full alpha, even on the border.
    EXPECT_EQ(texel(0, 0), (std::array<int, 4>{0, 0, 0x30, 255}));
}

TEST_F(LoadSlotImageTest, FailuresLeaveTheSlotEmptyWithTheirErrorCode) {
    const RtString good = Write("good.bmp", KeyedBmp());
    const RtString junk =
        Write("junk.png", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    // A correct PNG signature followed by 32 zero bytes: the file is recognised as PNG and fails
    // later, so its logged reason differs from that of the junk file.
    Bytes png_head{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png_head.resize(40, 0);
    const RtString damaged_png = Write("damaged.png", png_head);
    const RtString empty = Write("empty.bmp", Bytes{});
    struct Case {
        const char* name;
        RtString path;
        int slot;
        int error;
        const char* logged;  // the reason in the one log line; none when nothing loaded
    };
    // File problems give kErrNoFile and a log line. A slot that cannot be loaded gives
    // kErrOutOfMemory without one, although the file is good. An empty path is no error and just
    // empties the slot.
    const Case cases[] = {
        {"missing file", RtString((dir_ / "missing.png").c_str()), 4, kErrNoFile,
         "no such file, or it cannot be read"},
        {"undecodable file", junk, 4, kErrNoFile, "not a BMP, PNG or JPEG image"},
        {"damaged PNG", damaged_png, 4, kErrNoFile, "damaged or unsupported PNG image"},
        {"empty file", empty, 4, kErrNoFile, "empty file"},
        {"empty path empties the slot", RtString(""), 4, 0, nullptr},
        {"font slot", good, kFirstFontSlot, kErrOutOfMemory, nullptr},
        {"negative slot", good, -1, kErrOutOfMemory, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with slot 4 filled; otherwise finding it empty afterwards would prove
        // nothing.
        LoadSlotImage(good, 4);
        ASSERT_EQ(slot(4).image_width, 5);
        const testing::LogCapture log;
        ::testing::internal::CaptureStdout();
        LoadSlotImage(c.path, c.slot);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(LastError(), c.error);
        const std::string text = log.Text();
        if (c.logged != nullptr) {
            const std::string line =
                "graphics: cannot load " + std::string(c.path.c_str()) + ": " + c.logged + "\n";
            EXPECT_NE(text.find(line), std::string::npos) << text;
            // Equal first and last positions mean a single occurrence; the check above has ruled
            // out that both are npos.
            EXPECT_EQ(text.find("graphics: cannot load"), text.rfind("graphics: cannot load"));
        } else {
            EXPECT_EQ(text.find("graphics: cannot load"), std::string::npos) << text;
        }
        if (c.slot == 4) {
            EXPECT_EQ(slot(4).image_width, 0);
            EXPECT_EQ(slot(4).texture, 0u);
        }
    }
    EXPECT_EQ(slot(kFirstFontSlot).image_width, 0);
}

TEST_F(LoadSlotImageTest, LoadingReplacesTheImageAndReadsMemoryFiles) {
    LoadSlotImage(Write("a.bmp", KeyedBmp()), 20);
    ASSERT_EQ(slot(20).image_width, 5);
    Bytes rgba_pixels;
    // These bytes are the default sprite key 0x8000FF with red first, six pixels of four bytes
    // each.
    for (int i = 0; i < 3 * 2; ++i) rgba_pixels.insert(rgba_pixels.end(), {255, 0, 128, 255});
    testing::PngRecipe png;
    png.width = 3;
    png.height = 2;
    png.colour_type = 6;  // RGBA: the key colour stays opaque
    png.rows = {Bytes(rgba_pixels.begin(), rgba_pixels.begin() + 12),
                Bytes(rgba_pixels.begin() + 12, rgba_pixels.end())};
    const Bytes file = testing::MakePng(png);
    const RtString memory = MakeMemoryFile(file.data(), file.size());
    LoadSlotImage(memory, 20);
    // Released before the texels are read: the slot no longer needs the file once it is loaded. It
    // also comes before the ASSERT, which could leave the test early.
    ReleaseMemoryFile(memory);
    ASSERT_EQ(LastError(), 0);
    EXPECT_EQ(slot(20).image_width, 3);
    const Bytes texels = TextureTexels(slot(20).texture, GL_RGBA);
    // The first texel is the image's bottom left pixel. Its alpha of 255 shows that keying was not
    // applied.
    EXPECT_EQ((std::array<int, 4>{texels[0], texels[1], texels[2], texels[3]}),
              (std::array<int, 4>{255, 0, 128, 255}));
}

}  // namespace
}  // namespace tessary
