/*
 * Runs a 2D overlap test and fills a ray-style hit from it, taking z from the object found, since
 * the test itself has no depth.
 */
#include "core/room_kit.h"

namespace core {

bool pointHit2D(engine::World& world, engine::Vec3 point, std::uint32_t mask, engine::RaycastHit& hit) {
  hit = {};
  if (engine::Collider* c = engine::Physics::in(world).overlapPoint2D({point.x, point.y}, mask)) {
    hit.collider = c;
    hit.object = &c->object();
    hit.point = {point.x, point.y, c->object().position().z};
  }
  return hit.collider != nullptr;
}

}  // namespace core
