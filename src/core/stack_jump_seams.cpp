/*
 * Looks up the block or dance leader afresh on each call, so no pointer is kept that could later
 * dangle.
 */
#include "core/stack_jump_seams.h"

namespace core {

StackBlock* stackBlock(engine::SceneObject& block) { return block.getComponent<StackBlock>(); }

void StopDance(engine::World& world) {
  if (auto* leader = world.findBehaviour<DanceLeader>()) leader->StopDance();
}

void StopDanceForGood(engine::World& world) {
  if (auto* leader = world.findBehaviour<DanceLeader>()) leader->StopDanceForGood();
}

}  // namespace core
