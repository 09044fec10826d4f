#include "rooms/bathroom/bathroom.h"

#include "rooms/common/room_setup.h"

namespace bathroom {

void BathRoom::onFirstFrame() {
  Character = rooms::findPet(world());
  SetData();
}

void BathRoom::SetData() {
  rooms::prepare(Character.get(), rooms::Vase::Hidden, "Idle Bathroom", rooms::VoiceLoop::Off);
}

}  // namespace bathroom
