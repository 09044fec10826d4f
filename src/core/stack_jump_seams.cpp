#include "core/stack_jump_seams.h"

namespace core {

StackBlock* stackBlock(engine::SceneObject& block) { return block.getComponent<StackBlock>(); }

}  // namespace core
