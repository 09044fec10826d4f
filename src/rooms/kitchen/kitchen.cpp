#include "rooms/kitchen/kitchen.h"

#include "rooms/common/room_setup.h"

namespace kitchen {

void Kitchen::onCreated() { Instance = this; }

void Kitchen::onFirstFrame() {
  Character = rooms::findPet(world());
  rooms::prepare(Character.get(), rooms::Vase::Hidden, "Idle Kitchen", rooms::VoiceLoop::Untouched);
}

void Kitchen::ManageStep() {}

}  // namespace kitchen
