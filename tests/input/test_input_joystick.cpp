// SPDX-License-Identifier: Zlib
// Joysticks on scripted devices: axis scaling and clamping, button bytes, hats, the
// digital view, missing joysticks, names, hot-plug into the ten slots, and rumble.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/input/input_devices.h"
#include "tests/input/test_input_fixture.h"

namespace tessary {
namespace {

using testing::FakeInputTest;
namespace fake = platform::fake;

// Nothing is started automatically: a test scripts its devices and then calls Start, which finds
// those already attached. Devices attached later must be announced with JoystickAdded, as Plug
// does.
class JoystickTest : public FakeInputTest {};

TEST_F(JoystickTest, AxesAreScaledBy32767AndClamped) {
    const int pad = fake::AttachJoystick("Pad");
    Start();
    ASSERT_EQ(JoystickCount(), 1);
    using Reader = double (*)(int);
    // The order matters: the position in this array is also the axis number given to the fake
    // device.
    const Reader readers[] = {JoystickX,         JoystickY,         JoystickZ,
                              JoystickRotationX, JoystickRotationY, JoystickRotationZ};
    struct Case {
        std::int32_t raw;
        double value;
    };
    // Dividing by 32767 makes 16384 slightly more than a half. 32768 and -32768 would fall just
    // outside the range and are clamped to 1 and -1.
    const Case cases[] = {
        {0, 0.0},        {32767, 1.0},   {32768, 1.0},
        {-32767, -1.0},  {-32768, -1.0}, {16384, 16384 / 32767.0},
        {-100000, -1.0},
    };
    for (int axis = 0; axis < 6; ++axis) {
        for (const Case& c : cases) {
            fake::SetJoystickAxis(pad, axis, c.raw);
            EXPECT_DOUBLE_EQ(readers[axis](0), c.value) << "axis " << axis << " raw " << c.raw;
        }
        // Back to rest, so that a reader looking at the wrong axis cannot pass on a value left
        // over from this one.
        fake::SetJoystickAxis(pad, axis, 0);
    }
}

TEST_F(JoystickTest, ButtonsGive128WhilePressed) {
    fake::AttachJoystick("First");
    // Two devices, so that a press on joystick 1 can be shown not to leak into joystick 0.
    const int second = fake::AttachJoystick("Second");
    Start();
    EXPECT_EQ(JoystickButton(1, 0), 0);
    fake::SetJoystickButton(second, 0, true);
    fake::SetJoystickButton(second, 31, true);
    EXPECT_EQ(JoystickButton(1, 0), 128);
    EXPECT_EQ(JoystickButton(1, 31), 128);
    EXPECT_EQ(JoystickButton(0, 0), 0);

    // Valid buttons are 0 to 31. The unchanged read count shows that other numbers are turned away
    // before the device is asked.
    const int reads = fake::JoystickReads();
    EXPECT_EQ(JoystickButton(1, 32), 0);
    EXPECT_EQ(JoystickButton(1, -1), 0);
    EXPECT_EQ(fake::JoystickReads(), reads);  // not read at all
}

TEST_F(JoystickTest, HatDirections) {
    const int pad = fake::AttachJoystick("Hat");
    Start();
    struct Case {
        std::uint32_t angle;
        int x, y;
    };
    // Angles are hundredths of a degree clockwise from up, and up is y = -1. Only the eight exact
    // directions count: 1000, ten degrees, is not rounded to up but reads as centred.
    const Case cases[] = {
        {platform::kHatCentred, 0, 0},
        {0, 0, -1},
        {4500, 1, -1},
        {9000, 1, 0},
        {13500, 1, 1},
        {18000, 0, 1},
        {22500, -1, 1},
        {27000, -1, 0},
        {31500, -1, -1},
        {1000, 0, 0},
    };
    for (const Case& c : cases) {
        fake::SetJoystickHat(pad, c.angle);
        EXPECT_EQ(JoystickHatX(0), c.x) << c.angle;
        EXPECT_EQ(JoystickHatY(0), c.y) << c.angle;
    }
}

TEST_F(JoystickTest, MissingJoysticksRestWithCentredHat) {
    fake::AttachJoystick("Only");
    Start();
    // 1 and 9 are valid numbers with no device; 10 and -1 lie outside the table. All four must
    // give the same resting answers.
    for (int index : {1, 9, 10, -1}) {
        EXPECT_EQ(JoystickX(index), 0.0) << index;
        EXPECT_EQ(JoystickButton(index, 0), 0) << index;
        EXPECT_EQ(JoystickHatX(index), 0) << index;
        EXPECT_EQ(JoystickHatY(index), 0) << index;
        EXPECT_TRUE(JoystickName(index).Empty()) << index;
    }
}

TEST_F(JoystickTest, DigitalViewOfJoystickZero) {
    const int pad = fake::AttachJoystick("Digital");
    Start();
    struct Case {
        std::int32_t ax, ay;
        int x, y;
    };
    // The threshold is inclusive: 29999 still reads as 0, while 30000 gives 1 and -30000 gives -1.
    const Case cases[] = {
        {0, 0, 0, 0}, {29999, -29999, 0, 0}, {30000, -30000, 1, -1}, {32767, -32768, 1, -1}};
    fake::SetJoystickButton(pad, 1, true);
    for (const Case& c : cases) {
        fake::SetJoystickAxis(pad, 0, c.ax);
        fake::SetJoystickAxis(pad, 1, c.ay);
        // 9 is not a possible result, so an output that was left unwritten would show up.
        int x = 9, y = 9, b1 = 9, b2 = 9;
        JoystickDigital(&x, &y, &b1, &b2);
        EXPECT_EQ(x, c.x) << c.ax;
        EXPECT_EQ(y, c.y) << c.ay;
        EXPECT_EQ(b1, 0);
        EXPECT_EQ(b2, 128);
        // The overload for doubles must deliver the same values as the one for ints.
        double dx = 9, dy = 9, db1 = 9, db2 = 9;
        JoystickDigital(&dx, &dy, &db1, &db2);
        EXPECT_EQ(dx, c.x);
        EXPECT_EQ(dy, c.y);
        EXPECT_EQ(db2, 128.0);
    }
}

// The device index the platform gives the joystick with this instance id now.
int DeviceIndexOf(int instance_id) {
    platform::InputPlatform& input = platform::CurrentInput();
    // Device indices shift when a device is detached, while the instance id stays with its device,
    // so the index is looked up afresh each time. The result is -1 if the id is not connected.
    for (int i = 0; i < input.NumJoysticks(); ++i) {
        if (input.JoystickInstanceIdAt(i) == instance_id) return i;
    }
    return -1;
}

// Unplugs the device holding joystick number `number`, as the pump reports it.
void Unplug(int number) {
    // The number must belong to a connected joystick. The id is fetched first, because both the
    // search for the device and the removal notice need it.
    const int id = platform::CurrentInput().JoystickInstanceId(g_input->joysticks[number]);
    fake::DetachJoystick(DeviceIndexOf(id));
    JoystickRemoved(id);
}

int Plug(const char* name) {
    // This is a device index, which is what JoystickAdded expects; it is not the joystick number
    // the device ends up with.
    const int index = fake::AttachJoystick(name);
    JoystickAdded(index);
    return index;
}

// Copies the text, so that tests compare characters and do not keep a pointer into the temporary
// string.
std::string Name(int number) { return JoystickName(number).c_str(); }

TEST_F(JoystickTest, NumbersFollowTheHotPlugRules) {
    fake::AttachJoystick("Alpha");
    fake::AttachJoystick("Beta");
    Start();
    EXPECT_EQ(Name(0), "Alpha, Alpha");
    EXPECT_EQ(Name(1), "Beta, Beta");
    // The pump announces the joysticks present at start once more: no duplicates.
    JoystickAdded(0);
    JoystickAdded(1);
    EXPECT_EQ(JoystickCount(), 2);

    // Beta keeps its number while Alpha is away; the count is what is connected.
    Unplug(0);
    EXPECT_EQ(JoystickCount(), 1);
    EXPECT_TRUE(JoystickName(0).Empty());
    fake::SetJoystickAxis(0, 0, 32767);  // Beta is device 0 now
    EXPECT_EQ(JoystickX(1), 1.0);
    EXPECT_EQ(JoystickX(0), 0.0);

    // A new device passes over the number Alpha is remembered by.
    Plug("Gamma");
    // Gamma gets 2 although 0 is unoccupied, since 0 stays reserved while unused numbers remain.
    EXPECT_EQ(Name(2), "Gamma, Gamma");
    EXPECT_TRUE(JoystickName(0).Empty());
    EXPECT_EQ(JoystickCount(), 2);

    // Alpha plugged back in gets its old number.
    Plug("Alpha");
    EXPECT_EQ(Name(0), "Alpha, Alpha");
    EXPECT_EQ(Name(1), "Beta, Beta");
    EXPECT_EQ(JoystickCount(), 3);

    // Two identical pads share a GUID: back in, they take their old numbers again.
    Plug("Twin");
    Plug("Twin");
    // Number 4 goes away first, yet the next Twin gets 3: among equal remembered devices the
    // lowest number wins, not the one absent longest.
    Unplug(4);
    Unplug(3);
    Plug("Twin");
    EXPECT_EQ(Name(3), "Twin, Twin");
    EXPECT_TRUE(JoystickName(4).Empty());
    Plug("Twin");
    EXPECT_EQ(Name(4), "Twin, Twin");
    // Alpha, Beta, Gamma and the two Twins.
    EXPECT_EQ(JoystickCount(), 5);
}

TEST_F(JoystickTest, FullTableGivesUpTheNumberUnpluggedLongestAgo) {
    const std::string names[] = {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"};
    for (const std::string& name : names) fake::AttachJoystick(name.c_str());
    Start();
    ASSERT_EQ(JoystickCount(), kMaxJoysticks);
    // The order of these two decides the outcome: 3 has been away longer, so New takes it and P7
    // can still return to 7.
    Unplug(3);
    Unplug(7);
    EXPECT_EQ(JoystickCount(), 8);

    Plug("New");
    EXPECT_EQ(Name(3), "New, New");
    Plug("P7");
    EXPECT_EQ(Name(7), "P7, P7");
    EXPECT_EQ(JoystickCount(), kMaxJoysticks);
    // Every number held by a connected device: one more is left out.
    Plug("Extra");
    EXPECT_EQ(JoystickCount(), kMaxJoysticks);
}

TEST_F(JoystickTest, AtMostTenJoysticksAndLongNamesAreCut) {
    const std::string long_name(600, 'n');
    // One device more than the table holds, so the eleventh, device index 10, is left out at start
    // and again when it is announced below.
    for (int i = 0; i < 11; ++i) fake::AttachJoystick(long_name.c_str());
    Start();
    EXPECT_EQ(JoystickCount(), kMaxJoysticks);
    // A cut name is one character shorter than the buffer size constant.
    EXPECT_EQ(JoystickName(9).Length(), static_cast<std::uint32_t>(kJoystickNameBytes - 1));
    JoystickAdded(10);
    EXPECT_EQ(JoystickCount(), kMaxJoysticks);
}

TEST_F(JoystickTest, WithoutServicesNoJoystickIsFound) {
    fake::AttachJoystick("Unseen");
    // Has to come before Start, which looks for joysticks. Announcing the device afterwards does
    // not bring it in either.
    fake::SetServicesAvailable(false);
    Start();
    EXPECT_EQ(JoystickCount(), 0);
    JoystickAdded(0);
    EXPECT_EQ(JoystickCount(), 0);
}

TEST_F(JoystickTest, RumbleOnlyOnDevicesThatCan) {
    fake::AttachJoystick("Plain");
    fake::AttachJoystick("Shaker", true);
    Start();
    JoystickRumble(0, 1.0, 1.0, 0.0);
    // -1 shows that no rumble reached the fake device: joystick 0 was attached without the
    // ability.
    EXPECT_EQ(fake::LastRumbleStrength(), -1);

    struct Case {
        double seconds, x, y;
        int strength, ms;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The clamped sizes of x and y are added and halved, and that share of 65535 is truncated: (1,
    // 0) gives 32767.5, so 32767. The sign does not matter, as (1, -1) gives the full 65535.
    // Seconds become milliseconds.
    const Case cases[] = {
        {0.5, 1.0, 0.0, 32767, 500},    // (1 + 0) * 10000 * 0.5 of 10000
        {0.25, 3.0, -3.0, 65535, 250},  // clamped to (1, -1): full force
        {2.0, 0.0, 0.0, 0, 2000},
        {-1.0, nan, 1.0, 32767, 0},  // NaN is no force; negative time is none
    };
    for (const Case& c : cases) {
        JoystickRumble(1, c.seconds, c.x, c.y);
        EXPECT_EQ(fake::LastRumbleStrength(), c.strength) << c.seconds;
        EXPECT_EQ(fake::LastRumbleMs(), c.ms) << c.seconds;
    }
}

}  // namespace
}  // namespace tessary
