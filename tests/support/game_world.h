// A headless world with the game's services, its scenes, and readers for the
// trace: what the shell and voice tests drive by hand.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/core.h"
#include "engine/audio/audio.h"
#include "engine/interface/interface.h"
#include "engine/world.h"

namespace game_test {

inline constexpr float kFrame = 1.0f / 60.0f;

struct GameWorld {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();

  explicit GameWorld(engine::AudioOptions audio = {}) {
    world->log().setQuiet(true);
    world->trace().keepLines();
    engine::Audio::configure(*world, std::move(audio));
    engine::Interface::in(*world);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  int frame() const { return world->time().frameCount; }

  // Trace events of one type, parsed; `where` narrows them by fields.
  std::vector<nlohmann::json> events(const std::string& type,
                                     const nlohmann::json& where = nlohmann::json::object()) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : world->trace().lines()) {
      auto j = nlohmann::json::parse(line);
      if (j["ev"] != type) continue;
      bool match = true;
      for (const auto& [k, v] : where.items()) match = match && j.contains(k) && j[k] == v;
      if (match) out.push_back(std::move(j));
    }
    return out;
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

inline std::string tempPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : test)
    if (c == '/') c = '_';
  auto dir = std::filesystem::temp_directory_path() / "pricklet-game-tests" / test;
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

inline void writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
}

}  // namespace game_test
