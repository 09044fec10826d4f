// "Doctor": the examination room, seen straight on from farther away. The office
// never touches the pet: it stays in its vase as spawned.
#include "scenes/builders.h"
#include "scenes/room.h"

namespace scenes {

void buildDoctor(engine::World& world) {
  namedRoom(world, {{0.88f, 0.97f, 0.95f}, {0.70f, 0.80f, 0.82f}, {0.90f, 0.30f, 0.35f}}, kDoctorRoom, "Doctor_Sign",
            "Doctor", {0, 7.5f, 4.8f});
}

}  // namespace scenes
