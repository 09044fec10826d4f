/*
 * Turns the screen's safe rectangle into anchor fractions for its own interface element, once, on
 * creation; without such an element it does nothing.
 */
#include "shell/shell.h"

namespace shell {

void SafeArea::onCreated() { SetSafeArea(); }

void SafeArea::SetSafeArea() {
  RectTransform = object().getComponent<engine::UIElement>();
  if (!RectTransform) return;
  const engine::Screen& screen = world().screen();
  Rect = {screen.safeX, screen.safeY, screen.safeWidth, screen.safeHeight};
  const float width = static_cast<float>(screen.width);
  const float height = static_cast<float>(screen.height);
  // A safe area starting 100 up a screen 2000 high gives 0.05.
  MinAnchor = {Rect.x / width, Rect.y / height};
  MaxAnchor = {(Rect.x + Rect.width) / width, (Rect.y + Rect.height) / height};
  RectTransform->setAnchorMin(MinAnchor);
  RectTransform->setAnchorMax(MaxAnchor);
}

}  // namespace shell
