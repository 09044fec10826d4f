// "BedRoom": the pet out of its vase behind the pointer plane, seen straight on,
// and the room controller.
#include "rooms/bedroom/bedroom.h"

#include "scenes/builders.h"
#include "scenes/room.h"

namespace scenes {

void buildBedRoom(engine::World& world) {
  namedRoom(world, {{0.50f, 0.45f, 0.72f}, {0.42f, 0.32f, 0.30f}, {0.95f, 0.85f, 0.45f}}, kCareRoom, "BedRoom_Sign",
            "Bedroom", {0, 4.2f, 4.8f});

  // After the controller, which spawns the pet the room prepares.
  world.createObject("BedRoom").addComponent<bedroom::BedRoom>();
}

}  // namespace scenes
