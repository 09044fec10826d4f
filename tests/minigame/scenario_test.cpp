// The mini-game through the real program, headless, driven by the input
// scripts in scripts/ and checked through the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_world.h"

namespace {

using nlohmann::json;

std::vector<json> run(const std::string& script, float seconds) {
  const std::string args = "--headless --scene MiniGame --seconds " + std::to_string(seconds) + " --input '" +
                           PRICKLET_SOURCE_DIR + "/tests/minigame/scripts/" + script + "'";
  auto ran = game_test::runProgram(args, game_test::tempPath("trace.jsonl"));
  EXPECT_EQ(ran.exitCode, 0) << args;
  return ran.events;
}

std::vector<json> only(const std::vector<json>& trace, const json& where) {
  std::vector<json> out;
  for (const auto& e : trace) {
    bool match = true;
    for (const auto& [k, v] : where.items()) match = match && e.contains(k) && e[k] == v;
    if (match) out.push_back(e);
  }
  return out;
}

TEST(MiniGameScenario, AFirstGameScoresWithTapsTimedToTheBlocks) {
  const auto trace = run("score.txt", 21);
  std::vector<std::string> scores;
  for (const auto& e : only(trace, {{"ev", "text"}, {"object", "Score"}})) scores.push_back(e["text"]);
  ASSERT_GE(scores.size(), 2u);
  // The label's own "0", then a point for each of the twelve blocks.
  std::vector<std::string> expected{"0"};
  for (int i = 1; i <= 12; ++i) expected.push_back(std::to_string(i));
  EXPECT_EQ(scores, expected);
  // The hop before the first block took the guide away before it showed.
  EXPECT_TRUE(only(trace, {{"ev", "active"}, {"object", "Guide"}}).empty());
  EXPECT_EQ(only(trace, {{"ev", "pref"}, {"key", "Guide"}}).size(), 1u);
  // Thirteen jumps: the hop and one a block.
  EXPECT_EQ(only(trace, {{"ev", "anim"}, {"object", "Cactus"}, {"trigger", "Jump"}}).size(), 13u);
  // Each block's tap came 0.5 s before it reached the centre, timed from
  // its spawn: 15 units at 1 + 0.1 k a second, one more each second.
  const auto spawns = only(trace, {{"ev", "spawn"}, {"object", "Bloc"}});
  const auto jumps = only(trace, {{"ev", "anim"}, {"object", "Cactus"}, {"trigger", "Jump"}});
  ASSERT_GE(spawns.size(), 12u);
  for (std::size_t k = 0; k < 12 && k + 1 < jumps.size(); ++k) {
    const double v = 1 + 0.1 * static_cast<double>(k);
    const double lead = (std::sqrt(v * v + 30) - v - 0.5) * 60;
    EXPECT_NEAR(jumps[k + 1]["f"].get<int>() - spawns[k]["f"].get<int>(), lead, 2) << "block " << k;
  }
  // The thirteenth block came with no tap: the game is over with its best score.
  const auto best = only(trace, {{"ev", "pref"}, {"key", "BestScore"}});
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(best[0]["value"], 12);
  EXPECT_EQ(only(trace, {{"ev", "text"}, {"object", "TM_Score"}}).back()["text"], "SCORE : 12");
  const auto panel = only(trace, {{"ev", "active"}, {"object", "Panel_GameOver"}, {"on", true}});
  ASSERT_EQ(panel.size(), 1u);
  EXPECT_NEAR(panel[0]["t"].get<double>() - best[0]["t"].get<double>(), 1, 0.02);
}

TEST(MiniGameScenario, TwoGameOversLockPlayAndSendThePetToTheDoctor) {
  const auto trace = run("two_game_overs.txt", 30);
  std::vector<int> doctor;
  for (const auto& e : only(trace, {{"ev", "pref"}, {"key", "Doctor"}})) doctor.push_back(e["value"]);
  EXPECT_EQ(doctor, (std::vector<int>{1, 2}));
  // First game over: the doctor's button is locked, the retry open.
  const auto locks = only(trace, {{"ev", "interactable"}, {"on", false}});
  std::vector<std::string> locked;
  for (const auto& e : locks) locked.push_back(e["object"]);
  EXPECT_EQ(locked,
            (std::vector<std::string>{"Doctor_Button[0]", "Doctor_Button[1]", "Doctor_Button[0]", "Play_Button[1]"}));
  // The retry reloads the scene and starts at once; the second fall leaves
  // only the doctor, who is visited.
  std::vector<std::string> clicks;
  for (const auto& e : only(trace, {{"ev", "click"}})) clicks.push_back(e["object"]);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Play_Button[0]", "Play_Button[1]", "Doctor_Button[1]"}));
  std::vector<std::string> loaded;
  for (const auto& e : only(trace, {{"ev", "scene"}, {"phase", "loaded"}})) loaded.push_back(e["name"]);
  EXPECT_EQ(loaded, (std::vector<std::string>{"MiniGame", "MiniGame", "Doctor"}));
  // The retried game waits under the try-again interstitial: its first block
  // comes 1.5 s of play after the ad has closed.
  const int retried = only(trace, {{"ev", "click"}, {"object", "Play_Button[1]"}}).at(0)["f"];
  int closed = -1, firstBlock = -1;
  for (const auto& e : trace) {
    if (e["f"].get<int>() <= retried) continue;
    if (closed < 0 && e["ev"] == "ad_event" && e["name"] == "interstitialAdClosed") closed = e["f"];
    if (firstBlock < 0 && e["ev"] == "spawn" && e["object"] == "Bloc") firstBlock = e["f"];
  }
  ASSERT_GT(closed, retried);
  EXPECT_NEAR(firstBlock - closed, 90, 2);
  std::vector<std::string> tryAgain;
  for (const auto& e : only(trace, {{"ev", "pref"}, {"key", "TryAgain"}})) tryAgain.push_back(e["value"]);
  EXPECT_EQ(tryAgain, (std::vector<std::string>{"True", "False"}));
}

}  // namespace

namespace {

// The gym's script: the ball's hops, a walk switched to a run and counted to
// the end of the 10 s workout, then three bounces on the trampoline.
TEST(MiniGameScenario, TheGymsScriptWalksRunsCountsAWorkoutAndBouncesThreeTimes) {
  const auto trace = run("gym.txt", 24);
  std::vector<std::string> clicks, states, counts;
  for (const auto& e : only(trace, {{"ev", "click"}})) clicks.push_back(e["object"]);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Walk_Button", "Run_Button", "Trampoline_Button"}));
  for (const auto& e : only(trace, {{"ev", "anim"}, {"object", "Cactus"}})) {
    const std::string t = e["trigger"];
    if (t == "Walk" || t == "Run" || t == "Jump Trampoline") states.push_back(t);
  }
  EXPECT_EQ(states, (std::vector<std::string>{"Walk", "Run", "Jump Trampoline", "Jump Trampoline", "Jump Trampoline"}));
  for (const auto& e : only(trace, {{"ev", "text"}, {"object", "TM_Count"}})) counts.push_back(e["text"]);
  EXPECT_EQ(counts, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}));
  EXPECT_EQ(only(trace, {{"ev", "audio"}, {"object", "MainGym"}, {"op", "play_once"}}).size(), 1u);
}

}  // namespace
