// The kitchen's room controller. For now only what its callers need: the
// single instance and the step that moves the feeding cycle on.
#pragma once

#include "engine/engine.h"

namespace kitchen {

class Kitchen : public engine::Behaviour {
 public:
  // The live kitchen, set when it is created; null outside the kitchen.
  static inline engine::Ref<Kitchen> Instance;

  void onCreated() override;

  // Runs the current step of the feeding cycle and moves on. Called by the
  // kitchen items when their job is done and by the ad manager after the
  // end-of-cycle ad. Virtual so that the callers' tests can watch the calls.
  virtual void ManageStep();
};

}  // namespace kitchen
