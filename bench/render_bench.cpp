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

#include "engine/assets.h"
#include "engine/render/desktop.h"
#include "engine/render/video.h"
#include "launch.h"
#include "engine/render/test_scene.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Launch;
using bench::median;

Launch launch(const std::vector<std::string>& args, const char* preload = nullptr, bool everyFrame = false,
              std::vector<std::pair<std::string, std::string>> env = {}) {
  if (preload) env.emplace_back("LD_PRELOAD", preload);
  if (everyFrame) env.emplace_back("PRESENT_PROBE_FRAMES", "1");
  return bench::launch(args, env);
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

// A folder of its own for a run, gone with the object.
class TempDir {
 public:
  TempDir() {
    if (!mkdtemp(path_)) path_[0] = 0;
  }
  ~TempDir() {
    if (path_[0]) std::filesystem::remove_all(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  bool ok() const { return path_[0] != 0; }
  std::string path() const { return path_; }

 private:
  char path_[32] = "/tmp/pricklet-bench-XXXXXX";
};

// The game in its main room for `frames` frames, in a settings folder of
// its own. PRICKLET_BENCH_GAME puts another build of the game in its place.
class MainRoom {
 public:
  bool ok() const { return data_.ok(); }
  std::vector<std::string> args(int frames, const char* game = nullptr) const {
    const char* other = std::getenv("PRICKLET_BENCH_GAME");
    return {game ? game : other ? other : PRICKLET_GAME, "--scene", "MainRoom", "--frames", std::to_string(frames),
            "--data-dir", data_.path()};
  }

 private:
  TempDir data_;
};

// The game's main room, one frame in its window, beside the bare window,
// launched in turns so that all see the same machine, the first to start
// changing from round to round. Warm: the game's settings folder (with its
// kept programs) and the driver's shader cache as an earlier start left
// them. Cold: both fresh, as on a first start after installing. With
// PRICKLET_BENCH_BEFORE_GAME an older build runs in the same rounds. The
// iteration time is the game's warm start; the counters hold the medians
// (time to the first frame, peak memory, CPU time of the run) and the
// ratios to the bare window.
void BM_FirstFrame_MainRoomBesideBareWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs an X display: run under xvfb-run");
    return;
  }
  struct Contender {
    std::string name;
    const char* program;  // null: the bare window
    MainRoom room;        // the warm settings folder
    TempDir cache;        // the warm shader cache
    std::vector<double> ms[2], mib[2], cpu[2];  // [0] warm, [1] cold
  };
  std::vector<std::unique_ptr<Contender>> all;
  auto add = [&](std::string name, const char* program) {
    auto c = std::make_unique<Contender>();
    c->name = std::move(name);
    c->program = program;
    all.push_back(std::move(c));
  };
  add("bare", nullptr);
  add("game", nullptr);
  all.back()->program = std::getenv("PRICKLET_BENCH_GAME") ? std::getenv("PRICKLET_BENCH_GAME") : PRICKLET_GAME;
  if (const char* before = std::getenv("PRICKLET_BENCH_BEFORE_GAME")) add("before", before);
  auto start = [&](Contender& c, bool cold) {
    TempDir freshData, freshCache;
    const std::string cache = cold ? freshCache.path() : c.cache.path();
    std::vector<std::pair<std::string, std::string>> env{{"MESA_SHADER_CACHE_DIR", cache}};
    if (!c.program) return launch({RENDER_SDL_CLEAR}, nullptr, false, env);
    std::vector<std::string> args = c.room.args(1, c.program);
    if (cold) args.back() = freshData.path();
    return launch(args, PRESENT_PROBE, false, env);
  };
  // A first start of each fills its warm folders.
  for (auto& c : all)
    if (!start(*c, false).ok) {
      state.SkipWithError("a program did not show a frame");
      return;
    }
  int round = 0;
  for (auto _ : state) {
    double gameSeconds = 0;
    for (int cold = 0; cold < 2; ++cold)
      for (std::size_t i = 0; i < all.size(); ++i) {
        Contender& c = *all[(i + static_cast<std::size_t>(round)) % all.size()];
        const Launch l = start(c, cold != 0);
        if (!l.ok) {
          state.SkipWithError("a program did not show a frame");
          return;
        }
        if (c.name == "game" && !cold) gameSeconds = l.firstFrameSeconds;
        c.ms[cold].push_back(l.firstFrameSeconds * 1e3);
        c.mib[cold].push_back(static_cast<double>(l.peakKilobytes) / 1024);
        c.cpu[cold].push_back(l.cpuSeconds * 1e3);
      }
    state.SetIterationTime(gameSeconds);
    ++round;
  }
  const Contender& bare = *all[0];
  for (const auto& c : all) {
    for (int cold = 0; cold < 2; ++cold) {
      const std::string k = c->name + (cold ? "_cold" : "_warm");
      state.counters[k + "_ms"] = median(c->ms[cold]);
      state.counters[k + "_MiB"] = median(c->mib[cold]);
      // CPU time to the end of the one-frame run: steadier than the wall
      // clock on a loaded machine.
      state.counters[k + "_cpu_ms"] = median(c->cpu[cold]);
      if (c.get() == &bare) continue;
      // The median of the rounds' ratios: a round's machine load is shared by both.
      std::vector<double> t, m, u;
      for (std::size_t r = 0; r < c->ms[cold].size(); ++r) {
        t.push_back(c->ms[cold][r] / bare.ms[cold][r]);
        m.push_back(c->mib[cold][r] / bare.mib[cold][r]);
        u.push_back(c->cpu[cold][r] / bare.cpu[cold][r]);
      }
      state.counters[k + "_time_ratio"] = median(t);
      state.counters[k + "_memory_ratio"] = median(m);
      state.counters[k + "_cpu_ratio"] = median(u);
    }
  }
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
    const std::vector<double> frames = bench::frameIntervals(game.said, 2);
    ms.insert(ms.end(), frames.begin(), frames.end());
    double sum = 0;
    for (double f : frames) sum += f;
    state.SetIterationTime(sum * 1e-3);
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

// What a player pays when it shows the next frame of a clip of files: the
// bathroom's tutorial loop (600x600 frames) decoded frame after frame, as a
// player does at 8 frames a second; nothing holds the frame before, so every
// one is decoded.
void BM_VideoFrameDecode_Tutorial600(benchmark::State& state) {
  const auto folder = engine::assetsDirectory() / "video" / "tutorial_sponge";
  auto clip = engine::VideoClip::fromDirectory("Sponge_Clip", folder.string(), 8);
  if (clip->frameCount() == 0) {
    state.SkipWithError("no tutorial frames in the assets folder");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    auto picture = clip->frame(i++ % clip->frameCount());
    benchmark::DoNotOptimize(picture);
  }
  state.counters["decoded_held"] = clip->decodedFrames();
}
BENCHMARK(BM_VideoFrameDecode_Tutorial600)->Unit(benchmark::kMillisecond);

}  // namespace
