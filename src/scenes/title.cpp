// The title screen: the pet in its vase under the game's name, and the play
// button that loads the first room.
#include "ads/ad_manager.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "scenes/builders.h"
#include "scenes/controls.h"
#include "scenes/parents.h"
#include "scenes/pet.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "shell/shell.h"

namespace scenes {

void buildTitle(engine::World& world) {
  using engine::Shape;
  // The run's ad manager: it survives every later scene.
  ads::addAdManager(world);
  engine::SceneObject& cameraObject = world.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.setPosition({0, 0.6f, -10});
  cameraObject.addComponent<engine::Camera>();
  shape(world, "Wall", Shape::box(), {0.55f, 0.80f, 0.60f}, {0, 3, 5}, {16, 14, 0.2f});
  // The floor a little higher than a room's, so that the pet's vase stands on
  // it clear of the play button.
  constexpr float kTitleFloorY = kFloorY + 0.4f;
  shape(world, "Floor", Shape::box(), {0.85f, 0.72f, 0.50f}, {0, kTitleFloorY - 0.2f, -1.5f}, {16, 0.4f, 13});

  engine::SceneObject& pet = world.createObject("Title_Cactus");
  pet.setPosition({0, kTitleFloorY + kVaseDepth * 1.5f, -0.5f});
  pet.setEulerAngles({0, 180, 0});
  pet.setLocalScale({1.5f, 1.5f, 1.5f});
  buildCactusModel(pet);

  engine::SceneObject& screen = world.createObject("Canvas");
  screen.addComponent<engine::Canvas>();
  engine::SceneObject& canvas = safePanel(screen);
  textElement(canvas, "Title_Name", "Pricklet", {0.5f, 1}, {0.5f, 1}, {0, -300}, {1000, 220}, 170,
              {0.18f, 0.42f, 0.20f, 1});

  engine::SceneObject& menu = world.createObject("MainMenu");
  auto& mainMenu = menu.addComponent<MainMenu>();
  engine::SceneObject& play =
      roundButton(canvas, "Title_Play", "Play", {0.5f, 0}, {0, kBannerHeight + 30 + 120}, 240, {0.95f, 0.55f, 0.25f});
  play.getComponent<engine::Button>()->onClick([target = engine::Ref<MainMenu>(mainMenu)] {
    if (auto* m = target.get()) m->Play();
  });
  // Ads and links, behind the grown-ups' check.
  parentsCorner(canvas);
  soundButton(canvas);
}

}  // namespace scenes
