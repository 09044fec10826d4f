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

// At most 60 game frames a second, whatever the display's rate; the slack
// lets a 60 Hz display's slightly early calls through.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kSlackMs = 1.5;

struct BrowserRun {
  BrowserRun(World& world, Backend& backend, const RunLimits& limits, const InputScript* script)
      : run(world, backend, limits, script) {}
  FrameRun run;
  double due = 0;  // when the next frame may run, in the page's clock (ms)
  bool started = false;
};

void onAnimationFrame(void* arg) {
  auto* r = static_cast<BrowserRun*>(arg);
  const double now = emscripten_get_now();
  if (r->started && now < r->due - kSlackMs) return;
  // A page that was hidden (no animation frames) starts a new count.
  r->due = r->started && now - r->due < kFrameMs ? r->due + kFrameMs : now + kFrameMs;
  r->started = true;
  if (r->run.step()) return;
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
