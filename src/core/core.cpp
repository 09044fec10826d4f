/*
 * Looks the wanted seam up anew on every call and keeps no pointer, so nothing here outlives a
 * scene change. Only the stack-jump lookup hands its pointer out, and the caller must test it for
 * null.
 */
#include "core/core.h"

namespace core {

void ShowInterstitial(engine::World& world, const std::string& side) {
  if (auto* ads = world.findBehaviour<InterstitialShower>()) ads->ShowInterstitial(side);
}

void LoadAfterMove(engine::World& world) {
  if (auto* game = world.findBehaviour<SceneChanger>()) game->LoadAfterMove();
}

void LoadScene(engine::World& world, const std::string& name, bool withAnimation) {
  if (auto* game = world.findBehaviour<SceneLoader>()) game->LoadScene(name, withAnimation);
}

void ManageStepAfterAd(engine::World& world) {
  if (auto* room = world.findBehaviour<StepAfterAd>()) room->ManageStep();
}

StackJumpGame* stackJumpGame(engine::World& world) { return world.findBehaviour<StackJumpGame>(); }

}  // namespace core
