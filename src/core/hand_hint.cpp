/*
 * Moves an interface element between screen points, and projects world points to screen pixels to
 * find them.
 */
#include "core/room_kit.h"

namespace core {

engine::Vec2 worldToScreen(engine::World& world, engine::Vec3 point, const engine::Camera* camera) {
  const engine::Camera* c = camera ? camera : engine::Camera::main(world);
  if (!c) return {point.x, point.y};
  const engine::Vec3 s = c->worldToScreenPoint(point);
  return {s.x, s.y};
}

void placeOnScreen(engine::SceneObject& hand, engine::Vec2 screen) {
  if (auto* e = hand.getComponent<engine::UIElement>()) e->setScreenPosition(screen);
}

tween::Handle loopTo(engine::UIElement& hand, engine::Vec2 target, float duration) {
  // Endless, so the caller must keep the handle and kill it to stop the stroke.
  return tween::screenPosition(hand, target, duration).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Restart);
}

}  // namespace core
