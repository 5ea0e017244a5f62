// SPDX-License-Identifier: Zlib
// Explosion rings, growing score popups and the scrolling star field.
#include "game/game.h"

using namespace tessary;
using __TESSARY__::ExplosionClass;
using __TESSARY__::ScoreExplosionClass;
using __TESSARY__::StarClass;

namespace vexolids {

namespace {

// Red sits in the low byte, green in the next, blue in the third. The masks keep a channel above
// 255 from spilling into its neighbour: 256 becomes 0. Grey 80 packs to 80 + 20480 + 5242880 =
// 5263440.
int PackColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (red & 0xFF) + (green & 0xFF) * 256 + (blue & 0xFF) * 65536;
}

// A star's speed and grey level come from one draw: faster stars are brighter.
void PickStarSpeed(StarClass& s) {
    const int c = RandomInt(2) + 1;
    s.speed = c;
    s.red = s.green = s.blue = c * 80;
}

}  // namespace

void SpawnExplosion(double x, double y, double red, double green, double blue) {
    // Positions and colours lose their fractions here, because the record holds whole numbers.
    ExplosionClass e;
    e.x = static_cast<std::int32_t>(x);
    e.y = static_cast<std::int32_t>(y);
    e.red = static_cast<std::int32_t>(red);
    e.green = static_cast<std::int32_t>(green);
    e.blue = static_cast<std::int32_t>(blue);
    e.radius = kExplosionStartRadius;
    e.angle = 0;
    explosions.PushBack(e);
}

void GrowExplosion(ExplosionClass& e) { e.radius += kExplosionGrowth; }

void DrawExplosion(ExplosionClass& e) {
    const int colour = PackColour(e.red, e.green, e.blue);
    e.angle = 0;
    // Steps of 10 degrees from 0 to 350 put 36 squares on the ring; reaching 360 ends the loop.
    // The angle lives in the record, so it is reset before each drawing.
    do {
        const double x = e.x + CosDeg(e.angle) * e.radius;
        const double y = e.y + SinDeg(e.angle) * e.radius;
        FillRectangle(static_cast<int>(x), static_cast<int>(y), kExplosionSquare, kExplosionSquare,
                      colour);
        e.angle += kExplosionStepDegrees;
    } while (e.angle <= 359);
}

// The radius starts at 50 and grows by 5, so 90 growths reach exactly 500, which still counts as
// running; the 91st finishes it.
bool ExplosionFinished(const ExplosionClass& e) { return e.radius > kExplosionEndRadius; }

void SpawnScorePopup(double x, double y, const RtString& text, double font) {
    ScoreExplosionClass p;
    p.x = x;
    p.y = static_cast<std::int32_t>(y);
    p.text = text;
    p.scale = 0;
    p.font = static_cast<std::int32_t>(font);
    p.offset = 0;
    popups.PushBack(p);
}

void GrowPopup(ScoreExplosionClass& p) { p.scale += kPopupGrowth; }

void DrawPopup(ScoreExplosionClass& p) {
    // Selected before measuring, since the text's width depends on the current font and scale.
    UseFont(p.font, p.scale);
    // Measured proportionally but printed with fixed spacing.
    p.offset = static_cast<std::int32_t>(MeasureText(p.text, 1) / kPopupOffsetDivisor);
    RenderText(p.text, p.x - p.offset, p.y, 0);
}

bool PopupFinished(const ScoreExplosionClass& p) { return p.scale > kPopupEndScale; }

void SpawnStars() {
    for (int i = 0; i < kStarCount; ++i) {
        StarClass s;
        // The draws run in a fixed order, x, y, then speed, so a seed gives the same field. Stars
        // are appended without clearing the list, so a second call would add another 200.
        s.x = RandomInt(static_cast<int>(GameState.screen_width));
        s.y = RandomInt(static_cast<int>(GameState.screen_height));
        PickStarSpeed(s);
        stars.PushBack(s);
    }
}

void UpdateStar(StarClass& s) {
    // Tested before moving, so a star may pass the bottom edge for one drawing. It then returns to
    // the top in the same column with a newly drawn speed and grey.
    if (s.y > GameState.screen_height) {
        s.y = 0;
        PickStarSpeed(s);
    } else {
        s.y += s.speed;
    }
}

void DrawStar(const StarClass& s) {
    FillRectangle(s.x, s.y, kStarSize, kStarSize, PackColour(s.red, s.green, s.blue));
}

void UpdateAndDrawStars() {
    for (int i = 0; i <= stars.Extent(0) - 1; ++i) {
        UpdateStar(stars.At(i));
        DrawStar(stars.At(i));
    }
}

}  // namespace vexolids
