// A headless world with the game's services, its scenes, and readers for the
// trace: what the shell and voice tests drive by hand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/core.h"
#include "engine/audio/audio.h"
#include "engine/interface/interface.h"
#include "engine/interface/ui.h"
#include "engine/render/adult_gate.h"
#include "engine/world.h"
#include "scenes/scenes.h"
#include "support/support.h"

namespace game_test {

using test_support::kFrame;
using test_support::tempPath;
using test_support::writeWav;

struct GameWorld {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();

  explicit GameWorld(engine::AudioOptions audio = {}) {
    world->log().setQuiet(true);
    world->trace().keepLines();
    engine::Audio::configure(*world, std::move(audio));
    engine::Interface::in(*world);
  }
  void frames(int n) { test_support::frames(*world, n); }
  int frame() const { return world->time().frameCount; }
  // The game's scene list, then the scene at once, as a run started in it.
  void loadScene(const std::string& name) {
    scenes::registerAll(*world);
    world->loadScene(name);
  }

  // Trace events of one type, parsed; `where` narrows them by fields.
  std::vector<nlohmann::json> events(const std::string& type,
                                     const nlohmann::json& where = nlohmann::json::object()) const {
    return test_support::traceEvents(*world, type, where);
  }
  // The pet's animation triggers as (frame, trigger), from `since` on.
  std::vector<std::pair<int, std::string>> triggers(int since = 0) const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& e : events("anim", {{"object", "Cactus"}}))
      if (e["f"].get<int>() >= since) out.emplace_back(e["f"].get<int>(), e["trigger"].get<std::string>());
    return out;
  }
  int logCount(const std::string& message) const {
    return static_cast<int>(events("log", {{"message", message}}).size());
  }

  // Answers the grown-ups' check on the screen as a reader would: types the
  // number it writes out, presses OK, and lets the frame end. False without one.
  bool passAdultGate() {
    const auto answer = engine::adultGateAnswer(*world);
    if (!answer) return false;
    for (char d : *answer) press("AdultGate_Key[" + std::string(1, d) + "]");
    press("AdultGate_OK");
    frames(1);
    return true;
  }
  void press(const std::string& button) { object(button).getComponent<engine::Button>()->click(); }

  engine::SceneObject& object(const std::string& name) const {
    auto* o = world->findIncludingInactive(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
};

// Stands in for the ad manager: remembers the frames it was asked in.
struct AdsProbe : engine::Behaviour, core::InterstitialShower {
  std::vector<int> asked;
  void ShowInterstitial(const std::string&) override { asked.push_back(world().time().frameCount); }
};

inline AdsProbe& addAdsProbe(engine::World& world) {
  auto& o = world.createObject("AdsProbe");
  o.markSurvivesSceneLoad();
  return o.addComponent<AdsProbe>();
}

}  // namespace game_test
