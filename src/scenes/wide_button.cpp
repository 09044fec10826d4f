/*
 * Makes a centred, coloured button with a text child that fills it, and finds that text again
 * through the button's name.
 */
#include "scenes/wide_button.h"

#include "scenes/ui_kit.h"

namespace scenes {

engine::Button& wideButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                           engine::Vec2 position, engine::Vec2 size, engine::Color color, float fontSize) {
  engine::SceneObject& o = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  o.addComponent<engine::Image>().setColor(color);
  auto& button = o.addComponent<engine::Button>();
  textElement(o, name + "_Label", label, {0, 0}, {1, 1}, {0, 0}, {0, 0}, fontSize, inkOn(color));
  return button;
}

// Needs a button whose object still has the name wideButton gave it, since the label's name is
// rebuilt from it.
engine::Text& wideButtonLabel(engine::Button& button) {
  return *button.object().findChild(button.object().name() + "_Label")->getComponent<engine::Text>();
}

}  // namespace scenes
