#include "rooms/kitchen/kitchen.h"

#include "rooms/common/room_setup.h"

namespace kitchen {

void Kitchen::onCreated() { Instance = this; }

void Kitchen::onFirstFrame() {
  Character = rooms::findPet(world());
  rooms::prepare(Character.get(), {.hideVase = true, .idle = "Idle Kitchen"});
}

void Kitchen::ManageStep() {}

}  // namespace kitchen
