#include <gtest/gtest.h>

#include "engine/engine.h"

using namespace engine;

namespace {
std::vector<std::string> journal;
struct Probe : Behaviour {
  std::string tag;
  explicit Probe(std::string t) : tag(std::move(t)) {}
  void onCreated() override { journal.push_back(tag + ":created"); }
  void onEnabled() override { journal.push_back(tag + ":enabled"); }
  void onFirstFrame() override { journal.push_back(tag + ":first"); }
  void onFrame() override { journal.push_back(tag + ":frame"); }
  void onDisabled() override { journal.push_back(tag + ":disabled"); }
};
}  // namespace

TEST(Smoke, Runs) {
  journal.clear();
  World w;
  auto& o = w.createObject("a");
  o.addComponent<Probe>("a");
  w.frame(1.0f / 60);
  o.setActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:created", "a:enabled", "a:first", "a:frame", "a:disabled"}));
}
