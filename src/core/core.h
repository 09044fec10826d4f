// Glue that gameplay behaviours share: the seams through which the game shell
// reaches subsystems built on top of it (the ad manager, the gym and the
// mini-game), without depending on them.
#pragma once

#include <string>

#include "engine/world.h"

namespace core {

// What the ad manager answers to. The game shell asks for interstitials at
// every scene change and at the start of a dance; the ad manager, a behaviour
// that survives scene loads, derives from this as well as from Behaviour.
class InterstitialShower {
 public:
  virtual ~InterstitialShower() = default;
  virtual void ShowInterstitial(const std::string& Side) = 0;
};

// Hands the request to the ad manager of the world, if one is there; a world
// without one skips it.
void ShowInterstitial(engine::World& world, const std::string& side);

// A room behaviour that joins in when the pet dances (the gym resets its
// treadmill, the mini-game does nothing). The game controller calls Dance on
// every such behaviour in the scene, in creation order.
class DanceFollower {
 public:
  virtual ~DanceFollower() = default;
  virtual void Dance() = 0;
};

}  // namespace core
