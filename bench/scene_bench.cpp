// Every scene of the game, this build beside an older one in the same rounds
// (the order alternating), as whole-process runs:
// - the desktop frame at 540x960 and 1080x1920 (unpaced, under the present
//   probe; the median time between shown frames after the first 30);
// - the headless run, in times real time of its CPU time;
// - the stack-jump game with 20 and 400 blocks, in its window and headless.
// Prints a table with each figure, its ratio to the older build and, for the
// window, its ratio to the main room in the same build. Needs an X display
// of at least 1080x1920:
//   xvfb-run -a -s "-screen 0 1200x2000x24" build/bench/scene_bench [ROUNDS]
// PRICKLET_BENCH_BEFORE: the older build's folder (its src/app/pricklet and
// bench/stack_bench); without it only this build is measured.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "launch.h"

namespace {

const char* const kScenes[] = {"Title", "MainRoom", "BathRoom", "BedRoom", "Kitchen", "MiniGame", "Doctor"};
const char* const kSizes[] = {"540x960", "1080x1920"};
constexpr int kFrames = 240;
constexpr int kHeadlessSeconds = 120;

struct Build {
  std::string name, game, stack;
  std::map<std::string, std::vector<double>> figures;  // by the figure's name, one a round
};

std::string temporaryFolder() {
  char dir[] = "/tmp/pricklet-scene-bench-XXXXXX";
  return mkdtemp(dir) ? dir : "";
}

// One figure of one build, measured once, in a settings folder of its own:
// a scene that keeps its progress plays its first visit every time.
using Measure = std::function<void(Build&, const std::string& data)>;

std::vector<Measure> measures() {
  std::vector<Measure> all;
  for (const char* scene : kScenes) {
    for (const char* size : kSizes)
      all.push_back([scene, size](Build& b, const std::string& data) {
        const auto l = bench::launch({b.game, "--scene", scene, "--frames", std::to_string(kFrames), "--screen", size,
                                      "--data-dir", data},
                                     {{"LD_PRELOAD", PRESENT_PROBE}, {"PRESENT_PROBE_FRAMES", "1"}});
        if (l.ok)
          b.figures[std::string(scene) + " window " + size + " ms"].push_back(
              bench::median(bench::frameIntervals(l.said, 30)));
      });
    all.push_back([scene](Build& b, const std::string& data) {
      const auto h = bench::launch({b.game, "--headless", "--scene", scene, "--seconds",
                                    std::to_string(kHeadlessSeconds), "--data-dir", data},
                                   {}, false);
      if (h.ok) b.figures[std::string(scene) + " headless x_realtime"].push_back(kHeadlessSeconds / h.cpuSeconds);
    });
  }
  for (const char* mode : {"window", "headless"})
    for (const char* blocks : {"20", "400"})
      all.push_back([mode, blocks](Build& b, const std::string&) {
        const auto l = bench::launch({b.stack, blocks, mode}, {}, false);
        if (l.ok)
          b.figures[std::string("MiniGame stack ") + blocks + " " + mode + " ms"].push_back(std::atof(l.said.c_str()));
      });
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  std::vector<Build> builds{{"this", PRICKLET_GAME, STACK_BENCH, {}}};
  if (const char* before = std::getenv("PRICKLET_BENCH_BEFORE"))
    builds.push_back({"before", std::string(before) + "/src/app/pricklet", std::string(before) + "/bench/stack_bench", {}});
  const std::string data = temporaryFolder();
  // Each figure of every build back to back, the first changing each time,
  // so that the machine's load falls on all alike.
  const std::vector<Measure> all = measures();
  std::size_t turn = 0;
  for (int r = 0; r < rounds; ++r) {
    std::fprintf(stderr, "round %d\n", r + 1);
    for (const Measure& m : all) {
      for (std::size_t i = 0; i < builds.size(); ++i) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        m(builds[(i + turn) % builds.size()], data);
      }
      ++turn;
    }
  }
  std::filesystem::remove_all(data);

  const Build& now = builds[0];
  const Build* before = builds.size() > 1 ? &builds[1] : nullptr;
  std::printf("%-36s %10s %10s %8s %8s %8s\n", "figure", "this", "before", "ratio", "/main", "/main_bf");
  for (const auto& [name, values] : now.figures) {
    const double v = bench::median(values);
    double bv = 0;
    if (before && before->figures.count(name)) bv = bench::median(before->figures.at(name));
    auto toMain = [&](const Build& b, double value) {
      const auto at = name.find(" window ");
      if (at == std::string::npos || name.rfind("MiniGame stack", 0) == 0) return 0.0;
      const auto main = b.figures.find("MainRoom" + name.substr(at));
      return main == b.figures.end() ? 0.0 : value / bench::median(main->second);
    };
    std::printf("%-36s %10.3f %10.3f %8.3f %8.3f %8.3f\n", name.c_str(), v, bv, bv > 0 ? v / bv : 0, toMain(now, v),
                before && bv > 0 ? toMain(*before, bv) : 0);
  }
  return 0;
}
