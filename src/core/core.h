// The seams through which a lower gameplay library calls a higher one. The
// higher behaviour derives from the seam as well as from engine::Behaviour;
// the lower one finds it in the scene (a scene holds at most one of each)
// and skips the call when there is none. So the pet never names the game
// controller or the mini-game, the shell never names the ads or the gym, and
// the ad manager never names the kitchen.
#pragma once

#include <string>

#include "engine/world.h"

namespace core {

// The ad manager. The game shell asks for interstitials at every scene change
// and at the start of a dance.
class InterstitialShower {
 public:
  virtual ~InterstitialShower() = default;
  virtual void ShowInterstitial(const std::string& Side) = 0;
};

// Hands the request to the ad manager of the world, if one is there.
void ShowInterstitial(engine::World& world, const std::string& side);

// The game controller, as the pet's walk-out sees it: the walk-out's last
// tween hands the scene change back to it.
class SceneChanger {
 public:
  virtual ~SceneChanger() = default;
  virtual void LoadAfterMove() = 0;
};

// Called by the pet when its walk-out has ended.
void LoadAfterMove(engine::World& world);

// The game controller, as a finished room sees it: the bathroom sends the
// pet to the bedroom (with its walk-out), the doctor's office back to the
// mini-game.
class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  virtual void LoadScene(const std::string& Name, bool WithAnimation) = 0;
};

// Hands the scene change to the game controller of the world, if one is there.
void LoadScene(engine::World& world, const std::string& name, bool withAnimation);

// A room behaviour that joins in when the pet dances (the gym resets its
// treadmill, the mini-game does nothing). The game controller calls Dance on
// every such behaviour in the scene, in creation order.
class DanceFollower {
 public:
  virtual ~DanceFollower() = default;
  virtual void Dance() = 0;
};

// The room whose step waits for its interstitial (the kitchen's end of a
// feeding cycle): the ad manager starts the next step when the ad is settled.
class StepAfterAd {
 public:
  virtual ~StepAfterAd() = default;
  virtual void ManageStep() = 0;
};

// Called by the ad manager once the ad asked for by that room is settled.
void ManageStepAfterAd(engine::World& world);

// The stack-jump game, as the pet sees it: any collision of the pet lets the
// player jump again, and the pet's fall ends the game.
class StackJumpGame {
 public:
  virtual ~StackJumpGame() = default;
  // Sets the game's Play flag.
  virtual void PetLanded() = 0;
  virtual void Fail() = 0;
};

// The stack-jump game of the scene, or null outside the mini-game.
StackJumpGame* stackJumpGame(engine::World& world);

}  // namespace core
