// The soap-bubble placement editor: a designer's tool, not part of the
// bathroom's flow. It places bubbles made from a template in mirrored pairs:
// one follows the pointer, its twin mirrors it across x = 0; the keys set
// their depth, size and shape, and S drops the pair and starts the next.
// It saves nothing; each drop is written to the log, so that what was placed
// can be copied out of a run.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "engine/render/render.h"

namespace bathroom {

class LevelEditor : public engine::Behaviour {
 public:
  // Its root carries the MeshRenderer whose shape the keys change.
  engine::ObjectTemplate Prefab_SoapBubble;
  // The pair being placed: 0 follows the pointer, 1 mirrors it; any further
  // element is only resized and reshaped. A list shorter than two grows to
  // two with the first pair; empty or destroyed entries are skipped.
  std::vector<engine::Ref<engine::SceneObject>> Current_SoapBubble;

 private:
  int LastMesh = 0;
  bool IsSpawn = false;
  engine::Vec3 MousePosition;
  engine::Vec3 LastPosition{0, 0, 0};
  engine::Vec3 LastScale{1, 1, 1};

 public:
  // The shapes keypad 1, 2 and 3 pick; a key without its shape does nothing.
  std::vector<engine::Shape> Mesh;

  void onFrame() override;

 private:
  // The pair at the pointer, its depth moved by the "Vertical" axis.
  void FollowPointer();
  // S: drops the pair being placed and creates the next one on top of it.
  void SpawnPair();
  // Keypad plus, else keypad minus.
  void Resize();
  // Keypad 1, else 2, else 3.
  void Reshape();

  engine::SceneObject* Element(std::size_t i) const;
  void SetShape(engine::SceneObject& bubble, int index) const;
};

}  // namespace bathroom
