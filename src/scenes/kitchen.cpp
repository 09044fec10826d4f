// "Kitchen": the pet out of its vase behind the pointer plane, seen straight on,
// and the kitchen controller.
#include "rooms/kitchen/kitchen.h"

#include "scenes/builders.h"
#include "scenes/room.h"

namespace scenes {

void buildKitchen(engine::World& world) {
  namedRoom(world, {{0.99f, 0.93f, 0.70f}, {0.80f, 0.78f, 0.74f}, {0.90f, 0.45f, 0.30f}}, kCareRoom, "Kitchen_Sign",
            "Kitchen", {0, 4.2f, 4.8f});

  // After the controller, which spawns the pet the kitchen prepares.
  world.createObject("Kitchen").addComponent<kitchen::Kitchen>();
}

}  // namespace scenes
