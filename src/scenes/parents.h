// The parents' corner on a screen: its small button and the panel behind
// the grown-ups' check (shell/parents.h).
#pragma once

#include "engine/world.h"

namespace scenes {

// Under `canvas` (a safe-area panel): the button at the top left, and the
// panel above everything else of that canvas, hidden.
void parentsCorner(engine::SceneObject& canvas);

}  // namespace scenes
