// SPDX-License-Identifier: Zlib
// Mouse input on a scripted pointer and mouse device: movement since the last
// consuming read, buttons and wheel, the hidden pointer with and without the
// relative device, MouseState's clamping and logical pixels, and the mouse records.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "runtime/frame/gl_device.h"
#include "runtime/frame/pump.h"
#include "runtime/input/input_devices.h"
#include "tests/input/test_input_fixture.h"

namespace tessary {
namespace {

using testing::FakeInputTest;
namespace fake = platform::fake;

// Runs the runtime's mouse functions against a scripted pointer and relative device, then checks
// both the returned values and the record kept in g_input->mice. A test scripts the platform,
// calls Start, whose argument says whether the relative device is wanted, then moves the pointer
// or device and reads the result through MouseAxis, ReadMouse or MouseState. Conditions that Start
// itself meets, such as a refused mode or a failing acquire, have to be scripted before it.
// Movement is the difference between a record's current and last positions, and a consuming read
// closes that gap.
class MouseTest : public FakeInputTest {
protected:
    void TearDown() override {
        // The logical resolution and g_device are globals that outlive a test, so a scale or
        // screen size left behind would change what MouseState returns in the next one. Deleting a
        // null g_device is harmless for the tests that create none.
        Logical() = LogicalResolution{};
        delete g_device;
        g_device = nullptr;
        FakeInputTest::TearDown();
    }
};

TEST_F(MouseTest, StartTakesThePointerPositionInTheWindow) {
    fake::SetWindowOrigin(100, 50);
    fake::SetPointerOnScreen(130, 90);
    Start(false);
    const MouseRecord& record = g_input->mice[0];
    // Screen position minus window origin: 130 - 100 = 30 and 90 - 50 = 40. The last position
    // starts out equal, so the first read reports no movement.
    EXPECT_EQ(record.x, 30);
    EXPECT_EQ(record.y, 40);
    EXPECT_EQ(record.last_x, 30);
    EXPECT_EQ(record.last_y, 40);
    EXPECT_TRUE(fake::PointerShown());
    EXPECT_EQ(g_input->pointer_visible, 1);
    EXPECT_FALSE(g_input->mouse_device);
}

TEST_F(MouseTest, VisiblePointerMovementAddsUpUntilConsumed) {
    Start(false);
    fake::SetPointerOnScreen(5, 3);
    EXPECT_EQ(MouseAxis(0), 5);
    EXPECT_EQ(MouseAxis(1), 3);
    fake::SetPointerOnScreen(12, 1);
    // MouseAxis does not consume: the second reading is 12, measured from the same base as the
    // first, and not 12 - 5 = 7.
    EXPECT_EQ(MouseAxis(0), 12);
    EXPECT_EQ(MouseAxis(1), 1);
    ConsumeMouseMovement();
    EXPECT_EQ(MouseAxis(0), 0);
    EXPECT_EQ(MouseAxis(1), 0);

    fake::SetButtons(platform::kLeftButton | platform::kMiddleButton);
    // Indices 0 and 1 are movement, 2 is the wheel and 3 to 5 are buttons. Left and middle set 3
    // and 5, and the right button's 4 stays 0.
    const int expected[] = {0, 0, 0, 1, 0, 1};
    for (int which = 0; which < 6; ++which) EXPECT_EQ(MouseAxis(which), expected[which]) << which;
    // An index outside 0 to 5 reads as 0.
    EXPECT_EQ(MouseAxis(6), 0);
    EXPECT_EQ(MouseAxis(-1), 0);
    EXPECT_TRUE(AnyMouseButtonDown());
    fake::SetButtons(0);
    EXPECT_FALSE(AnyMouseButtonDown());
}

TEST_F(MouseTest, HiddenPointerReadsTheRelativeDeviceAndItsWheel) {
    Start(true);
    ASSERT_TRUE(g_input->mouse_device);
    EXPECT_TRUE(fake::MouseRelative());
    EXPECT_EQ(g_input->mouse_cooperation, 5);
    ApplyPointerVisibility(false);
    EXPECT_FALSE(fake::PointerShown());

    // A copy, because ReadMouse changes the record in place and the checks need the position from
    // before it.
    const MouseRecord start = g_input->mice[0];
    fake::MoveMouse(10, -4);
    MouseReading reading;
    ReadMouse(g_input, &reading, true);
    EXPECT_EQ(reading.move_x, 10);
    EXPECT_EQ(reading.move_y, -4);
    EXPECT_EQ(g_input->mice[0].x, start.x + 10);
    EXPECT_EQ(g_input->mice[0].last_y, start.y - 4);

    // The wheel counts steps, not distance, and adds up until a consuming read.
    AddMouseWheel(3);
    EXPECT_EQ(MouseAxis(2), 1);
    AddMouseWheel(1);
    EXPECT_EQ(MouseAxis(2), 2);
    // Only the sign of the delta counts: 2 steps and a delta of -5 leave 1, not -3.
    AddMouseWheel(-5);
    EXPECT_EQ(MouseAxis(2), 1);
    ReadMouse(g_input, &reading, true);
    EXPECT_EQ(reading.wheel, 1);
    EXPECT_EQ(MouseAxis(2), 0);
}

TEST_F(MouseTest, VisibilitySwitchesTheDeviceModeAndPlacesThePointer) {
    Start(true);
    ApplyPointerVisibility(false);
    fake::MoveMouse(40, 25);
    // Brings the device's movement into the record, so the pointer shown below has a moved
    // position to land on.
    ConsumeMouseMovement();
    const MouseRecord& record = g_input->mice[0];

    SetMouseVisible(true);
    EXPECT_FALSE(fake::MouseRelative());
    EXPECT_EQ(g_input->mouse_cooperation, 6);
    EXPECT_TRUE(fake::PointerShown());
    int x = 0;
    int y = 0;
    fake::PointerOnScreen(&x, &y);
    EXPECT_EQ(x, record.x);
    EXPECT_EQ(y, record.y);

    SetMouseVisible(false);
    EXPECT_TRUE(fake::MouseRelative());
    EXPECT_FALSE(fake::PointerShown());
    EXPECT_EQ(g_input->pointer_visible, 0);
}

TEST_F(MouseTest, RefusedExclusiveModeFallsBackToTheParkedPointer) {
    fake::RefuseRelativeMouse(true);
    Start(true);
    EXPECT_NE(LogText().find("No DX_Mouse\n"), std::string::npos);
    EXPECT_FALSE(g_input->mouse_device);
    ApplyPointerVisibility(false);
    ConsumeMouseMovement();

    const MouseRecord before = g_input->mice[0];
    // With no device, movement is the pointer's distance from its parking place at (200, 200): 215
    // - 200 = 15 and 190 - 200 = -10. The read then puts the pointer back there, so the next
    // distance starts from zero.
    fake::SetPointerOnScreen(215, 190);
    MouseReading reading;
    ReadMouse(g_input, &reading, true);
    EXPECT_EQ(reading.move_x, 15);
    EXPECT_EQ(reading.move_y, -10);
    EXPECT_EQ(g_input->mice[0].x, before.x + 15);
    int x = 0;
    int y = 0;
    fake::PointerOnScreen(&x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 200);
}

// Both devices are acquired at start-up, the keyboard first.
TEST_F(MouseTest, FailedMouseAcquireIsLogged) {
    fake::FailFocusChecks(2);
    Start(true);
    // A failed acquire does not drop the device; only the log tells of it.
    EXPECT_TRUE(g_input->mouse_device);
    EXPECT_NE(LogText().find("can't aquire keyboard - first try\n"), std::string::npos);
    EXPECT_NE(LogText().find("can't aquire mouse - first try\n"), std::string::npos);
}

TEST_F(MouseTest, MouseStateClampsToTheScreenAndConvertsToLogicalPixels) {
    g_device = new OpenGLZuridedi;
    g_device->width = 1600;
    g_device->height = 900;
    Start(false);
    struct Case {
        int px, py;
        float scale;
        int x, y;
    };
    // A scale of 0 means no logical conversion, just clamping to the screen, with 1600 and 900
    // themselves allowed. Otherwise the offset is subtracted before dividing by the scale: (301 -
    // 100) / 2 = 100.5 gives 100. Logical results may be negative, as (0 - 100) / 2 = -50 shows.
    const Case cases[] = {
        {-5, 950, 0.0f, 0, 900},
        {1600, 0, 0.0f, 1600, 0},
        {800, 450, 0.0f, 800, 450},
        {301, 251, 2.0f, 100, 100},
        // Truncated toward zero: -0.5 becomes 0, not -1.
        {99, 49, 2.0f, 0, 0},
        {0, 0, 2.0f, -50, -25},
    };
    for (const Case& c : cases) {
        Logical().logical_scale = c.scale;
        Logical().logical_offset_x = c.scale != 0.0f ? 100 : 0;
        Logical().logical_offset_y = c.scale != 0.0f ? 50 : 0;
        fake::SetPointerOnScreen(c.px, c.py);
        fake::SetButtons(platform::kRightButton);
        int x = -1;
        int y = -1;
        int left = -1;
        int right = -1;
        MouseState(&x, &y, &left, &right);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py << " scale " << c.scale;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py << " scale " << c.scale;
        EXPECT_EQ(left, 0);
        EXPECT_EQ(right, 1);
    }
}

TEST_F(MouseTest, SetMousePositionMovesTheBaseOfTheNextMovement) {
    Start(true);
    ApplyPointerVisibility(false);
    // Sets the last position along with the current one. Otherwise the jump to (300, 200) would be
    // reported as movement on top of the 7 and 3.
    SetMousePosition(300, 200);
    fake::MoveMouse(7, 3);
    MouseReading reading;
    ReadMouse(g_input, &reading, true);
    EXPECT_EQ(reading.move_x, 7);
    EXPECT_EQ(reading.move_y, 3);
    EXPECT_EQ(g_input->mice[0].last_x, 307);
    EXPECT_EQ(g_input->mice[0].last_y, 203);
}

// Positions a game passes and movements a device reports at the ends of int: every
// mouse entry point stays defined (the sanitizer pass checks) and saturates, the
// movement at int16 and the position at int32.
TEST_F(MouseTest, ExtremePositionsAndMovementsSaturate) {
    g_device = new OpenGLZuridedi;
    g_device->width = 1600;
    g_device->height = 900;
    Start(true);
    const int extremes[] = {INT_MIN, INT_MAX, 0, -1};
    // The expected values are worked out in 64 bits, since sums such as INT_MAX + INT_MAX would
    // overflow int in the test itself.
    auto clamp16 = [](std::int64_t v) { return std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX); };
    auto clamp32 = [](std::int64_t v) { return std::clamp<std::int64_t>(v, INT_MIN, INT_MAX); };
    for (const bool hidden : {false, true}) {
        ApplyPointerVisibility(!hidden);
        for (const int position : extremes) {
            for (const int move : extremes) {
                SCOPED_TRACE(::testing::Message() << (hidden ? "hidden" : "visible") << " position "
                                                  << position << " move " << move);
                fake::SetPointerOnScreen(240, 120);
                SetMousePosition(position, position);
                fake::MoveMouse(move, move);
                AddMouseWheel(move);
                AddMouseWheel(move);
                MouseReading reading;
                ReadMouse(g_input, &reading, false);
                // The hidden mouse saturates its position first and takes the difference
                // afterwards: from INT_MAX a move of INT_MAX gives 0, while from 0 it gives 32767.
                // The visible one ignores the device and measures from the set position to the
                // pointer at 240.
                const std::int64_t expected =
                    hidden ? clamp16(clamp32(std::int64_t{position} + move) - position)
                           : clamp16(240 - std::int64_t{position});
                EXPECT_EQ(reading.move_x, expected);
                // Two steps of the same sign may have been added, yet a reading reports at most
                // one step either way, unlike the running count in MouseAxis(2).
                EXPECT_GE(reading.wheel, -1);
                EXPECT_LE(reading.wheel, 1);
                for (int which = 0; which <= 5; ++which) MouseAxis(which);
                // Dividing by 1e-30 gives values far beyond int, which must be limited before
                // conversion because an out-of-range float to int conversion is undefined. Only
                // the unscaled result has the screen as its bounds.
                for (const float scale : {0.0f, 1.0f, 1e-30f}) {
                    Logical().logical_scale = scale;
                    Logical().logical_offset_x = position;
                    Logical().logical_offset_y = move;
                    int x = 0, y = 0, left = 0, right = 0;
                    MouseState(&x, &y, &left, &right);
                    if (scale == 0.0f) {
                        EXPECT_GE(x, 0);
                        EXPECT_LE(x, 1600);
                    }
                }
                Logical() = LogicalResolution{};
            }
        }
    }
    // The parked pointer of a hidden mouse without the device.
    Stop();
    fake::SetMouseAvailable(false);
    Start(true);
    ApplyPointerVisibility(false);
    for (const int position : extremes) {
        SetMousePosition(position, position);
        fake::SetPointerOnScreen(INT_MIN, INT_MAX);
        MouseReading reading;
        ReadMouse(g_input, &reading, true);
        // The position takes the full distance from the parking place, not the movement limited to
        // int16: INT_MAX + INT_MIN - 200 = -201.
        EXPECT_EQ(g_input->mice[0].x, clamp32(std::int64_t{position} + INT_MIN - 200));
        EXPECT_EQ(g_input->mice[0].y, clamp32(std::int64_t{position} + INT_MAX - 200));
    }
}

TEST_F(MouseTest, SelectMouseGrowsTheRecordsWithinBounds) {
    Start(false);
    EXPECT_EQ(MouseCount(), 1);
    SelectMouse(2);
    // An assertion that stops the test, because mice[1] below would be out of bounds if the
    // records had not grown. Selecting 2 also creates record 1 on the way.
    ASSERT_EQ(g_input->mice.size(), 3u);
    EXPECT_EQ(g_input->current_mouse, 2);
    const MouseRecord& fresh = g_input->mice[1];
    EXPECT_EQ(fresh.x, 0);
    // A new record's last position differs from its current one, so it does not start at rest as
    // the first mouse does.
    EXPECT_EQ(fresh.last_x, 100);
    EXPECT_EQ(fresh.last_y, 100);
    // Valid numbers run from 0 to kMaxMice - 1. A refused one keeps the current selection and adds
    // no records, so a huge number cannot cause a huge allocation.
    for (int bad : {-1, kMaxMice, 1 << 30}) {
        SelectMouse(bad);
        EXPECT_EQ(g_input->current_mouse, 2) << bad;
    }
    EXPECT_EQ(g_input->mice.size(), 3u);
    SelectMouse(0);
    EXPECT_EQ(g_input->current_mouse, 0);
}

TEST_F(MouseTest, ReleaseShowsThePointerWhereTheHiddenMouseWas) {
    Start(true);
    ApplyPointerVisibility(false);
    SetMousePosition(321, 123);
    // Stop has to leave relative mode and place the pointer from the record, since the hidden
    // mouse's position exists only there.
    Stop();
    EXPECT_TRUE(fake::PointerShown());
    EXPECT_FALSE(fake::MouseRelative());
    int x = 0;
    int y = 0;
    fake::PointerOnScreen(&x, &y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
}

}  // namespace
}  // namespace tessary
