// Render benchmarks. Window cases need an X display (run under xvfb-run).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/desktop.h"
#include "engine/render/test_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
  double firstFrameSeconds = -1;
  long peakKilobytes = 0;
  bool ok = false;
};

// Starts a program, times it from the start until it says "presented", and
// takes its peak resident memory when it has gone.
Launch launch(const char* program) {
  Launch result;
  int out[2];
  if (pipe(out) != 0) return result;
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) {
    said.append(buf, static_cast<std::size_t>(n));
    if (result.firstFrameSeconds < 0 && said.find("presented") != std::string::npos)
      result.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  result.peakKilobytes = usage.ru_maxrss;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.firstFrameSeconds >= 0;
  return result;
}

void firstFrame(benchmark::State& state, const char* program) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    Launch l = launch(program);
    if (!l.ok) {
      state.SkipWithError("the program did not show a frame");
      return;
    }
    state.SetIterationTime(l.firstFrameSeconds);
    peak = std::max(peak, l.peakKilobytes);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
}

// Both side by side in one run: the game's window on the test scene, and the
// bare SDL2 window that only clears.
void BM_FirstFrame_TestSceneWindow(benchmark::State& state) { firstFrame(state, RENDER_SCENE_WINDOW); }
void BM_FirstFrame_BareSdlClear(benchmark::State& state) { firstFrame(state, RENDER_SDL_CLEAR); }
BENCHMARK(BM_FirstFrame_TestSceneWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFrame_BareSdlClear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double v : ms) sum += v;
  state.counters["frame_mean_ms"] = sum / static_cast<double>(ms.size());
  state.counters["frame_p50_ms"] = ms[ms.size() / 2];
  state.counters["frame_p95_ms"] = ms[ms.size() * 95 / 100];
  state.counters["frame_max_ms"] = ms.back();
}

constexpr int kFrames = 600;

// 600 frames of the test scene drawn offscreen at the window's size: the
// frame itself (game, animation, drawing), without a display.
void BM_TestScene600Frames_Offscreen(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    engine::World world;
    world.screen() = {540, 960, 0, 0, 540, 960};
    auto shots = engine::HeadlessScreenshots::start(world, {});
    if (!shots) {
      state.SkipWithError("no offscreen context");
      return;
    }
    engine::buildRenderTestScene(world);
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      const auto t = Clock::now();
      world.frame(1.0f / 60);
      shots->afterFrame();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    // Reading the picture back waits until the GPU has finished every frame.
    benchmark::DoNotOptimize(shots->frame());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  report(state, ms);
}
BENCHMARK(BM_TestScene600Frames_Offscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// 600 frames of the test scene in the window, from one shown frame to the next.
void BM_TestScene600Frames_Window(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    engine::World world;
    engine::buildRenderTestScene(world);
    engine::DesktopOptions o;
    o.frames = kFrames;
    o.vsync = false;
    Clock::time_point last, first;
    o.presented = [&](int frame) {
      auto now = Clock::now();
      if (frame == 1)
        first = now;
      else
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    if (engine::runDesktop(world, o) != 0) {
      state.SkipWithError("no window");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(last - first).count());
  }
  report(state, ms);
}
BENCHMARK(BM_TestScene600Frames_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
