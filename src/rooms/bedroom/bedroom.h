// The bedroom's room controller. For now its set-up of the pet; the bedtime
// sequence comes with the bedroom's own work.
#pragma once

#include "engine/engine.h"
#include "pet/pet.h"

namespace bedroom {

class BedRoom : public engine::Behaviour {
 public:
  void onFirstFrame() override;

 private:
  engine::Ref<::Character> Character;

  // The pet out of its vase, then the voice loop off and "Idle Bedroom".
  void SetData();
};

}  // namespace bedroom
