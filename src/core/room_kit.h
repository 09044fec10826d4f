// What every room does with the pointer, the cameras and the rays, written
// once. The rooms' own step logic stays in their folders; the pet's part of
// a room's set-up is in rooms/common/room_setup.h.
//
// Screen points are pixels from the bottom left; a depth is the distance
// along the camera's view direction. A camera argument left null means the
// scene's main camera (the forceps of the X-ray view pass their own).
#pragma once

#include <cstdint>

#include "engine/interface/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"

namespace core {

// The depth of the pointer's world point: the plane the rooms' tools are
// dragged in. The rooms' cameras sit 10 units in front of it, and what a tool
// is meant to touch stands behind it.
inline constexpr float kPointerDepth = 10;

// A screen point turned into a world point at `depth` through `camera`. With
// no camera at all the screen point itself comes back, at that depth.
engine::Vec3 screenToWorld(engine::World& world, engine::Vec2 screen, float depth = kPointerDepth,
                           const engine::Camera* camera = nullptr);

// The pointer's world point (the rooms' MousePosition).
engine::Vec3 pointerWorldPoint(engine::World& world, float depth = kPointerDepth,
                               const engine::Camera* camera = nullptr);

// Where an object shows on the screen: an interface element's screen point,
// or a plain object's own x and y taken as one (what the scene gave as a
// screen point).
engine::Vec2 screenPositionOf(const engine::SceneObject& point);

// The ray from the camera through the pointer's screen position, tested
// against `mask` up to `maxDistance` into `hit`. A miss clears `hit`. A room
// that keeps the ray (its `Ray` field) passes `ray` to have it handed back.
bool pointerHit(engine::World& world, std::uint32_t mask, float maxDistance, engine::RaycastHit& hit,
                const engine::Camera* camera = nullptr, engine::Ray* ray = nullptr);

// A held tool's test: a ray from `from` along the world's +z, towards what
// stands behind the pointer plane. A miss clears `hit`.
bool forwardHit(engine::World& world, engine::Vec3 from, std::uint32_t mask, float maxDistance,
                engine::RaycastHit& hit);

// Shows or hides an object; nothing for one the scene left out.
void show(const engine::Ref<engine::SceneObject>& o, bool on);

// Moves a held tool to the pointer's world point plus an offset in x and y;
// the tool keeps its own z.
void holdAt(engine::SceneObject& tool, engine::Vec3 pointer, engine::Vec2 offset = {});

}  // namespace core
