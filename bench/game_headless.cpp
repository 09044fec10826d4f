// The game's main room run headless as the tests and scripted runs do, with
// a microphone file of speech and pauses, so that the pet listens and talks
// back again and again: how many times real time a run goes, and the
// slowest frame after the first (which builds the room).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/interface/interface.h"
#include "engine/render/platform.h"
#include "engine/world.h"
#include "scenes/scenes.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ten seconds of speech and three of quiet, four times over; empty when
// the speech synthesiser or sox is missing.
const std::string& micFile() {
  static const std::string path = [] {
    const auto d = std::filesystem::temp_directory_path() / ("pricklet-game-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    const std::string speech = (d / "speech.wav").string(), mic = (d / "mic.wav").string();
    const bool ok = run({"sh", std::string(PRICKLET_SOURCE_DIR) + "/tools/audio-make-speech.sh", speech, "10"}) &&
                    run({"sox", speech, mic, "pad", "0", "3", "repeat", "3"});
    return ok ? mic : std::string();
  }();
  return path;
}

constexpr int kFps = 60;
constexpr int kSeconds = 50;

void MainRoomWithMicrophone(benchmark::State& state) {
  if (micFile().empty()) {
    state.SkipWithError("no speech (espeak-ng and sox make it)");
    return;
  }
  double first = 0, slowest = 0, total = 0;
  for (auto _ : state) {
    engine::World world;
    world.log().setQuiet(true);
    engine::Interface::in(world);
    engine::AudioOptions audio;
    audio.micFile = micFile();
    engine::Audio::configure(world, audio);
    engine::Platform::in(world).setMicrophoneAvailable(true);
    scenes::registerAll(world);
    world.loadScene("MainRoom");
    const auto start = Clock::now();
    for (int i = 0; i < kSeconds * kFps; ++i) {
      const auto t = Clock::now();
      world.frame(1.0f / kFps);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
      if (i == 0)
        first = std::max(first, ms);
      else
        slowest = std::max(slowest, ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_realtime"] = kSeconds * static_cast<double>(state.iterations()) / total;
  state.counters["first_frame_ms"] = first;
  state.counters["frame_max_ms"] = slowest;
}
BENCHMARK(MainRoomWithMicrophone)->Name("Game/MainRoomHeadlessWithMicrophone")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
