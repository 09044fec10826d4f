/*
 * On the first frame, shows the dance button and then turns listening on.
 */
#include "rooms/common/room_setup.h"
#include "shell/shell.h"

namespace shell {

void MainRoom::onFirstFrame() { SetData(); }

void MainRoom::SetData() {
  if (Dance_Button) Dance_Button->setActive(true);
  rooms::voiceLoop(rooms::VoiceLoop::On);
}

}  // namespace shell
