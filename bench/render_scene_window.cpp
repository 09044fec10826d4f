// The test scene in the game's own window, for the first-frame benchmark: it
// says "presented" when its first frame is on screen, as the game would show it.
#include <cstdio>
#include <cstdlib>

#include "engine/render/desktop.h"
#include "engine/render/test_scene.h"

int main(int argc, char** argv) {
  engine::World world;
  engine::buildRenderTestScene(world);
  engine::DesktopOptions o;
  o.frames = argc > 1 ? std::atoi(argv[1]) : 1;
  o.vsync = false;
  o.paced = false;  // the frame, not the wait for its deadline
  o.presented = [](int frame) {
    if (frame != 1) return;
    std::puts("presented");
    std::fflush(stdout);
  };
  return engine::runDesktop(world, o);
}
