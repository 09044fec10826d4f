// What the bedroom's behaviours share inside this folder.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace bedroom::detail {

// Shows or hides an object the scene may have left out.
inline void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (auto* object = o.get()) object->setActive(on);
}

}  // namespace bedroom::detail
