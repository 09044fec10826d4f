// A small scene that shows what the renderer does: a camera, a coloured box,
// a text, and a second camera in a corner showing a ball of its own. Tests
// look at its screenshots; the benchmarks time it; `pricklet` can show it.
#pragma once

#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "engine/world.h"

namespace engine {

struct RenderTestScene {
  static constexpr Color kBackground{0.20f, 0.40f, 0.80f, 1};
  static constexpr Color kBox{0.90f, 0.15f, 0.10f, 1};
  static constexpr Color kText{1, 1, 1, 1};
  static constexpr Color kInsetBackground{0.10f, 0.60f, 0.20f, 1};
  static constexpr Color kBall{0.95f, 0.85f, 0.10f, 1};
  // Only the inset camera sees this layer.
  static constexpr int kInsetLayer = 8;

  Camera* camera = nullptr;
  MeshRenderer* box = nullptr;
  Text* text = nullptr;
  Camera* inset = nullptr;
  MeshRenderer* ball = nullptr;
};

// Builds the scene into the world as it is; `withInset` adds the second camera.
RenderTestScene buildRenderTestScene(World& world, bool withInset = true);

}  // namespace engine
