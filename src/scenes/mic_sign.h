// The main room's microphone sign and its speech bubble (shell/mic_sign.h).
#pragma once

#include "engine/world.h"

namespace scenes {

// Under the room's safe-area panel, beside the pet's head.
void micSign(engine::SceneObject& canvas);

}  // namespace scenes
