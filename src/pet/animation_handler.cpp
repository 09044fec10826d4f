#include "engine/render/platform.h"
#include "pet/pet.h"

namespace pet {

engine::Ref<AnimationHandler> AnimationHandler::_instance;

void AnimationHandler::onCreated() {
  _instance = this;
  // The pet listens without being touched: the screen must not go dark on it.
  engine::Platform::in(world()).setSleepTimeout(engine::kSleepNever);
}

}  // namespace pet
