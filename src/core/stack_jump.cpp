#include "core/stack_jump.h"

namespace core {

StackBlock* stackBlock(engine::SceneObject& block) { return block.getComponent<StackBlock>(); }

void StopDance(engine::World& world) {
  if (auto* leader = world.findBehaviour<DanceLeader>()) leader->StopDance();
}

}  // namespace core
