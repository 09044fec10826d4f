#include "scenes/scenes.h"

#include "scenes/builders.h"

namespace scenes {

namespace {

// The scene list: name, build index, builder.
const engine::SceneInfo kScenes[] = {
    {kTitle, 0, buildTitle},      {"MainRoom", 1, buildMainRoom}, {"BathRoom", 2, buildBathRoom},
    {"BedRoom", 3, buildBedRoom}, {"Kitchen", 4, buildKitchen},   {"MiniGame", 5, buildMiniGame},
    {"Doctor", 6, buildDoctor},
};

// Tools for tuning the game, outside the build list: loaded by name only.
const engine::SceneInfo kToolScenes[] = {
    {"VoiceLab", -1, buildVoiceLab},
    {"BubbleEditor", -1, buildBubbleEditor},
};

}  // namespace

void registerAll(engine::World& world) {
  for (const auto& scene : kScenes) world.registerScene(scene);
  for (const auto& scene : kToolScenes) world.registerScene(scene);
}

}  // namespace scenes
