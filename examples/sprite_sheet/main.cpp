// SPDX-License-Identifier: Zlib
// An animated sprite from one sprite sheet: eight frames of a spinning coin in a
// row (sheet.png, drawn by make_sheet.py), played one after the other by picking
// each frame's part of the sheet with DrawSlotImageEx. The big coin turns about its
// centre and changes its tint every two seconds; a ring of small ones shows scaling, fading and
// mirroring. The frame count comes from the sheet's size (SlotWidth), so a sheet
// with more frames needs no change here. Left/Right turn the big coin, Up/Down
// size it, T cycles its tint, Esc ends the program.
#include "runtime/tessary.h"

using namespace tessary;

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kSheet = 0;             // image slot
constexpr int kFrame = 32, kGap = 2;  // a frame's size, and the gap between frames
constexpr int kTints[] = {0xFFFFFF, 0x8080FF, 0xFF80FF, 0x80FF80};

// The part of the sheet that holds animation frame `frame`.
DrawImageOptions FramePart(int frame) {
    DrawImageOptions part;
    part.source_x = frame * (kFrame + kGap);
    part.source_width = kFrame;
    part.source_height = kFrame;
    part.origin_x = kFrame / 2.0;  // turn and scale about the frame's centre
    part.origin_y = kFrame / 2.0;
    return part;
}

}  // namespace

void GamePreInit() {
    Settings().width = kWidth;
    Settings().height = kHeight;
    Settings().frames_per_second = 60;
    WindowTitleRef() = "Sprite sheet";
}

int GameMain() {
    LoadSlotImage("sheet.png", kSheet);
    SetClearColour(0x402010);
    const int frames = (SlotWidth(kSheet) + kGap) / (kFrame + kGap);
    // The tests run every example with `--frames N` (end after N frames) and
    // `--screenshot FILE` (save the last frame); ProgramOption reads such options.
    const int limit = ParseInt(ProgramOption("--frames"));  // 0: until Esc
    const RtString screenshot = ProgramOption("--screenshot");
    double turn = 0, size = 4;
    int tint = 0;
    for (int frame = 0; limit == 0 || frame < limit; ++frame) {
        turn += 1.5 + 3 * (KeyDown(kScanRight) - KeyDown(kScanLeft));
        size = MinReal(MaxReal(size + 0.05 * (KeyDown(kScanUp) - KeyDown(kScanDown)), 1), 8);
        if (KeyPressed(kScanT)) tint = (tint + 1) % 4;
        const int shown = frames > 0 ? frame / 6 % frames : 0;  // ten pictures a second

        DrawImageOptions big = FramePart(shown);
        big.scale_x = big.scale_y = size;
        big.rotation = turn;
        big.tint = kTints[(tint + frame / 120) % 4];  // a new tint every two seconds
        DrawSlotImageEx(kSheet, kWidth / 2.0, kHeight / 2.0 - 20, big);

        // Eight small coins around it, each a frame further on, smaller and
        // fainter the further round, the left half mirrored.
        for (int i = 0; i < 8; ++i) {
            DrawImageOptions small = FramePart((shown + i) % MaxInt(frames, 1));
            small.scale_x = small.scale_y = 1.5 - i * 0.1;
            small.alpha = 1.0 - i * 0.08;
            small.flip_x = i >= 4;
            DrawSlotImageEx(kSheet, kWidth / 2.0 + 230 * CosDeg(i * 45.0 - turn / 4),
                            kHeight / 2.0 - 20 + 170 * SinDeg(i * 45.0 - turn / 4), small);
        }
        RenderText("Left/Right: turn    Up/Down: size    T: tint    Esc: quit", 10, 460, 1);
        if (frame + 1 == limit && !screenshot.Empty()) SaveScreenshot(screenshot);
        if (frame + 2 == limit) DrawNextFrame();  // the last frame is drawn, however late
        ShowFrame();
    }
    return 0;
}
