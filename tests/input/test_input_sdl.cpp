// SPDX-License-Identifier: Zlib
// The SDL input platform itself: every key of a standard keyboard through SDL's key
// names to its scan code, a virtual SDL joystick read end to end through the runtime,
// and the system pointer of a real window.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "runtime/input/input_devices.h"
#include "runtime/input/scan_codes.h"
#include "runtime/platform/fake/input_virtual_joystick.h"
#include "runtime/platform/input_platform.h"
#include "runtime/platform/sdl/input_keymap.h"
#include "tests/input/test_input_fixture.h"
#include "tests/support/gl_window_fixture.h"
#include "tests/support/x_server.h"

namespace tessary {
namespace {

namespace fake = platform::fake;

struct NamedKey {
    const char* name;
    int code;
};

// The 104 keys of a standard PC keyboard, each with the name scan_codes.h gives its code.
constexpr NamedKey kStandardKeys[] = {
    {"Escape", kScanEscape},
    {"F1", kScanF1},
    {"F2", kScanF2},
    {"F3", kScanF3},
    {"F4", kScanF4},
    {"F5", kScanF5},
    {"F6", kScanF6},
    {"F7", kScanF7},
    {"F8", kScanF8},
    {"F9", kScanF9},
    {"F10", kScanF10},
    {"F11", kScanF11},
    {"F12", kScanF12},
    {"PrintScreen", kScanPrintScreen},
    {"ScrollLock", kScanScrollLock},
    {"Pause", kScanPause},
    {"`", kScanGrave},
    {"1", kScan1},
    {"2", kScan2},
    {"3", kScan3},
    {"4", kScan4},
    {"5", kScan5},
    {"6", kScan6},
    {"7", kScan7},
    {"8", kScan8},
    {"9", kScan9},
    {"0", kScan0},
    {"-", kScanMinus},
    {"=", kScanEquals},
    {"Backspace", kScanBackspace},
    {"Tab", kScanTab},
    {"Q", kScanQ},
    {"W", kScanW},
    {"E", kScanE},
    {"R", kScanR},
    {"T", kScanT},
    {"Y", kScanY},
    {"U", kScanU},
    {"I", kScanI},
    {"O", kScanO},
    {"P", kScanP},
    {"[", kScanLeftBracket},
    {"]", kScanRightBracket},
    {"\\", kScanBackslash},
    {"CapsLock", kScanCapsLock},
    {"A", kScanA},
    {"S", kScanS},
    {"D", kScanD},
    {"F", kScanF},
    {"G", kScanG},
    {"H", kScanH},
    {"J", kScanJ},
    {"K", kScanK},
    {"L", kScanL},
    {";", kScanSemicolon},
    {"'", kScanApostrophe},
    {"Return", kScanEnter},
    {"Left Shift", kScanLeftShift},
    {"Z", kScanZ},
    {"X", kScanX},
    {"C", kScanC},
    {"V", kScanV},
    {"B", kScanB},
    {"N", kScanN},
    {"M", kScanM},
    {",", kScanComma},
    {".", kScanPeriod},
    {"/", kScanSlash},
    {"Right Shift", kScanRightShift},
    {"Left Ctrl", kScanLeftCtrl},
    {"Left GUI", kScanLeftSuper},
    {"Left Alt", kScanLeftAlt},
    {"Space", kScanSpace},
    {"Right Alt", kScanRightAlt},
    {"Right GUI", kScanRightSuper},
    {"Application", kScanMenu},
    {"Right Ctrl", kScanRightCtrl},
    {"Insert", kScanInsert},
    {"Home", kScanHome},
    {"PageUp", kScanPageUp},
    {"Delete", kScanDelete},
    {"End", kScanEnd},
    {"PageDown", kScanPageDown},
    {"Up", kScanUp},
    {"Left", kScanLeft},
    {"Down", kScanDown},
    {"Right", kScanRight},
    {"Numlock", kScanNumLock},
    {"Keypad /", kScanKeypadDivide},
    {"Keypad *", kScanKeypadMultiply},
    {"Keypad -", kScanKeypadMinus},
    {"Keypad 7", kScanKeypad7},
    {"Keypad 8", kScanKeypad8},
    {"Keypad 9", kScanKeypad9},
    {"Keypad +", kScanKeypadPlus},
    {"Keypad 4", kScanKeypad4},
    {"Keypad 5", kScanKeypad5},
    {"Keypad 6", kScanKeypad6},
    {"Keypad 1", kScanKeypad1},
    {"Keypad 2", kScanKeypad2},
    {"Keypad 3", kScanKeypad3},
    {"Keypad Enter", kScanKeypadEnter},
    {"Keypad 0", kScanKeypad0},
    {"Keypad .", kScanKeypadPeriod},
};

TEST(SdlKeyTable, EveryStandardKeyHasItsOwnScanCode) {
    ASSERT_EQ(std::size(kStandardKeys), 104u);
    std::set<int> seen;
    for (const NamedKey& key : kStandardKeys) {
        int code = platform::ScanCodeFromKeyName(key.name);
        // Once SDL's X11 keyboard has been set up in this process (by an earlier
        // test), SDL names the Application key "Menu".
        if (code == 0 && std::string_view(key.name) == "Application")
            code = platform::ScanCodeFromKeyName("Menu");
        EXPECT_EQ(code, key.code) << key.name;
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
    platform::InputPlatform& input = platform::NativeInput();
    platform::KeyModifiers shift;
    shift.shift = true;
    EXPECT_EQ(input.KeyCharacter(0x02, {}), '1');
    EXPECT_EQ(input.KeyCharacter(0x02, shift), '!');
    EXPECT_EQ(input.KeyCharacter(0x1E, shift), 'A');
}

TEST_F(SdlInputTest, PointerFollowsTheMouseRecordInARealWindow) {
    ASSERT_TRUE(testing::UseOwnDisplay());  // the X server's pointer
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
