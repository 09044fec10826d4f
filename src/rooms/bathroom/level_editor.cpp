#include "rooms/bathroom/level_editor.h"

#include <cstdio>
#include <string>

#include "core/room_kit.h"

namespace bathroom {

namespace {

// The depth a held up or down key moves the pair by in one frame, and what a
// keypad plus or minus adds to every axis of the scale.
constexpr float kDepthStep = 0.05f;
constexpr float kScaleStep = 0.05f;

std::string vec(engine::Vec3 v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return text;
}

}  // namespace

// Following comes first, so that a pair dropped with S in this frame is
// dropped where the pointer is now, and the pair it creates only jumps to the
// pointer in the next frame. Size and shape come after S, so that a key
// pressed together with the first S already acts on the new pair.
void LevelEditor::onFrame() {
  FollowPointer();
  if (world().input().keyPressed(engine::Key::S)) SpawnPair();
  Resize();
  Reshape();
}

void LevelEditor::FollowPointer() {
  if (!IsSpawn) return;
  MousePosition = core::pointerWorldPoint(world());
  const float d = world().input().axis("Vertical") * kDepthStep;
  if (auto* first = Element(0)) first->setPosition({MousePosition.x, MousePosition.y, first->position().z + d});
  if (auto* mirror = Element(1)) mirror->setPosition({-MousePosition.x, MousePosition.y, mirror->position().z + d});
}

void LevelEditor::SpawnPair() {
  if (IsSpawn) {
    if (auto* first = Element(0)) {
      LastPosition = first->position();
      LastScale = first->localScale();
      world().log().write("SoapBubble pair dropped at " + vec(LastPosition) + " and its mirror, scale " +
                          vec(LastScale) + ", shape " + std::to_string(LastMesh));
    }
  }
  // The dropped pair stays in the scene; the list only lets go of it.
  if (Current_SoapBubble.size() < 2) Current_SoapBubble.resize(2);
  engine::SceneObject& first = world().instantiate(Prefab_SoapBubble, LastPosition);
  engine::SceneObject& mirror =
      world().instantiate(Prefab_SoapBubble, LastPosition, engine::Quat::fromEuler({0, 0, 180}));
  Current_SoapBubble[0] = &first;
  Current_SoapBubble[1] = &mirror;
  for (engine::SceneObject* bubble : {&first, &mirror}) {
    bubble->setLocalScale(LastScale);
    SetShape(*bubble, LastMesh);
  }
  IsSpawn = true;
}

void LevelEditor::Resize() {
  if (!IsSpawn) return;
  const engine::Input& input = world().input();
  float step = 0;
  if (input.keyPressed(engine::Key::KeypadPlus))
    step = kScaleStep;
  else if (input.keyPressed(engine::Key::KeypadMinus))
    step = -kScaleStep;
  if (step == 0) return;
  for (std::size_t i = 0; i < Current_SoapBubble.size(); ++i)
    if (auto* bubble = Element(i)) bubble->setLocalScale(bubble->localScale() + engine::Vec3{step, step, step});
}

void LevelEditor::Reshape() {
  if (!IsSpawn) return;
  const engine::Input& input = world().input();
  int index = -1;
  if (input.keyPressed(engine::Key::Keypad1))
    index = 0;
  else if (input.keyPressed(engine::Key::Keypad2))
    index = 1;
  else if (input.keyPressed(engine::Key::Keypad3))
    index = 2;
  if (index < 0) return;
  if (static_cast<std::size_t>(index) >= Mesh.size()) {
    world().log().once("LevelEditor.Mesh." + std::to_string(index), "LevelEditor: no shape " + std::to_string(index) +
                                                                        " in Mesh; keypad " +
                                                                        std::to_string(index + 1) + " does nothing");
    return;
  }
  for (std::size_t i = 0; i < Current_SoapBubble.size(); ++i)
    if (auto* bubble = Element(i)) SetShape(*bubble, index);
  LastMesh = index;
}

engine::SceneObject* LevelEditor::Element(std::size_t i) const {
  return i < Current_SoapBubble.size() ? Current_SoapBubble[i].get() : nullptr;
}

// A shape missing from Mesh leaves the template's own.
void LevelEditor::SetShape(engine::SceneObject& bubble, int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= Mesh.size()) return;
  if (auto* renderer = bubble.getComponent<engine::MeshRenderer>())
    renderer->setShape(Mesh[static_cast<std::size_t>(index)]);
}

}  // namespace bathroom
