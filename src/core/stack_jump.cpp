/*
 * Looks a block's behaviour up by interface, not by concrete class.
 */
#include "core/stack_jump.h"

namespace core {

StackBlock* stackBlock(engine::SceneObject& block) { return block.getComponent<StackBlock>(); }

}  // namespace core
