// "BubbleEditor", a tool for placing soap bubbles on the pet, outside the
// game's rooms: the pet out of its vase, large and straight on, with the
// placement editor on it, a bubble template of the scene's own, three shapes,
// a faint line down the middle where each pair mirrors, and the keys listed
// at the top.
#include <string>

#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "pet/pet.h"
#include "rooms/bathroom/level_editor.h"
#include "scenes/pet_template.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"

namespace scenes {

namespace {

// The pet fills most of the view, so that a bubble at the editor's starting
// scale of 1 is a third of its body's width; its front stands a little
// behind the pointer plane (z 0), where new pairs start.
constexpr float kPetScale = 3;
constexpr Vec3 kPetAt{0, -4.6f, 1.5f};
constexpr float kViewHalfHeight = 5.5f;
constexpr float kCameraY = 0.3f;

// Pale and see-through, with a glint on the side facing the camera. Not the
// pet's own bubble, which stays undrawn until the sponge lathers it: this one
// shows from the moment it is placed.
engine::ObjectTemplate placementBubbleTemplate() {
  return {"SoapBubble", [](engine::SceneObject& root) {
            // Unlit: a lit film of soap would shade to grey on its far side.
            auto& film = root.addComponent<engine::MeshRenderer>(Shape::sphere(), Color{0.88f, 0.96f, 1.0f, 0.45f});
            film.setLit(false);
            auto& shine = shape(root, "Shine", Shape::sphere(12), {1, 1, 1, 0.9f}, {-0.2f, 0.2f, -0.45f},
                                {0.2f, 0.12f, 0.04f}, {0, 0, 35});
            shine.getComponent<engine::MeshRenderer>()->setLit(false);
          }};
}

const char* const kHints[] = {
    "S: drop the pair, start the next", "Mouse: move the pair (mirrored)", "Up / Down: depth", "Keypad + / -: size",
    "Keypad 1 / 2 / 3: shape",
};

}  // namespace

void buildBubbleEditor(engine::World& world) {
  engine::SceneObject& cameraObject = world.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.setPosition({0, kCameraY, -10});
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.setProjection(engine::Camera::Projection::Orthographic);
  camera.setOrthographicSize(kViewHalfHeight);
  // Tiles of a darker blue, so that the pale bubbles stand out.
  camera.setBackgroundColor({0.17f, 0.33f, 0.43f, 1});

  shape(world, "Floor", Shape::box(), {0.86f, 0.90f, 0.93f}, {0, kPetAt.y - 1, 3}, {20, 2, 6});
  shape(world, "MirrorLine", Shape::box(), {1, 1, 1, 0.18f}, {0, kCameraY, -0.5f}, {0.03f, 2 * kViewHalfHeight, 0.01f});

  engine::SceneObject& pet = world.instantiate(cactusTemplate(), kPetAt, engine::Quat::fromEuler({0, 180, 0}));
  pet.setLocalScale({kPetScale, kPetScale, kPetScale});
  if (auto* character = pet.getComponent<pet::Character>(); character && character->Vase)
    character->Vase->setActive(false);

  auto& editor = pet.addComponent<bathroom::LevelEditor>();
  editor.Prefab_SoapBubble = placementBubbleTemplate();
  // Two empty places: the first S fills them.
  editor.Current_SoapBubble.resize(2);
  editor.Mesh = {Shape::sphere(), Shape::capsule(), Shape::roundedBox(0.3f)};

  engine::SceneObject& screen = world.createObject("Canvas");
  screen.addComponent<engine::Canvas>();
  engine::SceneObject& canvas = safePanel(screen);
  textElement(canvas, "BubbleEditor_Title", "Bubble editor", {0.5f, 1}, {0.5f, 1}, {0, -70}, {1000, 100}, 72,
              {0.95f, 0.97f, 1, 1});
  for (int i = 0; i < 5; ++i)
    textElement(canvas, indexed("BubbleEditor_Hint", i), kHints[i], {0.5f, 1}, {0.5f, 1},
                {0, -150 - 54.0f * static_cast<float>(i)}, {1000, 54}, 40, {0.85f, 0.92f, 0.96f, 1});
}

}  // namespace scenes
