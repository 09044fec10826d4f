#include "scenes/scenes.h"

#include "ads/ad_manager.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "scenes/pet.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "shell/shell.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Shape;
using engine::Vec3;
using engine::World;

SceneObject& prop(World& world, const std::string& name, Shape shape, Color color, Vec3 position, Vec3 scale,
                  Vec3 euler = {}) {
  SceneObject& o = world.createObject(name);
  o.setPosition(position);
  o.setLocalScale(scale);
  o.setEulerAngles(euler);
  o.addComponent<engine::MeshRenderer>(shape, color);
  return o;
}

// A window on the back wall, with its frame and a bit of sky.
void window(World& world, Vec3 centre) {
  prop(world, "Window_Frame", Shape::box(), {0.98f, 0.98f, 0.95f}, centre, {2.6f, 2.2f, 0.1f});
  prop(world, "Window_Sky", Shape::box(), {0.60f, 0.82f, 0.98f}, centre + Vec3{0, 0, -0.06f}, {2.3f, 1.9f, 0.05f});
  prop(world, "Window_Bar", Shape::box(), {0.98f, 0.98f, 0.95f}, centre + Vec3{0, 0, -0.1f}, {0.08f, 1.9f, 0.04f});
}

// ---------------------------------------------------------------- title

void buildTitle(World& world) {
  // The run's ad manager: it survives every later scene.
  ads::addAdManager(world);
  SceneObject& cameraObject = world.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.setPosition({0, 0.6f, -10});
  cameraObject.addComponent<engine::Camera>();
  prop(world, "Wall", Shape::box(), {0.55f, 0.80f, 0.60f}, {0, 3, 5}, {16, 14, 0.2f});
  // The floor a little higher than a room's, so that the pet's vase stands on
  // it clear of the play button.
  constexpr float kTitleFloorY = kFloorY + 0.4f;
  prop(world, "Floor", Shape::box(), {0.85f, 0.72f, 0.50f}, {0, kTitleFloorY - 0.2f, -1.5f}, {16, 0.4f, 13});

  SceneObject& pet = world.createObject("Title_Cactus");
  // 1.05 from the soil down to the vase's bottom.
  pet.setPosition({0, kTitleFloorY + 1.05f * 1.5f, -0.5f});
  pet.setEulerAngles({0, 180, 0});
  pet.setLocalScale({1.5f, 1.5f, 1.5f});
  buildCactusModel(pet);

  SceneObject& screen = world.createObject("Canvas");
  screen.addComponent<engine::Canvas>();
  SceneObject& canvas = safePanel(screen);
  SceneObject& title = element(canvas, "Title_Name", {0.5f, 1}, {0.5f, 1}, {0, -300}, {1000, 220});
  auto& text = title.addComponent<engine::Text>();
  text.setText("Pricklet");
  text.setFontSize(170);
  text.setColor({0.18f, 0.42f, 0.20f, 1});

  SceneObject& menu = world.createObject("MainMenu");
  auto& mainMenu = menu.addComponent<MainMenu>();
  SceneObject& play =
      roundButton(canvas, "Title_Play", "Play", {0.5f, 0}, {0, kBannerHeight + 30 + 120}, 240, {0.95f, 0.55f, 0.25f});
  play.getComponent<engine::Button>()->onClick([target = engine::Ref<MainMenu>(mainMenu)] {
    if (auto* m = target.get()) m->Play();
  });
}

// ---------------------------------------------------------------- rooms

void buildMainRoom(World& world) {
  Room room = buildRoom(world, {{0.96f, 0.88f, 0.74f}, {0.72f, 0.52f, 0.36f}, {0.45f, 0.70f, 0.90f}});
  window(world, {-2.2f, 3.4f, 4.85f});
  prop(world, "Shelf", Shape::box(), {0.60f, 0.40f, 0.26f}, {2.3f, 2.2f, 4.7f}, {1.6f, 0.12f, 0.4f});
  prop(world, "Shelf_Book", Shape::box(), {0.85f, 0.30f, 0.30f}, {2.0f, 2.55f, 4.7f}, {0.18f, 0.6f, 0.3f});
  prop(world, "Shelf_Ball", Shape::sphere(), {0.98f, 0.80f, 0.30f}, {2.6f, 2.48f, 4.7f}, {0.45f, 0.45f, 0.45f});
  prop(world, "Lamp_Stand", Shape::cylinder(), {0.3f, 0.3f, 0.32f}, {-2.7f, kFloorY + 1.2f, 3}, {0.1f, 1.2f, 0.1f});
  prop(world, "Lamp_Shade", Shape::cone(), {0.98f, 0.92f, 0.70f}, {-2.7f, kFloorY + 2.6f, 3}, {0.9f, 0.6f, 0.9f});

  SceneObject& setUp = world.createObject("MainRoom");
  auto& mainRoom = setUp.addComponent<MainRoom>();
  mainRoom.Dance_Button = room.game->UISettings.Dance_Button;
}

// The other rooms: the controller, the pet and the ways out, in the room's
// colours, with the room's name on a board on the wall.
void buildPlainRoom(World& world, const RoomLook& look, const char* sign, const char* name) {
  Room room = buildRoom(world, look);
  const Vec3 boardAt{0, 4.2f, 4.8f};
  prop(world, sign, Shape::roundedBox(0.2f), look.accent, boardAt, {3.8f, 1.0f, 0.1f});
  // The name goes on the screen where the camera sees the board: with a fixed
  // vertical view that is the same fraction of the screen's height on every
  // screen, and the board is always wider than the name.
  const auto* camera = room.camera->getComponent<engine::Camera>();
  const float height = static_cast<float>(world.screen().height);
  const float y = camera && height > 0 ? camera->worldToScreenPoint(boardAt).y / height : 0.7f;
  SceneObject& label =
      element(*room.canvas->parent(), std::string(sign) + "_Name", {0.5f, y}, {0.5f, y}, {0, 0}, {600, 100});
  auto& text = label.addComponent<engine::Text>();
  text.setText(name);
  text.setFontSize(56);
  text.setColor(inkOn(look.accent));
}

}  // namespace

void registerAll(World& world) {
  world.registerScene({kTitle, 0, buildTitle});
  world.registerScene({"MainRoom", 1, buildMainRoom});
  world.registerScene({"BathRoom", 2, [](World& w) {
                         buildPlainRoom(w, {{0.80f, 0.92f, 0.98f}, {0.92f, 0.94f, 0.96f}, {0.30f, 0.62f, 0.90f}},
                                        "BathRoom_Sign", "Bathroom");
                       }});
  world.registerScene({"BedRoom", 3, [](World& w) {
                         buildPlainRoom(w, {{0.50f, 0.45f, 0.72f}, {0.42f, 0.32f, 0.30f}, {0.95f, 0.85f, 0.45f}},
                                        "BedRoom_Sign", "Bedroom");
                       }});
  world.registerScene({"Kitchen", 4, [](World& w) {
                         buildPlainRoom(w, {{0.99f, 0.93f, 0.70f}, {0.80f, 0.78f, 0.74f}, {0.90f, 0.45f, 0.30f}},
                                        "Kitchen_Sign", "Kitchen");
                       }});
  world.registerScene({"MiniGame", 5, [](World& w) {
                         buildPlainRoom(w, {{0.70f, 0.88f, 0.98f}, {0.45f, 0.72f, 0.40f}, {0.98f, 0.60f, 0.25f}},
                                        "MiniGame_Sign", "Gym");
                       }});
  world.registerScene({"Doctor", 6, [](World& w) {
                         buildPlainRoom(w, {{0.88f, 0.97f, 0.95f}, {0.70f, 0.80f, 0.82f}, {0.90f, 0.30f, 0.35f}},
                                        "Doctor_Sign", "Doctor");
                       }});
}

}  // namespace scenes
