// The 2D graphics subsystem's public operations: the texture slots and image
// loading, sprite and rectangle drawing, bitmap fonts, collision, screenshots.
#pragma once

#include "runtime/graphics/builtin_font.h"
#include "runtime/graphics/collision.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/image.h"
#include "runtime/graphics/screenshot.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store.h"
