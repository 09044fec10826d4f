// The run loop in the browser (built only there): a page may not block, so
// the browser's animation frame calls one step of the run each time, and the
// program exits with the run's code when it ends. Nothing waits: a call that
// comes too soon (a display faster than 60 Hz) is let go.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "engine/backends/backend.h"

namespace engine {

namespace {

struct BrowserRun {
  BrowserRun(World& world, Backend& backend, const RunLimits& limits, const InputScript* script)
      : run(world, backend, limits, script) {}
  FrameRun run;
  // At most 60 game frames a second, whatever the display's rate: the same
  // rule the desktop sleeps by.
  FramePacer pacer;
  int framesRun = 0;
};

// The page learns which animation frames ran a game frame (the others were
// let go): Module.prickletGameFrames counts them, for a test or a benchmark
// that counts frames.
EM_JS(void, pricklet_game_frame, (int frames), { Module["prickletGameFrames"] = frames; });

void onAnimationFrame(void* arg) {
  auto* r = static_cast<BrowserRun*>(arg);
  if (!r->pacer.shouldRun(emscripten_get_now() / 1000.0)) return;
  const bool more = r->run.step();
  pricklet_game_frame(++r->framesRun);
  if (more) return;
  emscripten_cancel_main_loop();
  const int rc = r->run.finish();
  delete r;
  std::fflush(stdout);
  std::fflush(stderr);
  // Ends the program as main's return would (the page's Module.onExit hears it).
  emscripten_force_exit(rc);
}

}  // namespace

int runFrames(World& world, Backend& backend, const RunLimits& limits, const InputScript* script) {
  auto r = std::make_unique<BrowserRun>(world, backend, limits, script);
  if (!r->run.open()) return kRunFailed;
  // Never returns: main's stack, where the world and the backend live, stays
  // as it is while the page calls onAnimationFrame.
  emscripten_set_main_loop_arg(onAnimationFrame, r.release(), 0, 1);
  return kRunOk;
}

}  // namespace engine
