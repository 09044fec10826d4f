#include "rooms/kitchen/kitchen.h"

namespace kitchen {

void Kitchen::onCreated() { Instance = this; }

void Kitchen::ManageStep() {}

}  // namespace kitchen
