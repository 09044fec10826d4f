#include "scenes/scenes.h"

namespace scenes {

void registerAll(engine::World& world) {
  // The rooms are empty until their content is built.
  const char* names[] = {kTitle, "MainRoom", "BathRoom", "BedRoom", "Kitchen", "MiniGame", "Doctor"};
  int index = 0;
  for (const char* name : names) world.registerScene({name, index++, [](engine::World&) {}});
}

}  // namespace scenes
