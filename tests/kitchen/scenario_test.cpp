// The kitchen played from its input scripts by the real program, one whole
// cycle of each pack into the next and three cycles in a row, checked in
// the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenes/ui_kit.h"
#include "support/support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Trace {
  std::vector<json> events;

  // Frames of the events of a type whose fields hold these values.
  std::vector<int> frames(const std::string& type, const json& where = json::object()) const {
    std::vector<int> out;
    for (const auto& e : events) {
      if (e["ev"] != type) continue;
      bool all = true;
      for (const auto& [k, v] : where.items()) all = all && e.contains(k) && e[k] == v;
      if (all) out.push_back(e["f"].get<int>());
    }
    return out;
  }
  std::vector<int> on(const std::string& object) const { return frames("active", {{"object", object}, {"on", true}}); }
  std::vector<int> off(const std::string& object) const {
    return frames("active", {{"object", object}, {"on", false}});
  }
  std::vector<int> eats() const { return frames("anim", {{"object", "Cactus"}, {"trigger", "Eat"}}); }
  std::vector<int> closes() const { return frames("ad_event", {{"name", "interstitialAdClosed"}}); }
  std::vector<int> packsStored() const {
    std::vector<int> out;
    for (const auto& e : events)
      if (e["ev"] == "pref" && e["key"] == "Kitchen Pack") out.push_back(e["value"].get<int>());
    return out;
  }
};

struct KitchenScenario : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("pricklet-kitchen-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  KitchenScenario() { fs::create_directories(dir); }
  ~KitchenScenario() override { fs::remove_all(dir); }

  int sh(const std::string& args) {
    const std::string cmd = std::string(PRICKLET_BIN) + " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Plays a script from a visit whose stored pack is `pack`.
  Trace play(const std::string& script, int pack, float seconds) {
    const std::string data = " --data-dir " + (dir / "data").string();
    EXPECT_EQ(sh("settings set-int \"Kitchen Pack\" " + std::to_string(pack) + data), 0);
    const fs::path trace = dir / "trace.jsonl";
    const std::string input = std::string(PRICKLET_SOURCE_DIR) + "/tests/kitchen/scripts/" + script;
    auto ran = test_support::runProgram(
        "--headless --scene Kitchen --seconds " + std::to_string(seconds) + " --input " + input + data, trace.string());
    EXPECT_EQ(ran.exitCode, 0);
    Trace run;
    run.events = std::move(ran.events);
    return run;
  }
};

// The frame of the n-th event (the frames in order), or -1.
int nth(const std::vector<int>& frames, std::size_t n) { return n < frames.size() ? frames[n] : -1; }

// The fruits of a pack came in one at a time, each after the one before it
// had been eaten, and the mouth was wiped before the cycle's ad.
void expectFruitCycle(const Trace& run, const std::string& list) {
  for (int i = 0; i < 4; ++i) {
    const std::string fruit = scenes::indexed(list, i);
    ASSERT_FALSE(run.on(fruit).empty()) << fruit;
    if (i > 0) {
      const std::string before = scenes::indexed(list, i - 1);
      EXPECT_EQ(run.on(fruit).back(), run.off(before).back()) << fruit;  // the next comes as the last goes
    }
  }
}

}  // namespace

TEST_F(KitchenScenario, PackZeroFromTheRightThenPackOneAfterTheAd) {
  const Trace run = play("pack0.txt", 0, 17);
  expectFruitCycle(run, "Fruit_Pack01");
  EXPECT_EQ(run.eats().size(), 4u);
  // Only the first fruit is hinted: the hand is shown once before the tissue.
  const int tissue = nth(run.on("Kleenex_Screen"), 0);
  ASSERT_GT(tissue, 0);
  ASSERT_FALSE(run.on("Hand_Kitchen").empty());
  EXPECT_LT(run.on("Hand_Kitchen")[0], nth(run.on("Fruit_Pack01[1]"), 0));
  EXPECT_EQ(run.on("Hand_Kitchen").size(), 2u);  // the fruit's hint, then the tissue's
  // The wipe, then the ad; pack 1 starts once, in the frame the ad closes.
  const int wiped = nth(run.off("MouthKitchen"), 0);
  const int ad = nth(run.frames("ad", {{"op", "showInterstitial"}}), 0);
  EXPECT_LT(wiped, ad);
  ASSERT_EQ(run.closes().size(), 1u);
  EXPECT_EQ(run.on("Fruit_Pack02[0]"), std::vector<int>{run.closes()[0]});
  EXPECT_EQ(run.packsStored(), (std::vector<int>{1, 2}));
}

TEST_F(KitchenScenario, PackOneFromTheLeftWithoutAHintThenTheBowl) {
  const Trace run = play("pack1.txt", 1, 17);
  expectFruitCycle(run, "Fruit_Pack02");
  EXPECT_EQ(run.eats().size(), 4u);
  // In this cycle the hand shows only for the tissue.
  ASSERT_EQ(run.closes().size(), 1u);
  std::vector<int> hints;
  for (int f : run.on("Hand_Kitchen"))
    if (f < run.closes()[0]) hints.push_back(f);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_GT(hints[0], nth(run.on("Kleenex_Screen"), 0));
  EXPECT_EQ(run.on("Bowl"), std::vector<int>{run.closes()[0]});
  EXPECT_EQ(run.packsStored(), (std::vector<int>{2, 0}));
}

TEST_F(KitchenScenario, PackTwoTheBowlThenPackZeroAfterTheAd) {
  const Trace run = play("pack2.txt", 2, 35);
  // The milk was let go once short of the bowl and came back to its icon.
  EXPECT_EQ(run.on("Milk").size(), 2u);
  EXPECT_EQ(run.on("Milk_Effect").size(), 1u);
  EXPECT_EQ(run.on("Oatmeal_Effect").size(), 1u);
  // The spoon: once for the mixing, once for the five spoonfuls (the full
  // spoon let go on the way stays out).
  EXPECT_EQ(run.on("Spoon").size(), 2u);
  EXPECT_EQ(run.eats().size(), 5u);
  EXPECT_EQ(run.on("Oatmeal_InSpoon").size(), 5u);
  // The mouth shows when the mixing ends, and is wiped before the ad.
  EXPECT_EQ(nth(run.on("MouthKitchen"), 0), nth(run.off("Spoon"), 0));
  EXPECT_LT(nth(run.off("Bowl"), 0), nth(run.on("Kleenex"), 0));
  ASSERT_EQ(run.closes().size(), 1u);
  EXPECT_EQ(run.on("Fruit_Pack01[0]"), std::vector<int>{run.closes()[0]});
  EXPECT_EQ(run.packsStored(), (std::vector<int>{0, 1}));
}

TEST_F(KitchenScenario, ThreeCyclesInARow) {
  const Trace run = play("three_cycles.txt", 0, 65);
  EXPECT_EQ(run.packsStored(), (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(run.eats().size(), 4u + 4u + 5u);
  // Each cycle's first step came once: pack 1 after the first ad, pack 2 at
  // once (its request fell inside the gap after that ad), pack 0 again after
  // the third cycle's ad.
  ASSERT_EQ(run.closes().size(), 2u);
  EXPECT_EQ(run.on("Fruit_Pack02[0]"), std::vector<int>{run.closes()[0]});
  EXPECT_EQ(run.on("Bowl").size(), 1u);
  EXPECT_EQ(run.on("Fruit_Pack01[0]").size(), 2u);
  EXPECT_EQ(nth(run.on("Fruit_Pack01[0]"), 1), run.closes()[1]);
  EXPECT_EQ(run.frames("ad", {{"op", "showInterstitial"}}).size(), 2u);
}
