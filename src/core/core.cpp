#include "core/core.h"

namespace core {

void ShowInterstitial(engine::World& world, const std::string& side) {
  if (auto* ads = world.findBehaviour<InterstitialShower>()) ads->ShowInterstitial(side);
}

}  // namespace core
