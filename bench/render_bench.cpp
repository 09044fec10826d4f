// Render benchmarks. Window cases need an X display (run under xvfb-run).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/desktop.h"
#include "engine/render/test_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Launch {
  std::string said;  // its standard output
  double firstFrameSeconds = -1;
  long peakKilobytes = 0;
  bool ok = false;
};

// Starts a program, times it from the start until it says "presented", and
// takes its peak resident memory when it has gone. preload: a library put
// under it (LD_PRELOAD), or null.
Launch launch(const std::vector<std::string>& args, const char* preload = nullptr, bool everyFrame = false) {
  Launch result;
  int out[2];
  if (pipe(out) != 0) return result;
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (preload) setenv("LD_PRELOAD", preload, 1);
    if (everyFrame) setenv("PRESENT_PROBE_FRAMES", "1", 1);
    execv(argv[0], argv.data());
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
  result.said = std::move(said);
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && result.firstFrameSeconds >= 0;
  return result;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void firstFrame(benchmark::State& state, const char* program) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    Launch l = launch({program});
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

// The game in its main room for `frames` frames, in a settings folder of
// its own. PRICKLET_BENCH_GAME puts another build of the game in its place
// (an older commit's, for a before and after).
class MainRoom {
 public:
  MainRoom() {
    if (!mkdtemp(dataDir_)) dataDir_[0] = 0;
  }
  ~MainRoom() {
    if (dataDir_[0]) std::filesystem::remove_all(dataDir_);
  }
  bool ok() const { return dataDir_[0] != 0; }
  std::vector<std::string> args(int frames) const {
    const char* other = std::getenv("PRICKLET_BENCH_GAME");
    return {other ? other : PRICKLET_GAME, "--scene", "MainRoom", "--frames", std::to_string(frames), "--data-dir",
            dataDir_};
  }

 private:
  char dataDir_[32] = "/tmp/pricklet-bench-XXXXXX";
};

// The game itself, its main room, one frame in its window, beside the bare
// window: launched in turns so that both see the same machine. The iteration
// time is the game's; the counters hold both medians and the ratios.
void BM_FirstFrame_MainRoomBesideBareWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  MainRoom room;
  if (!room.ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::vector<double> gameMs, bareMs, gameMiB, bareMiB;
  for (auto _ : state) {
    const Launch bare = launch({RENDER_SDL_CLEAR});
    const Launch game = launch(room.args(1), PRESENT_PROBE);
    if (!bare.ok || !game.ok) {
      state.SkipWithError("a program did not show a frame");
      break;
    }
    state.SetIterationTime(game.firstFrameSeconds);
    gameMs.push_back(game.firstFrameSeconds * 1e3);
    bareMs.push_back(bare.firstFrameSeconds * 1e3);
    gameMiB.push_back(static_cast<double>(game.peakKilobytes) / 1024);
    bareMiB.push_back(static_cast<double>(bare.peakKilobytes) / 1024);
  }
  if (gameMs.empty()) return;
  state.counters["game_ms"] = median(gameMs);
  state.counters["bare_ms"] = median(bareMs);
  state.counters["time_ratio"] = median(gameMs) / median(bareMs);
  state.counters["game_peak_MiB"] = median(gameMiB);
  state.counters["bare_peak_MiB"] = median(bareMiB);
  state.counters["memory_ratio"] = median(gameMiB) / median(bareMiB);
}
BENCHMARK(BM_FirstFrame_MainRoomBesideBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void report(benchmark::State& state, std::vector<double>& ms);

// The game's main room in its window at 540x960, 300 frames as fast as they
// go (no vsync under a virtual display): the time from one shown frame to
// the next, after the first.
void BM_MainRoomFrames_Window(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  MainRoom room;
  std::vector<double> ms;
  for (auto _ : state) {
    const Launch game = launch(room.args(300), PRESENT_PROBE, true);
    if (!game.ok) {
      state.SkipWithError("the game did not show a frame");
      break;
    }
    std::vector<long long> at;
    for (std::size_t p = game.said.find("frame "); p != std::string::npos; p = game.said.find("frame ", p + 6))
      at.push_back(std::atoll(game.said.c_str() + p + 6));
    for (std::size_t i = 2; i < at.size(); ++i) ms.push_back(static_cast<double>(at[i] - at[i - 1]) * 1e-6);
    state.SetIterationTime(at.size() > 2 ? static_cast<double>(at.back() - at[1]) * 1e-9 : 0);
  }
  report(state, ms);
}
BENCHMARK(BM_MainRoomFrames_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
    o.paced = false;  // the frame, not the wait for its deadline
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
