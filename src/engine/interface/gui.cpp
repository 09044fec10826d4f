/*
 * Records buttons and labels for drawing, while button also answers at once from the current
 * input, keeping no state per button.
 */
#include "engine/interface/gui.h"

namespace engine {

Gui& Gui::in(World& world) {
  if (Gui* g = world.service<Gui>()) return *g;
  return world.addService<Gui>(world);
}

// On a 600-pixel-high screen, a top edge of 10 and height 20 give y 570.
Rect Gui::toScreen(Rect r) const {
  return {r.x, static_cast<float>(world_.screen().height) - r.y - r.height, r.width, r.height};
}

bool Gui::button(Rect r, std::string_view label) {
  const Rect s = toScreen(r);
  commands_.push_back({GuiCommand::Kind::Button, r, s, std::string(label)});
  const Input& in = world_.input();
  return in.pointerReleased() && s.contains(in.pointerPosition());
}

void Gui::label(Rect r, std::string_view text) {
  commands_.push_back({GuiCommand::Kind::Label, r, toScreen(r), std::string(text)});
}

}  // namespace engine
