// The physics layers of the game's scenes, as a project's layer list holds
// them. Rooms' layer masks are made of these (engine::layerBit).
#pragma once

namespace scenes {

inline constexpr int kDefaultLayer = 0;
// The pet's body collider: what the towel, the hair dryer and the doctor's
// tools look for.
inline constexpr int kBodyLayer = 8;

}  // namespace scenes
