/*
 * Converts between pointer, screen and world, and picks colliders by ray for the rooms. Both ray
 * tests clear the hit first and report success by whether it holds a collider, so a miss leaves no
 * stale result. Where a camera is optional, null means the scene's main one.
 */
#include "core/room_kit.h"

#include "engine/interface/ui.h"

namespace core {

namespace {

const engine::Camera* cameraOr(engine::World& world, const engine::Camera* camera) {
  return camera ? camera : engine::Camera::main(world);
}

}  // namespace

engine::Vec3 screenToWorld(engine::World& world, engine::Vec2 screen, float depth, const engine::Camera* camera) {
  const engine::Camera* c = cameraOr(world, camera);
  // With no camera at all, the pixels pass through as world units, with depth as z.
  if (!c) return {screen.x, screen.y, depth};
  return c->screenToWorldPoint({screen.x, screen.y, depth});
}

engine::Vec3 pointerWorldPoint(engine::World& world, float depth, const engine::Camera* camera) {
  return screenToWorld(world, world.input().pointerPosition(), depth, camera);
}

engine::Vec2 screenPointOf(const engine::SceneObject& point) {
  if (auto* element = point.getComponent<engine::UIElement>()) return element->screenPosition();
  return {point.position().x, point.position().y};
}

bool pointerHit(engine::World& world, std::uint32_t mask, float maxDistance, engine::RaycastHit& hit,
                const engine::Camera* camera, engine::Ray* ray) {
  hit = {};
  const engine::Camera* c = cameraOr(world, camera);
  if (!c) return false;
  const engine::Ray cast = c->screenPointToRay(world.input().pointerPosition());
  // Handed out even when the ray misses, but left untouched when there is no camera.
  if (ray) *ray = cast;
  if (auto found = engine::Physics::in(world).raycast(cast, maxDistance, mask)) hit = *found;
  return hit.collider != nullptr;
}

bool forwardHit(engine::World& world, engine::Vec3 from, std::uint32_t mask, float maxDistance,
                engine::RaycastHit& hit) {
  hit = {};
  if (auto found = engine::Physics::in(world).raycast(from, {0, 0, 1}, maxDistance, mask)) hit = *found;
  return hit.collider != nullptr;
}

// The tool keeps its own z, so the pointer's depth does not move it nearer or farther.
void holdAt(engine::SceneObject& tool, engine::Vec3 pointer, engine::Vec2 offset) {
  tool.setPosition({pointer.x + offset.x, pointer.y + offset.y, tool.position().z});
}

void show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace core
