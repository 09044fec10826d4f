// The game's scenes, by name and build index, as a scene list would hold them.
#pragma once

#include "engine/world.h"

namespace scenes {

inline constexpr const char* kTitle = "Title";

// Registers every scene of the game with the world: 0 the title screen,
// 1 "MainRoom", then "BathRoom", "BedRoom", "Kitchen", "MiniGame", "Doctor";
// and the tool scenes, at build index -1 ("VoiceLab").
void registerAll(engine::World& world);

}  // namespace scenes
