/*
 * Moves an icon's anchored x between its waiting place and the mirrored one.
 */
#include "core/room_kit.h"

#include "engine/interface/ui.h"

namespace core {

tween::Handle slideIn(engine::SceneObject& icon, float duration) {
  icon.setActive(true);
  auto* element = icon.getComponent<engine::UIElement>();
  if (!element) return {};
  // From 120 it goes to -120; a second call from there would slide it back out.
  return tween::anchorX(*element, -element->anchoredPosition().x, duration);
}

void setAnchoredX(engine::SceneObject& icon, float x) {
  if (auto* element = icon.getComponent<engine::UIElement>())
    element->setAnchoredPosition({x, element->anchoredPosition().y});
}

}  // namespace core
