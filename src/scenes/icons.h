// Icons drawn in code, white on transparent, for interface images to tint:
// what the on-screen controls and the microphone sign show. Each is drawn
// once per world, under its name.
#pragma once

#include <string>

#include "engine/world.h"

namespace scenes {

enum class Icon { SoundOn, SoundOff, Back, Microphone, MicrophoneCrossed };

// The texture's name ("icon_sound_on", ...), drawn on first use.
std::string drawnIcon(engine::World& world, Icon icon);

}  // namespace scenes
