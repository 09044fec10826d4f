// A world for the ad tests: quiet log, trace kept, the house network under
// chosen settings, frames driven by hand at 60 fps, and readers of the `ad`
// and `ad_event` trace lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adservice/adservice.h"
#include "engine/engine.h"

namespace ads_test {

inline constexpr float kFrame = 1.0f / 60;

// Instant loads, no failures, one-second ads.
inline adservice::HouseAdsConfig quick() { return {1, 0, 0, 1}; }

// The text of a string field of a trace line ("" when absent).
inline std::string field(const std::string& line, const std::string& key) {
  const std::string open = "\"" + key + "\":\"";
  const auto at = line.find(open);
  if (at == std::string::npos) return {};
  const auto from = at + open.size();
  return line.substr(from, line.find('"', from) - from);
}

inline int frameOf(const std::string& line) { return std::stoi(line.substr(line.find("\"f\":") + 4)); }

struct AdWorld {
  engine::World world;

  AdWorld() {
    world.log().setQuiet(true);
    world.trace().keepLines();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  int frame() const { return world.time().frameCount; }

  std::vector<std::string> lines(const std::string& type) {
    std::vector<std::string> out;
    const std::string key = "\"ev\":\"" + type + "\"";
    for (const auto& l : world.trace().lines())
      if (l.find(key) != std::string::npos) out.push_back(l);
    return out;
  }
  // The operations asked of the service, in order.
  std::vector<std::string> ops() {
    std::vector<std::string> out;
    for (const auto& l : lines("ad")) out.push_back(field(l, "op"));
    return out;
  }
  // The service's events delivered so far, in order.
  std::vector<std::string> delivered() {
    std::vector<std::string> out;
    for (const auto& l : lines("ad_event")) out.push_back(field(l, "name"));
    return out;
  }
  static int count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  bool overlayShowing() const { return world.find("AdOverlay") != nullptr; }
};

}  // namespace ads_test
