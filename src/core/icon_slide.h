// An icon that slides in from off the screen's edge: the rooms lay their tool
// icons out just outside an edge (an anchored x of +a beyond the right edge's
// anchor) and slide each one to the mirrored place, -a, when its step comes.
//
//   core::slideIn(icon, 0.5f).onComplete([...] { /* show the hint */ });
//
// Nothing else about the icon changes: whether it takes presses during the
// slide is the room's choice (its image's raycastTarget).
#pragma once

#include "engine/object.h"
#include "tween/tween.h"

namespace core {

// Activates the icon and tweens the anchored x of its interface element from
// its current value a to -a, with the default ease. An object without an
// interface element is only activated (the handle then refers to no tween).
tween::Handle slideIn(engine::SceneObject& icon, float duration);

// Puts an icon's anchored x back to where it waits off the screen, keeping y.
void setAnchoredX(engine::SceneObject& icon, float x);

}  // namespace core
