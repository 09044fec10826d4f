// "BathRoom": the pet out of its vase behind the pointer plane, seen straight on,
// and the room controller.
#include "rooms/bathroom/bathroom.h"

#include "scenes/builders.h"
#include "scenes/room.h"

namespace scenes {

void buildBathRoom(engine::World& world) {
  namedRoom(world, {{0.80f, 0.92f, 0.98f}, {0.92f, 0.94f, 0.96f}, {0.30f, 0.62f, 0.90f}}, kCareRoom, "BathRoom_Sign",
            "Bathroom", {0, 4.2f, 4.8f});

  // After the controller, which spawns the pet the room prepares.
  world.createObject("BathRoom").addComponent<bathroom::BathRoom>();
}

}  // namespace scenes
