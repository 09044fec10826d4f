// What the office's behaviours share inside this folder.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

namespace doctor::detail {

// Shows or hides an object the scene may have left out.
inline void activate(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace doctor::detail
