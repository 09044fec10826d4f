// The stack-jump game with a stack of N blocks, for the scene benchmark: the
// frame's cost as the stack grows. The blocks stand in a column under the
// spawn point, where a grown stack stands under the camera that follows its
// top. Prints the median frame in milliseconds.
//   stack_bench BLOCKS window|headless [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/interface/interface.h"
#include "engine/render/desktop.h"
#include "engine/render/platform.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "minigame/minigame.h"
#include "scenes/scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: stack_bench BLOCKS window|headless [FRAMES]\n");
    return 2;
  }
  const int blocks = std::atoi(argv[1]);
  const bool window = std::strcmp(argv[2], "window") == 0;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 300;

  engine::World world;
  world.log().setQuiet(true);
  world.setSettings(std::make_unique<engine::SettingsStore>());
  world.screen() = {540, 960, 0, 0, 540, 960};
  engine::Interface::in(world);
  engine::Audio::configure(world, engine::AudioOptions{});
  scenes::registerAll(world);
  if (!world.loadScene("MiniGame")) return 1;
  // Its first frame builds what the scene's hooks make.
  world.frame(1.0f / 60);
  auto* game = minigame::MiniGame::Instance.get();
  if (!game || !game->Bloc_Point) return 1;
  const engine::Vec3 top = game->Bloc_Point->position();
  for (int i = 0; i < blocks; ++i) {
    engine::SceneObject& b = world.instantiate(game->Prefab_Bloc, top, engine::Quat{});
    b.setPosition(top - engine::Vec3{0, b.localScale().y * static_cast<float>(i + 1), 0});
  }
  std::vector<double> ms;
  if (window) {
    engine::DesktopOptions o;
    o.frames = frames;
    o.vsync = false;
    Clock::time_point last;
    o.presented = [&](int frame) {
      const auto now = Clock::now();
      if (frame > 10) ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    if (engine::runDesktop(world, o) != 0) return 1;
  } else {
    for (int i = 0; i < frames; ++i) {
      const auto t = Clock::now();
      world.frame(1.0f / 60);
      if (i > 10) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
  }
  std::printf("%.4f\n", median(ms));
  return 0;
}
