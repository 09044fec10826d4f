#include "rooms/bedroom/bedroom.h"

#include "rooms/common/room_setup.h"

namespace bedroom {

void BedRoom::onFirstFrame() { SetData(); }

void BedRoom::SetData() {
  Character = rooms::findPet(world());
  // The vase goes first; the loop and the idle state come after the room's
  // dream clip is chosen.
  rooms::prepare(Character.get(), rooms::Vase::Hidden, "", rooms::VoiceLoop::Untouched);
  rooms::prepare(Character.get(), rooms::Vase::Kept, "Idle Bedroom", rooms::VoiceLoop::Off);
}

}  // namespace bedroom
