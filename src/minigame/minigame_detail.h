// What the mini-game's and the gym's behaviours share inside their library.
#pragma once

#include "core/room_kit.h"
#include "core/stack_jump_seams.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace minigame::detail {

inline void show(engine::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}
inline void show(const engine::Ref<engine::SceneObject>& o, bool on) { show(o.get(), on); }

// The game controller found when the behaviour was made, as the seam it is.
inline void stopDance(const engine::Ref<engine::Behaviour>& controller) {
  if (auto* leader = dynamic_cast<core::DanceLeader*>(controller.get())) leader->StopDance();
}
inline void stopDanceForGood(const engine::Ref<engine::Behaviour>& controller) {
  if (auto* leader = dynamic_cast<core::DanceLeader*>(controller.get())) leader->StopDanceForGood();
}

}  // namespace minigame::detail
