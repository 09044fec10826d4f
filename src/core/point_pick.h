// Picking flat things with the pointer, and dropping them in an area: the
// two-dimensional point test (a ray of no direction, so only the point counts)
// and the drop rectangle's test, bounds included.
//
//   MousePosition = core::pointerWorldPoint(world, 10);
//   if (core::pointHit2D(world, MousePosition, Mask, Hit)) Selected = true;
//   if (core::insideRect(object.position(), MinX, MaxX, MinY, MaxY)) ...
#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

namespace core {

// The 2D collider on `mask` under the point's x and y (z does not count),
// into `hit`; when several are there, the one nearest the viewer. A miss
// clears `hit`.
bool pointHit2D(engine::World& world, engine::Vec3 point, std::uint32_t mask, engine::RaycastHit& hit);

// Whether the point's x and y lie in [minX, maxX] x [minY, maxY], bounds included.
constexpr bool insideRect(engine::Vec3 point, float minX, float maxX, float minY, float maxY) {
  return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
}

}  // namespace core
