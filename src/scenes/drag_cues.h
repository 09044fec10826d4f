// The cues for dragging (core/drag_cue.h) as the rooms' scenes put them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/drag_cue.h"
#include "engine/world.h"

namespace scenes {

// A hand under `canvas`, hidden, and the cue that shows it for `tools` (a
// tap on one gestures towards `goal`). Call after the room's controller, so
// the cue sees the room as the room has set it up.
core::DragCue& dragCue(engine::SceneObject& canvas, const std::vector<engine::Ref<engine::SceneObject>>& tools,
                       std::uint32_t toolsMask, engine::SceneObject* goal);

}  // namespace scenes
