// "MainRoom": the pet in its vase by the window; the dance button and the
// voice loop come on with the room.
#include "scenes/builders.h"
#include "scenes/controls.h"
#include "scenes/mic_sign.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "shell/shell.h"

namespace scenes {

namespace {

// A window on the back wall, with its frame and a bit of sky.
void window(engine::World& world, engine::Vec3 centre) {
  using engine::Shape;
  shape(world, "Window_Frame", Shape::box(), {0.98f, 0.98f, 0.95f}, centre, {2.6f, 2.2f, 0.1f});
  shape(world, "Window_Sky", Shape::box(), {0.60f, 0.82f, 0.98f}, centre + engine::Vec3{0, 0, -0.06f},
        {2.3f, 1.9f, 0.05f});
  shape(world, "Window_Bar", Shape::box(), {0.98f, 0.98f, 0.95f}, centre + engine::Vec3{0, 0, -0.1f},
        {0.08f, 1.9f, 0.04f});
}

}  // namespace

void buildMainRoom(engine::World& world) {
  using engine::Shape;
  Room room = buildRoom(world, {{0.96f, 0.88f, 0.74f}, {0.72f, 0.52f, 0.36f}, {0.45f, 0.70f, 0.90f}});
  // Home is where the game is: Escape leaves it, after asking.
  room.home->setBackKey(false);
  quitQuestion(*room.canvas);
  // The pet listens: a sign shows it, and a bubble asks to talk until it has.
  micSign(*room.canvas);
  window(world, {-2.2f, 3.4f, 4.85f});
  shape(world, "Shelf", Shape::box(), {0.60f, 0.40f, 0.26f}, {2.3f, 2.2f, 4.7f}, {1.6f, 0.12f, 0.4f});
  shape(world, "Shelf_Book", Shape::box(), {0.85f, 0.30f, 0.30f}, {2.0f, 2.55f, 4.7f}, {0.18f, 0.6f, 0.3f});
  shape(world, "Shelf_Ball", Shape::sphere(), {0.98f, 0.80f, 0.30f}, {2.6f, 2.48f, 4.7f}, {0.45f, 0.45f, 0.45f});
  shape(world, "Lamp_Stand", Shape::cylinder(), {0.3f, 0.3f, 0.32f}, {-2.7f, kFloorY + 1.2f, 3}, {0.1f, 1.2f, 0.1f});
  shape(world, "Lamp_Shade", Shape::cone(), {0.98f, 0.92f, 0.70f}, {-2.7f, kFloorY + 2.6f, 3}, {0.9f, 0.6f, 0.9f});

  engine::SceneObject& setUp = world.createObject("MainRoom");
  auto& mainRoom = setUp.addComponent<MainRoom>();
  mainRoom.Dance_Button = room.game->UISettings.Dance_Button;
}

}  // namespace scenes
