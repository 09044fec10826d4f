// What the mini-game's and the gym's behaviours share inside their library.
#pragma once

#include "core/stack_jump_seams.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace minigame::detail {

inline void setShown(engine::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}
inline void setShown(const engine::Ref<engine::SceneObject>& o, bool on) { setShown(o.get(), on); }

// The game controller found when the behaviour was made, as the seam it is.
inline void stopDance(const engine::Ref<engine::Behaviour>& controller) {
  if (auto* leader = dynamic_cast<core::DanceLeader*>(controller.get())) leader->StopDance();
}
inline void stopDanceForGood(const engine::Ref<engine::Behaviour>& controller) {
  if (auto* leader = dynamic_cast<core::DanceLeader*>(controller.get())) leader->StopDanceForGood();
}

}  // namespace minigame::detail
