// The on-screen controls of a screen (shell/controls.h): the sound switch at
// the top right, the back button at the top left, and the main room's
// question before quitting.
#pragma once

#include "engine/world.h"

namespace scenes {

// The sound switch, under a safe-area panel.
void soundButton(engine::SceneObject& canvas);
// The sound switch and the back button.
void roomControls(engine::SceneObject& canvas);
// Escape (and the back button) in this scene asks before the game quits.
void quitQuestion(engine::SceneObject& canvas);

}  // namespace scenes
