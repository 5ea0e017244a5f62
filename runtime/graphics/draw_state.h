// The 2D drawing state held by the graphics device. Filled in by the sprite drawing.
#pragma once

namespace tessary {

struct DrawState {};

}  // namespace tessary
