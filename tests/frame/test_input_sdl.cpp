// The SDL input platform itself: every key of a standard keyboard through SDL's key
// names to its scan code, a virtual SDL joystick read end to end through the runtime,
// and the system pointer of a real window.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "runtime/frame/input.h"
#include "runtime/platform/fake/input_virtual_joystick.h"
#include "runtime/platform/input_platform.h"
#include "tests/frame/test_input_fixture.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

namespace fake = platform::fake;

struct NamedKey {
    const char* name;
    int code;
};

// The 104 keys of a standard PC keyboard with the scan codes the game's key codes use.
constexpr NamedKey kStandardKeys[] = {
    {"Escape", 0x01},      {"F1", 0x3B},          {"F2", 0x3C},
    {"F3", 0x3D},          {"F4", 0x3E},          {"F5", 0x3F},
    {"F6", 0x40},          {"F7", 0x41},          {"F8", 0x42},
    {"F9", 0x43},          {"F10", 0x44},         {"F11", 0x57},
    {"F12", 0x58},         {"PrintScreen", 0xB7}, {"ScrollLock", 0x46},
    {"Pause", 0xC5},       {"`", 0x29},           {"1", 0x02},
    {"2", 0x03},           {"3", 0x04},           {"4", 0x05},
    {"5", 0x06},           {"6", 0x07},           {"7", 0x08},
    {"8", 0x09},           {"9", 0x0A},           {"0", 0x0B},
    {"-", 0x0C},           {"=", 0x0D},           {"Backspace", 0x0E},
    {"Tab", 0x0F},         {"Q", 0x10},           {"W", 0x11},
    {"E", 0x12},           {"R", 0x13},           {"T", 0x14},
    {"Y", 0x15},           {"U", 0x16},           {"I", 0x17},
    {"O", 0x18},           {"P", 0x19},           {"[", 0x1A},
    {"]", 0x1B},           {"\\", 0x2B},          {"CapsLock", 0x3A},
    {"A", 0x1E},           {"S", 0x1F},           {"D", 0x20},
    {"F", 0x21},           {"G", 0x22},           {"H", 0x23},
    {"J", 0x24},           {"K", 0x25},           {"L", 0x26},
    {";", 0x27},           {"'", 0x28},           {"Return", 0x1C},
    {"Left Shift", 0x2A},  {"Z", 0x2C},           {"X", 0x2D},
    {"C", 0x2E},           {"V", 0x2F},           {"B", 0x30},
    {"N", 0x31},           {"M", 0x32},           {",", 0x33},
    {".", 0x34},           {"/", 0x35},           {"Right Shift", 0x36},
    {"Left Ctrl", 0x1D},   {"Left GUI", 0xDB},    {"Left Alt", 0x38},
    {"Space", 0x39},       {"Right Alt", 0xB8},   {"Right GUI", 0xDC},
    {"Application", 0xDD}, {"Right Ctrl", 0x9D},  {"Insert", 0xD2},
    {"Home", 0xC7},        {"PageUp", 0xC9},      {"Delete", 0xD3},
    {"End", 0xCF},         {"PageDown", 0xD1},    {"Up", 0xC8},
    {"Left", 0xCB},        {"Down", 0xD0},        {"Right", 0xCD},
    {"Numlock", 0x45},     {"Keypad /", 0xB5},    {"Keypad *", 0x37},
    {"Keypad -", 0x4A},    {"Keypad 7", 0x47},    {"Keypad 8", 0x48},
    {"Keypad 9", 0x49},    {"Keypad +", 0x4E},    {"Keypad 4", 0x4B},
    {"Keypad 5", 0x4C},    {"Keypad 6", 0x4D},    {"Keypad 1", 0x4F},
    {"Keypad 2", 0x50},    {"Keypad 3", 0x51},    {"Keypad Enter", 0x9C},
    {"Keypad 0", 0x52},    {"Keypad .", 0x53},
};

TEST(SdlKeyTable, EveryStandardKeyHasItsOwnScanCode) {
    ASSERT_EQ(std::size(kStandardKeys), 104u);
    std::set<int> seen;
    for (const NamedKey& key : kStandardKeys) {
        EXPECT_EQ(platform::ScanCodeFromKeyName(key.name), key.code) << key.name;
        seen.insert(key.code);
    }
    EXPECT_EQ(seen.size(), 104u);
    // The ISO keyboard's extra key, and names no key has.
    EXPECT_EQ(platform::ScanCodeFromKeyName("#"), 0x2B);
    EXPECT_EQ(platform::ScanCodeFromKeyName("No Such Key"), 0);
    EXPECT_EQ(platform::ScanCodeFromKeyName(nullptr), 0);
}

// The fixture's scripted input is swapped for the real SDL platform.
class SdlInputTest : public testing::FakeInputTest {
protected:
    void SetUp() override {
        FakeInputTest::SetUp();
        fake::UseRealInput();
    }
};

TEST_F(SdlInputTest, VirtualJoystickIsReadThroughTheRuntime) {
    fake::VirtualJoystick pad("Test Pad");
    ASSERT_TRUE(pad.ok());
    Start();
    ASSERT_EQ(JoystickCount(), 1);
    EXPECT_EQ(std::string(JoystickName(0).c_str()), "Test Pad, Test Pad");

    pad.SetAxis(0, 32767);
    pad.SetAxis(1, -32768);
    pad.SetAxis(5, 16384);
    pad.SetButton(3, true);
    pad.SetHat(1, 1);
    EXPECT_EQ(JoystickX(0), 1.0);
    EXPECT_EQ(JoystickY(0), -1.0);
    EXPECT_DOUBLE_EQ(JoystickRotationZ(0), 16384 / 32767.0);
    EXPECT_EQ(JoystickButton(0, 3), 128);
    EXPECT_EQ(JoystickButton(0, 4), 0);
    EXPECT_EQ(JoystickHatX(0), 1);
    EXPECT_EQ(JoystickHatY(0), 1);

    JoystickRumble(0, 0.5, 1.0, 0.0);
    EXPECT_EQ(pad.rumble_low(), 32767);
    EXPECT_EQ(pad.rumble_high(), 32767);

    fake::VirtualJoystick second("Second Pad");
    ASSERT_TRUE(second.ok());
    JoystickAdded(pad.DeviceIndex());
    JoystickAdded(second.DeviceIndex());
    ASSERT_EQ(JoystickCount(), 2);
    second.SetButton(0, true);
    EXPECT_EQ(JoystickButton(1, 0), 128);

    // Unplugged: the slot rests until the removal arrives, then is empty.
    const int id = pad.InstanceId();
    pad.Detach();
    EXPECT_EQ(JoystickX(0), 0.0);
    EXPECT_EQ(JoystickButton(0, 3), 0);
    JoystickRemoved(id);
    EXPECT_TRUE(JoystickName(0).Empty());
    EXPECT_EQ(JoystickButton(1, 0), 128);
}

// The numbering rules with SDL's own devices and GUIDs: the virtual driver derives a
// device's GUID from its name, so a pad of the same name is the same device back.
TEST_F(SdlInputTest, VirtualJoysticksKeepTheirNumbersAcrossHotPlug) {
    auto alpha = std::make_unique<fake::VirtualJoystick>("Alpha");
    fake::VirtualJoystick beta("Beta");
    ASSERT_TRUE(alpha->ok() && beta.ok());
    Start();
    ASSERT_EQ(JoystickCount(), 2);
    EXPECT_EQ(std::string(JoystickName(0).c_str()), "Alpha, Alpha");

    const int alpha_id = alpha->InstanceId();
    alpha.reset();
    JoystickRemoved(alpha_id);
    EXPECT_EQ(JoystickCount(), 1);
    EXPECT_TRUE(JoystickName(0).Empty());
    beta.SetButton(2, true);
    EXPECT_EQ(JoystickButton(1, 2), 128);

    fake::VirtualJoystick gamma("Gamma");
    JoystickAdded(gamma.DeviceIndex());
    EXPECT_EQ(std::string(JoystickName(2).c_str()), "Gamma, Gamma");
    EXPECT_EQ(JoystickCount(), 2);

    fake::VirtualJoystick alpha_again("Alpha");
    JoystickAdded(alpha_again.DeviceIndex());
    EXPECT_EQ(std::string(JoystickName(0).c_str()), "Alpha, Alpha");
    alpha_again.SetAxis(0, 32767);
    EXPECT_EQ(JoystickX(0), 1.0);
    EXPECT_EQ(JoystickCount(), 3);
    Stop();
}

// A device the platform cannot open is left out, and the log says why in SDL's words.
TEST_F(SdlInputTest, JoystickThatCannotBeOpenedIsLoggedWithSdlsReason) {
    Start();
    const int count = JoystickCount();
    JoystickAdded(99);  // an index no attached device has
    EXPECT_EQ(JoystickCount(), count);
    const std::string said = "joystick: cannot open device 99 (";
    const std::string log = LogText();
    const std::size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string reason = log.substr(at + said.size(), log.find('\n', at) - at - said.size());
    EXPECT_NE(reason.find("joysticks available"), std::string::npos) << reason;
    Stop();
}

// The X display's own layout (the test server's is US English), read by the SDL
// platform with the modifiers applied.
TEST_F(SdlInputTest, KeyCharactersComeFromTheDisplaysLayout) {
    ASSERT_TRUE(testing::UseOwnDisplay());
    ASSERT_TRUE(platform::UseKeyboardLayout(nullptr, nullptr));
    platform::InputPlatform& input = platform::SdlInputPlatform();
    platform::KeyModifiers shift;
    shift.shift = true;
    EXPECT_EQ(input.KeyCharacter(0x02, {}), '1');
    EXPECT_EQ(input.KeyCharacter(0x02, shift), '!');
    EXPECT_EQ(input.KeyCharacter(0x1E, shift), 'A');
}

TEST_F(SdlInputTest, PointerFollowsTheMouseRecordInARealWindow) {
    testing::GLWindow window(640, 480);
    ASSERT_TRUE(window.ok());
    Start(false);
    EXPECT_TRUE(g_input->keyboard_device);
    ApplyPointerVisibility(false);
    SetMousePosition(123, 45);
    // Showing the pointer again puts it where the hidden mouse was.
    SetMouseVisible(true);
    int x = -1;
    int y = -1;
    int left = -1;
    int right = -1;
    MouseState(&x, &y, &left, &right);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    Stop();
}

}  // namespace
}  // namespace tessary
