// The glyph tables and font scales held by the graphics device. Filled in by the
// bitmap fonts.
#pragma once

namespace tessary {

struct FontTables {};

}  // namespace tessary
