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
#include "engine/interface/ui.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/world.h"
#include "tween/tween.h"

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

// Where a world point shows on the screen through `camera` (the scene's main
// camera when null); the point's own x and y when there is no camera at all.
engine::Vec2 worldToScreen(engine::World& world, engine::Vec3 point, const engine::Camera* camera = nullptr);

// Where an object shows on the screen: an interface element's screen point,
// or a plain object's own x and y taken as one (what the scene gave as a
// screen point).
engine::Vec2 screenPointOf(const engine::SceneObject& point);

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

// ---------------------------------------------------------------- hand hints
//
// A hand pointer on the screen that shows a gesture: it stands at one screen
// point and slides to another, again and again. The hand is an interface
// element on a screen-space canvas, so its place is in screen pixels; a world
// point is turned into one through a camera.
//
//   hand->setScreenPosition(core::worldToScreen(world, cup->position()));
//   core::placeOnScreen(*HandObject, core::worldToScreen(world, mosquito.position()));
//   Tween = core::loopTo(*hand, core::worldToScreen(world, mouth->position()), 1);

// Puts the hand (an object carrying an interface element) with its pivot on
// a screen point; nothing for an object that is no interface element.
void placeOnScreen(engine::SceneObject& hand, engine::Vec2 screen);

// From where the hand stands to `target` (screen pixels) over `duration`,
// linear, without end, every loop starting again from the start.
tween::Handle loopTo(engine::UIElement& hand, engine::Vec2 target, float duration);

// ---------------------------------------------------------------- icon slide-in
//
// An icon that slides in from off the screen's edge: the rooms lay their tool
// icons out just outside an edge (an anchored x of +a beyond the right edge's
// anchor) and slide each one to the mirrored place, -a, when its step comes.
//
//   core::slideIn(icon, 0.5f).onComplete([...] { /* show the hint */ });
//
// Nothing else about the icon changes: whether it takes presses during the
// slide is the room's choice (its image's raycastTarget).

// Activates the icon and tweens the anchored x of its interface element from
// its current value a to -a, with the default ease. An object without an
// interface element is only activated (the handle then refers to no tween).
tween::Handle slideIn(engine::SceneObject& icon, float duration);

// Puts an icon's anchored x back to where it waits off the screen, keeping y.
void setAnchoredX(engine::SceneObject& icon, float x);

// ---------------------------------------------------------------- flat picks and drop areas
//
// Picking flat things with the pointer, and dropping them in an area: the
// two-dimensional point test (a ray of no direction, so only the point counts)
// and the drop rectangle's test, bounds included.
//
//   MousePosition = core::pointerWorldPoint(world, 10);
//   if (core::pointHit2D(world, MousePosition, Mask, Hit)) Selected = true;
//   if (core::insideRect(object.position(), MinX, MaxX, MinY, MaxY)) ...

// The 2D collider on `mask` under the point's x and y (z does not count),
// into `hit`; when several are there, the one nearest the viewer. A miss
// clears `hit`.
bool pointHit2D(engine::World& world, engine::Vec3 point, std::uint32_t mask, engine::RaycastHit& hit);

// Whether the point's x and y lie in [minX, maxX] x [minY, maxY], bounds included.
constexpr bool insideRect(engine::Vec3 point, float minX, float maxX, float minY, float maxY) {
  return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
}

// ---------------------------------------------------------------- local x as the player sees it
//
// An object's local x as the player sees it move. For an interface element
// that is its place within its parent element, counted in reference pixels
// from the parent's pivot: the interface lays elements out by their anchors
// and ignores the transform's position, so a move of the transform alone
// would show nothing. For any other object it is the transform's local x.
//
//   Tween = core::moveLocalX(*EKG_Line, 150, 1).ease(tween::Ease::Linear).loops(-1);

float localX(const engine::SceneObject& object);
void setLocalX(engine::SceneObject& object, float x);

// A tween of localX to `x`, with the default ease.
tween::Handle moveLocalX(engine::SceneObject& object, float x, float duration);

}  // namespace core
