// SPDX-License-Identifier: Zlib
// The message pump and the window procedure: close, activation and pause, typed
// characters, hot-plug and wheel events, the end keys, the message routine, and
// the keyboard sampled once per frame. Scripted events and keys over a real window;
// hooks are registered for one test, and the program's end is caught in the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/frame/lifecycle.h"
#include "runtime/frame/pump.h"
#include "runtime/frame/timing.h"
#include "runtime/frame/window.h"
#include "runtime/input/input_devices.h"
#include "runtime/platform/fake/fake_platform.h"
#include "runtime/platform/fake/input_fake.h"
#include "tests/frame/fake_clock_window.h"
#include "tests/support/runtime_state.h"
#include "tests/support/temp_folder.h"

namespace tessary {
namespace {

namespace fake_input = platform::fake;
using platform::Event;
using platform::EventType;
using ::testing::HasSubstr;
using testing::ProgramEndCapture;
using testing::ScopedNamedRoutine;

constexpr int kEsc = 0x01, kKeyS = 0x1F, kLeftAlt = 0x38, kF4 = 0x3E;

// Fake platform and input, a real window as the device and fresh input devices.
class PumpTest : public testing::FakeClockWindowTest {
protected:
    void BeforeWindow() override { fake_input::UseFakeInput(); }
    void SetUp() override {
        FakeClockWindowTest::SetUp();
        if (HasFatalFailure()) return;
        g_input = new InputDevices;
        InitInput(g_input, g_device->window, &DeviceScreenSize, false);
        g_input->window = window_->device()->window;
    }
    void TearDown() override {
        ReleaseInput(g_input);
        delete g_input;
        g_input = nullptr;
        window_.reset();
        fake_input::UseRealInput();
        FakeClockWindowTest::TearDown();
    }
    void Pump() { PumpMessages(window_->device(), nullptr, false); }
};

TEST_F(PumpTest, CloseEventEndsTheProgramOnce) {
    ProgramEndCapture end;
    fake_->PushEvent({EventType::kClose});
    fake_->PushEvent({EventType::kClose});
    EXPECT_EQ(end.Run([&] { Pump(); }), 0);
    // The second close arrives while the program is already ending.
    EXPECT_EQ(end.Run([&] { Pump(); }), ProgramEndCapture::kNoEnd);
    EXPECT_EQ(end.shutdowns(), 1);
    EXPECT_EQ(end.exits(), 1);
}

int g_pauses = 0, g_resumes = 0, g_pump_hides = 0;
void OnPause() { ++g_pauses; }
void OnResume() { ++g_resumes; }
void OnHide() { ++g_pump_hides; }

// The pause hooks, counting from zero, for one test.
struct PauseHooks {
    PauseHooks() { g_pauses = g_resumes = g_pump_hides = 0; }
    ScopedNamedRoutine pause{OnPause, "TSY_ON_PAUSE"};
    ScopedNamedRoutine resume{OnResume, "TSY_ON_RESUME"};
    ScopedNamedRoutine hide{OnHide, "TSY_ON_HIDE"};
};

void SetTitle(const char* title) {
    WindowTitleRef() = RtString(title);
    TitleRestoreRef() = RtString(title);
    SetWindowCaption(RtString(title));
}

TEST_F(PumpTest, FocusLossPausesWithCaptionAndHooks) {
    const PauseHooks hooks;
    SetTitle("Vexolids 1.0");
    fake_->PushEvent({EventType::kFocusLost});
    fake_->PushEvent({EventType::kFocusLost});
    Pump();
    EXPECT_EQ(Flags().paused, 1) << "focus loss pauses";
    EXPECT_EQ(g_pauses, 1) << "pause hook runs once";
    EXPECT_EQ(fake_->title(), "Vexolids 1.0 <pause>");

    fake_->PushEvent({EventType::kFocusGained});
    Pump();
    EXPECT_EQ(Flags().paused, 0) << "focus gain resumes";
    EXPECT_EQ(g_resumes, 1) << "resume hook";
    EXPECT_EQ(fake_->title(), "Vexolids 1.0") << "caption restored";

    Settings().debug_mode = 1;
    fake_->PushEvent({EventType::kFocusLost});
    Pump();
    EXPECT_EQ(Flags().paused, 0) << "debug mode never pauses";
    EXPECT_EQ(g_pauses, 1) << "debug mode never pauses";
    Settings().debug_mode = 0;

    fake_->PushEvent({EventType::kFocusLost});
    Pump();
    SetAutoPause(0);
    EXPECT_EQ(Flags().paused, 0) << "auto pause off resumes at once";
    EXPECT_EQ(g_resumes, 2) << "auto pause off runs the resume hook";
    fake_->PushEvent({EventType::kFocusLost});
    Pump();
    EXPECT_EQ(Flags().paused, 0) << "no pause while auto pause is off";
}

// What an unattended program (the self-playing demo) relies on: with auto pause off
// frames keep their pace while the window is inactive, and the caption stays.
TEST_F(PumpTest, WithAutoPauseOffFramesRunOnWhileInactive) {
    SetTitle("Demo");
    SetAutoPause(0);
    fake_->PushEvent({EventType::kFocusLost});
    fake_input::SetWindowActive(false);
    const double start = fake_->NowMs();
    for (int i = 0; i < 3; ++i) ShowFrame();
    EXPECT_EQ(Flags().paused, 0);
    EXPECT_EQ(fake_->title(), "Demo");
    // Three frames at the window's 60 per second, and no pause loop.
    EXPECT_LT(fake_->NowMs() - start, 3 * 1000.0 / 60 + 5);
    SetAutoPause(1);
}

// Reactivation alone resumes play: no key or mouse needed, and within one short
// nap of the focus coming back. A key tapped as the window comes back is seen by
// the next frame although it is up again by the time the keyboard is read.
TEST_F(PumpTest, PausedFrameResumesAsSoonAsTheWindowIsActiveAgain) {
    const testing::LogCapture log;
    const PauseHooks hooks;
    SetTitle("Vexolids 1.0");
    fake_->PushEvent({EventType::kFocusLost});
    Pump();
    const double start = fake_->NowMs();
    fake_->PushEventAt(start + 100, {EventType::kOther});
    fake_->PushEventAt(start + 1800, {EventType::kFocusGained});
    fake_->PushEventAt(start + 1800, {EventType::kKeyDown, 0, kKeyS});
    ShowFrame();
    const double resumed = fake_->NowMs() - start;
    EXPECT_THAT(log.Text(), HasSubstr("pause loop in showscreen/hibernate\npause loop ended\n"));
    EXPECT_EQ(g_pump_hides, 1) << "hide hook once per second of pause";
    EXPECT_EQ(g_resumes, 2) << "resume by activation and by the loop's end";
    EXPECT_EQ(Flags().paused, 0) << "resumed";
    EXPECT_EQ(fake_->title(), "Vexolids 1.0") << "caption restored";
    // One nap of the pause loop, then the frame's own pacing: one frame interval.
    EXPECT_GE(resumed, 1800) << "resumed within a nap of reactivation";
    EXPECT_LT(resumed, 1800 + 50 + 20) << "resumed within a nap of reactivation";
    EXPECT_EQ(FramesSinceInputWait(), 1) << "reactivation reset the counter, then one frame";
    EXPECT_EQ(KeyDown(kKeyS), 1) << "the tap is seen by the first frame";
    ShowFrame();
    EXPECT_EQ(KeyDown(kKeyS), 0) << "and only by that one";
}

// A wait that is not a pause (as WaitForMouseClick runs it) ends on pointer motion
// the platform reports, even where the position read back has not changed.
TEST_F(PumpTest, ActivityWaitEndsOnPointerMotion) {
    const double start = fake_->NowMs();
    fake_->PushEventAt(start + 250, {EventType::kPointerMotion});
    FramesSinceInputWait() = 31;
    WaitForActivity();
    EXPECT_EQ(FramesSinceInputWait(), 0);
    EXPECT_LT(fake_->NowMs() - start, 250 + 20);
}

TEST_F(PumpTest, EscEndsOnlyWhileEnabled) {
    ProgramEndCapture end;
    fake_input::PressKey(kEsc);
    SetEscapeEnds(0);
    EXPECT_EQ(end.Run([] { ShowFrame(); }), ProgramEndCapture::kNoEnd) << "esc ignored";
    EXPECT_EQ(SetEscapeEnds(1), 1) << "SetEscapeEnds returns the new value";
    EXPECT_EQ(end.Run([] { ShowFrame(); }), 0);
}

TEST_F(PumpTest, AltF4EndsEvenWithEscDisabled) {
    ProgramEndCapture end;
    SetEscapeEnds(0);
    fake_input::PressKey(kLeftAlt);
    EXPECT_EQ(end.Run([] { ShowFrame(); }), ProgramEndCapture::kNoEnd) << "Alt alone ignored";
    fake_input::ReleaseKey(kLeftAlt);
    fake_input::PressKey(kF4);
    EXPECT_EQ(end.Run([] { ShowFrame(); }), ProgramEndCapture::kNoEnd) << "F4 alone ignored";
    fake_input::PressKey(kLeftAlt);
    EXPECT_EQ(end.Run([] { ShowFrame(); }), 0);
}

std::vector<EventType> g_routine_saw;
std::vector<int> g_queued_when_seen;
void OnWindowMessage() {
    g_routine_saw.push_back(PendingMessage().type);
    g_queued_when_seen.push_back(g_input->typed_count);
}

TEST_F(PumpTest, MessageRoutineSeesEachEventBeforeItIsHandled) {
    g_routine_saw.clear();
    g_queued_when_seen.clear();
    const ScopedNamedRoutine routine(OnWindowMessage, "TSY_WIN32_MSG");
    fake_->PushEvent({EventType::kTypedChar, 'a'});
    fake_->PushEvent({EventType::kOther});
    fake_->PushEvent({EventType::kTypedChar, 'b'});
    ShowFrame();
    EXPECT_EQ(g_routine_saw, (std::vector<EventType>{EventType::kTypedChar, EventType::kOther,
                                                     EventType::kTypedChar}))
        << "routine called once per event, in order";
    EXPECT_EQ(g_queued_when_seen, (std::vector<int>{0, 1, 1}))
        << "called before the event is handled";
    EXPECT_EQ(PendingMessage().type, EventType::kNone) << "nothing pending outside the routine";
}

TEST_F(PumpTest, TypedCharactersReachTheQueue) {
    for (char c : {'h', 'i', '\r', '\x01', '\b'}) fake_->PushEvent({EventType::kTypedChar, c});
    Pump();
    std::string got;
    for (RtString c = NextTypedChar(); c.length() > 0; c = NextTypedChar()) got += c.c_str();
    EXPECT_EQ(got, "hi\n\b");

    for (int i = 0; i < 17; ++i)
        fake_->PushEvent({EventType::kTypedChar, static_cast<char>('a' + i)});
    Pump();
    got.clear();
    for (RtString c = NextTypedChar(); c.length() > 0; c = NextTypedChar()) got += c.c_str();
    EXPECT_EQ(got, "abcdefghijklmnop");
}

TEST_F(PumpTest, HotPlugAndWheelEventsReachTheInputDevices) {
    const int index = fake_input::AttachJoystick("Pad");
    fake_->PushEvent({EventType::kJoystickAdded, 0, index});
    Pump();
    EXPECT_EQ(JoystickCount(), 1);
    EXPECT_THAT(std::string(JoystickName(0).c_str()), HasSubstr("Pad"));

    const int id = fake_input::JoystickInstanceIdAt(index);
    fake_input::DetachJoystick(index);
    fake_->PushEvent({EventType::kJoystickRemoved, 0, id});
    Pump();
    EXPECT_EQ(JoystickCount(), 0);

    fake_->PushEvent({EventType::kMouseWheel, 0, 2});
    fake_->PushEvent({EventType::kMouseWheel, 0, -1});
    Pump();
    EXPECT_EQ(g_input->pending_wheel, 1);
}

// Key events pumped inside ShowFrame count for the next frame, even when the key's
// state never showed it down.
TEST_F(PumpTest, AKeyTappedBetweenFramesIsPressedAndReleasedInTheNextFrame) {
    ShowFrame();
    EXPECT_EQ(KeyPressed(kKeyS), 0);
    fake_->PushEvent({EventType::kKeyDown, 0, kKeyS});
    fake_->PushEvent({EventType::kKeyUp, 0, kKeyS});
    ShowFrame();
    EXPECT_EQ(KeyDown(kKeyS), 0);
    EXPECT_EQ(KeyPressed(kKeyS), 1);
    EXPECT_EQ(KeyReleased(kKeyS), 1);
    ShowFrame();
    EXPECT_EQ(KeyPressed(kKeyS), 0);
    EXPECT_EQ(KeyReleased(kKeyS), 0);
}

// The frame reset arms the poll: the frame's first KeyDown reads the device, or
// PresentFrame does when the frame asked for no key.
TEST_F(PumpTest, KeyboardIsReadOncePerFrame) {
    ShowFrame();
    EXPECT_EQ(g_input->poll_skip_counter, kArmKeyboardPoll);
    const int reads = fake_input::KeyboardReads();
    for (int i = 0; i < 50; ++i) KeyDown(kKeyS);
    EXPECT_EQ(fake_input::KeyboardReads(), reads + 1);
    ShowFrame();
    EXPECT_EQ(fake_input::KeyboardReads(), reads + 1);
    ShowFrame();
    EXPECT_EQ(fake_input::KeyboardReads(), reads + 2);
}

TEST_F(PumpTest, ActivationRequestBringsTheWindowForwardOnce) {
    Flags().activate_request = 1;
    ::testing::internal::CaptureStdout();
    ShowFrame();
    ShowFrame();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "activate\nok\n");
    EXPECT_EQ(Flags().activate_request, 0);
}

}  // namespace
}  // namespace tessary
