// The kitchen's room controller. For now its set-up of the pet, the single
// instance and the step that moves the feeding cycle on.
#pragma once

#include "core/core.h"
#include "engine/engine.h"
#include "pet/pet.h"

namespace kitchen {

// The ad manager starts its next step after the end-of-cycle interstitial,
// through core::StepAfterAd.
class Kitchen : public engine::Behaviour, public core::StepAfterAd {
 private:
  engine::Ref<::Character> Character;

 public:
  // The live kitchen, set when it is created; null outside the kitchen.
  static inline engine::Ref<Kitchen> Instance;

  void onCreated() override;
  // Finds the pet and prepares it: "Idle Kitchen", out of its vase; the voice
  // loop goes on as it was.
  void onFirstFrame() override;

  // Runs the current step of the feeding cycle and moves on. Called by the
  // kitchen items when their job is done and by the ad manager after the
  // end-of-cycle ad. Virtual so that the callers' tests can watch the calls.
  void ManageStep() override;
};

}  // namespace kitchen
