#include "engine/render/platform.h"
#include "shell/shell.h"

namespace shell {

void MainMenu::onCreated() {
  // Asking for the recording position of the default microphone is how a
  // phone is made to put up its permission prompt; the answer is not needed,
  // and the play button works either way.
  if (!engine::microphonePermissionGranted(world())) engine::Audio::in(world()).microphone().getPosition("");
}

void MainMenu::Play() { world().loadScene(1); }

}  // namespace shell
