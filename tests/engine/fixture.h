// A world for tests: quiet log, trace kept in memory, frames at 60 fps, and a
// journal that probes write what happened to them, in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"
#include "engine/engine.h"

namespace testing_support {

using test_support::kFrame;

struct TestWorld {
  engine::World world;
  std::vector<std::string> journal;

  TestWorld() {
    world.log().setQuiet(true);
    world.trace().keepLines();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  void note(std::string s) { journal.push_back(std::move(s)); }
  std::vector<std::string> take() { return std::exchange(journal, {}); }
};

struct WorldTest : ::testing::Test, TestWorld {};

// Writes every hook it receives into the test's journal as "name:hook".
struct Probe : engine::Behaviour {
  std::vector<std::string>* journal;
  std::string name;
  bool perFrame = false;  // also the hooks that come every frame
  Probe(std::vector<std::string>& j, std::string n, bool everyFrame = false)
      : journal(&j), name(std::move(n)), perFrame(everyFrame) {}
  void log(const char* hook) { journal->push_back(name + ":" + hook); }
  void onCreated() override { log("created"); }
  void onEnabled() override { log("enabled"); }
  void onFirstFrame() override { log("first"); }
  void onFixedStep() override {
    if (perFrame) log("fixed");
  }
  void onFrame() override {
    if (perFrame) log("frame");
  }
  void onAfterFrame() override {
    if (perFrame) log("after");
  }
  void onGui() override {
    if (perFrame) log("gui");
  }
  void onPaused() override { log("paused"); }
  void onResumed() override { log("resumed"); }
  void onDisabled() override { log("disabled"); }
};

}  // namespace testing_support
