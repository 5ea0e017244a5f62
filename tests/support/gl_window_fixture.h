// SPDX-License-Identifier: Zlib
// A real game window with its OpenGL context for GL tests, opened through the
// runtime's own window code, with the 2D viewport set and pixel read-back.
//
// Usage, as a fixture (640 x 480 unless WindowWidth/WindowHeight are overridden):
//
//   #include "tests/support/gl_window_fixture.h"
//   class SpriteTest : public tessary::testing::GLWindowTest {};
//   TEST_F(SpriteTest, DrawsRed) {
//     tessary::FillRectangle(10, 10, 4, 4, 0x0000FF);
//     EXPECT_EQ(ReadPixel(11, 11), (tessary::testing::Rgba{255, 0, 0, 255}));
//   }
//
// or directly, at any size:
//
//   tessary::testing::GLWindow window(1600, 900);
//   ASSERT_TRUE(window.ok());
//   std::vector<tessary::testing::Rgba> row = window.ReadPixels(0, 0, 1600, 1);
//
// The window is the runtime's device (g_device points at it while it is open);
// pixels are read from the back buffer, after pending drawing is flushed, with
// (0, 0) the top-left corner as in drawing coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "runtime/frame/gl_device.h"

namespace tessary::testing {

struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    bool operator==(const Rgba&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

class GLWindow {
public:
    GLWindow(int width, int height);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // True when the window and its context were created.
    bool ok() const { return ok_; }
    OpenGLZuridedi* device() { return device_; }

    // Rows top to bottom, each left to right.
    std::vector<Rgba> ReadPixels(int x, int y, int w, int h);
    Rgba ReadPixel(int x, int y);

private:
    OpenGLZuridedi* device_ = nullptr;
    OpenGLZuridedi* previous_device_ = nullptr;
    bool ok_ = false;
};

class GLWindowTest : public ::testing::Test {
protected:
    virtual int WindowWidth() const { return 640; }
    virtual int WindowHeight() const { return 480; }

    void SetUp() override;
    void TearDown() override;

    OpenGLZuridedi* device() { return window_->device(); }
    Rgba ReadPixel(int x, int y) { return window_->ReadPixel(x, y); }
    std::vector<Rgba> ReadPixels(int x, int y, int w, int h) {
        return window_->ReadPixels(x, y, w, h);
    }

private:
    GLWindow* window_ = nullptr;
};

}  // namespace tessary::testing
