// The keys the program itself answers, whichever backend it runs on: M
// mutes and unmutes all sound. (Escape is the interface's back key, F11 the
// window's.)
#pragma once

#include "engine/world.h"

namespace app {

// Where the player's mute is kept: a setting of this installation, beside the
// game's own keys and never one of them.
inline constexpr const char* kMutedKey = "pricklet.muted";

// Adds the service that answers M and starts the sound as the stored mute
// says. Call once the settings store and the audio service are set up.
void installProgramKeys(engine::World& world);

}  // namespace app
