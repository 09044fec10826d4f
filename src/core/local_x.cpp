#include "core/room_kit.h"

#include "engine/interface/ui.h"

namespace core {

namespace {

// The parent's pivot in screen pixels: the parent element's, or the screen's
// centre for an element right under its canvas.
float parentPivotX(const engine::UIElement& element) {
  const engine::SceneObject* o = element.object().parent();
  for (; o; o = o->parent())
    if (auto* parent = o->getComponent<engine::UIElement>()) return parent->screenPosition().x;
  const engine::Canvas* canvas = element.canvas();
  return canvas ? canvas->screenRect().center().x : 0;
}

float scaleOf(const engine::UIElement& element) {
  const engine::Canvas* canvas = element.canvas();
  const float s = canvas ? canvas->scaleFactor() : 1;
  return s > 0 ? s : 1;
}

}  // namespace

float localX(const engine::SceneObject& object) {
  if (auto* e = object.getComponent<engine::UIElement>())
    return (e->screenPosition().x - parentPivotX(*e)) / scaleOf(*e);
  return object.localPosition().x;
}

void setLocalX(engine::SceneObject& object, float x) {
  if (auto* e = object.getComponent<engine::UIElement>()) {
    // Only x moves: the anchored position takes the difference.
    const float now = localX(object);
    const engine::Vec2 p = e->anchoredPosition();
    e->setAnchoredPosition({p.x + (x - now), p.y});
    return;
  }
  engine::Vec3 p = object.localPosition();
  p.x = x;
  object.setLocalPosition(p);
}

tween::Handle moveLocalX(engine::SceneObject& object, float x, float duration) {
  return tween::to<float>(
      object, [&object] { return localX(object); }, [&object](float v) { setLocalX(object, v); }, x, duration);
}

}  // namespace core
