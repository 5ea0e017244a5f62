// SPDX-License-Identifier: Zlib
// The 2D graphics subsystem's public operations: the sprite slots and image
// loading, sprite and rectangle drawing, bitmap fonts, collision.
#pragma once

#include "runtime/graphics/collision.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_draw.h"
#include "runtime/graphics/texture_store.h"
