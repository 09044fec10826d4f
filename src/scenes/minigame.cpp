// "MiniGame": the stack-jump game and the gym, under a perspective camera.
#include "scenes/builders.h"
#include "scenes/room.h"

namespace scenes {

void buildMiniGame(engine::World& world) {
  namedRoom(world, {{0.70f, 0.88f, 0.98f}, {0.45f, 0.72f, 0.40f}, {0.98f, 0.60f, 0.25f}}, RoomGeometry{},
            "MiniGame_Sign", "Gym", {0, 4.2f, 4.8f});
}

}  // namespace scenes
