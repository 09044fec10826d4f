// The bathroom's room controller. For now its set-up of the pet; the washing
// steps come with the bathroom's own work.
#pragma once

#include "engine/engine.h"
#include "pet/pet.h"

namespace bathroom {

class BathRoom : public engine::Behaviour {
 public:
  void onFirstFrame() override;

 private:
  engine::Ref<::Character> Character;

  // The voice loop off, "Idle Bathroom", the pet out of its vase.
  void SetData();
};

}  // namespace bathroom
