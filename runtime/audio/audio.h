// Sound and music: everything game code and the runtime call for audio.
#pragma once

#include "runtime/audio/music.h"
#include "runtime/audio/sound.h"
