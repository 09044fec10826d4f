// A wide rectangular button with its label as its only child: the buttons of
// the panels that ask the player or the parents something.
#pragma once

#include <string>

#include "engine/interface/ui.h"
#include "engine/math.h"
#include "engine/world.h"

namespace scenes {

// Centred on `parent` at `position`; the label's text is `label`.
engine::Button& wideButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                           engine::Vec2 position, engine::Vec2 size, engine::Color color, float fontSize);

// The label of a button made by wideButton.
engine::Text& wideButtonLabel(engine::Button& button);

}  // namespace scenes
