// Tweens: timed changes of a transform, a colour, an interface anchor, a camera
// size or any value reached through a getter and a setter.
//
//   tween::move(pet, {0, 1, 0}, 0.5f).ease(tween::Ease::Linear).onComplete([&] { ... });
//   tween::Handle bob = tween::moveY(door, 1.2f, 0.5f).loops(-1, tween::LoopType::Yoyo);
//   bob.kill();
//
// Timing. A tween takes its start value when it is created and first advances
// in the tween stage of the next frame, whatever moment of the frame created it.
// A tween of duration d made in one frame therefore completes in the first
// frame whose game time is at least d later (within 1e-6 s, so that sums of
// 1/60 land on the frame): at 60 fps a 0.5 s tween made in frame n completes in
// frame n + 30. Tweens count game time (the time scale applies; nothing moves
// while the world is held). On the frame a tween completes its target gets
// exactly the end value of its last loop. A tween of duration 0 completes at
// its first advance.
//
// Order. Tweens advance in creation order; a completion callback runs as soon
// as its tween completes, inside the tween stage, so callbacks of tweens that
// end in the same frame run in creation order. A callback may start tweens
// (they first advance in the next frame) and kill others (a killed tween that
// had not advanced yet in this frame does not advance or complete).
//
// Endings. A completion callback runs once, after the last loop; never for an
// endless tween, a killed one or one whose target went away. A tween whose
// target object is destroyed (or whose destruction was asked for) ends at its
// next advance without a callback; the target's value is left as it was. A
// deactivated object keeps its tweens running.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/world.h"

namespace tween {

// The standard curves; back eases overshoot by 1.70158 (in-out: 1.70158 * 1.525).
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutSine, OutBack, InOutBack };
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased value of progress t in [0, 1]; exactly 0 at 0 and 1 at 1.
float evaluate(Ease ease, float t);

enum class LoopType {
  Restart,      // every loop starts again from the start value
  Yoyo,         // odd loops go forward, even loops back (the eased curve played backwards)
  Incremental,  // every loop starts where the last one ended
};

enum class PathType { Linear, CatmullRom };

namespace detail {
class Registry;
}

// A small reference to a tween, safe to keep after the tween has ended (it is
// then inactive and every call on it does nothing). A default handle refers to
// no tween.
class Handle {
 public:
  Handle() = default;

  Handle& ease(Ease ease);
  // count: the number of times the tween plays (1 by default); negative plays
  // without end. 0 counts as 1.
  Handle& loops(int count, LoopType type = LoopType::Restart);
  Handle& onComplete(std::function<void()> callback);

  // Ends the tween where it stands, without completing it.
  void kill();
  // Not yet completed, killed or dropped with its target.
  bool isActive() const;
  std::uint64_t id() const { return id_; }

 private:
  friend class detail::Registry;
  Handle(std::weak_ptr<detail::Registry> registry, std::uint64_t id) : registry_(std::move(registry)), id_(id) {}
  std::weak_ptr<detail::Registry> registry_;
  std::uint64_t id_ = 0;
};

namespace detail {

// What a tween changes, and what ends it: the scene object (its destruction
// drops the tween) and the key that killTweensOf matches (the object itself, or
// the component whose value is tweened).
struct Target {
  engine::World* world = nullptr;
  engine::SceneObject* object = nullptr;
  const engine::Lifetime* key = nullptr;
  std::weak_ptr<const void> objectLife;
  std::weak_ptr<const void> keyLife;
};

Target targetOf(engine::SceneObject& object);
Target targetOf(engine::Component& component);

// Writes the value for eased progress `e` of the current loop (0 at its start,
// 1 at its end, outside [0, 1] while a back ease overshoots). `increments` is
// the number of loops already played when the loop type is Incremental, 0
// otherwise. Called only while the target is alive.
using Apply = std::function<void(float e, int increments)>;

Handle start(const Target& target, float duration, Apply apply);

// Interpolation that gives exactly a at t = 0 and exactly b at t = 1; t = k + e
// walks the k-th incremental loop.
inline float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
inline engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }
inline engine::Vec3 lerp(engine::Vec3 a, engine::Vec3 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
inline engine::Color lerp(engine::Color a, engine::Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// A point along a path through `knots` (at least one) for eased progress t
// of loop k, as path() walks it.
using PathWalk = std::function<engine::Vec3(float t, int k)>;
PathWalk pathWalk(std::vector<engine::Vec3> knots, PathType type, int resolutionPerSegment);
// Interface points as knots (z = 0), `start` first.
std::vector<engine::Vec3> knotsFrom(engine::Vec2 start, const std::vector<engine::Vec2>& waypoints);

template <class V, class Set>
Handle valueTween(const Target& target, V from, V end, float duration, Set set) {
  return start(target, duration, [from, end, set](float e, int k) { set(lerp(from, end, static_cast<float>(k) + e)); });
}

}  // namespace detail

// The tween service of a world: advances every live tween in the tween stage.
class Tweens : public engine::Service {
 public:
  explicit Tweens(engine::World& world);
  ~Tweens() override;

  // The world's tween service, made on first use.
  static Tweens& in(engine::World& world);

  std::vector<engine::Service::Slot> stages() const override { return {{engine::Stage::Tweens}}; }
  void run(engine::Stage, const engine::Time& time) override { advanceTweens(time.deltaTime); }
  void advanceTweens(float dt);
  void objectDestroyed(engine::SceneObject& object) override;

  // Kills every live tween whose target is exactly `target` (a scene object's
  // transform tweens, or the tweens of one component); returns how many.
  int killTweensOf(const engine::Lifetime& target);
  void killAll();
  int liveCount() const;

  detail::Registry& registry() { return *registry_; }

 private:
  std::shared_ptr<detail::Registry> registry_;
};

// Kills every tween of the target; see Tweens::killTweensOf.
int killTweensOf(engine::SceneObject& object);
int killTweensOf(engine::Component& component);

// ---- any value through a getter and a setter ----
// V is float, Vec2, Vec3 or Color. The owner's life bounds the tween.
template <class V, class Get, class Set>
Handle to(engine::SceneObject& owner, Get get, Set set, V end, float duration) {
  return detail::valueTween<V>(detail::targetOf(owner), static_cast<V>(get()), end, duration, set);
}
template <class V, class Get, class Set>
Handle to(engine::Component& owner, Get get, Set set, V end, float duration) {
  return detail::valueTween<V>(detail::targetOf(owner), static_cast<V>(get()), end, duration, set);
}

// ---- transform ----
Handle move(engine::SceneObject& object, engine::Vec3 target, float duration);
Handle moveLocal(engine::SceneObject& object, engine::Vec3 target, float duration);
// One world axis; the other axes stay free for other tweens or code.
Handle moveX(engine::SceneObject& object, float x, float duration);
Handle moveY(engine::SceneObject& object, float y, float duration);
Handle moveLocalX(engine::SceneObject& object, float x, float duration);
Handle moveLocalY(engine::SceneObject& object, float y, float duration);

// To Euler angles in degrees, the shortest way (a spherical interpolation of
// the start and end rotations). Incremental loops add the same turn again.
Handle rotate(engine::SceneObject& object, engine::Vec3 eulerDegrees, float duration);
Handle rotateLocal(engine::SceneObject& object, engine::Vec3 eulerDegrees, float duration);

// Local scale.
Handle scale(engine::SceneObject& object, engine::Vec3 target, float duration);
Handle scale(engine::SceneObject& object, float target, float duration);

// Shakes the local scale around its start value s0 and brings it back exactly:
//   scale(t) = s0 + punch * (1 - t) * wave(t),  wave(t) = w if w >= 0, else elasticity * w,
//   w = sin(pi * h * t),  h = max(1, 2 * vibrato) half swings,
// with t the eased progress. Each swing towards the punch is full, each swing
// to the other side is scaled by elasticity (0 to 1), and the whole shake fades
// linearly; at t = 1 the scale is s0.
Handle punchScale(engine::SceneObject& object, engine::Vec3 punch, float duration, int vibrato = 10,
                  float elasticity = 1);

// Hops from the world position to `target` along a straight line with `jumps`
// parabolic arcs of `jumpHeight` along world y on top of it:
//   p(t) = lerp(p0, target, t) + (0, jumpHeight * 4u(1 - u), 0),  u = fract(jumps * t),
// with t the eased progress; it lands exactly on the target.
Handle jump(engine::SceneObject& object, engine::Vec3 target, float jumpHeight, int jumps, float duration);

// Along the world points, starting from the current world position. The curve
// (straight segments, or a Catmull-Rom spline through every point with
// `resolutionPerSegment` samples a segment) is walked at constant speed along
// its length, and ends exactly on the last point. Incremental loops shift the
// whole path by its end minus its start.
Handle path(engine::SceneObject& object, std::vector<engine::Vec3> waypoints, float duration,
            PathType type = PathType::Linear, int resolutionPerSegment = 10);

// ---- components of other services, reached through their accessors ----
// Colour with alpha: anything with `Color color() const` and `setColor(Color)`
// (sprite renderers, interface images and texts).
template <class T>
Handle color(T& component, engine::Color end, float duration) {
  return to<engine::Color>(
      static_cast<engine::Component&>(component), [&component] { return component.color(); },
      [&component](engine::Color c) { component.setColor(c); }, end, duration);
}

// A renderer's material colour: `materialColor()` and `setMaterialColor(Color)`.
template <class T>
Handle materialColor(T& component, engine::Color end, float duration) {
  return to<engine::Color>(
      static_cast<engine::Component&>(component), [&component] { return component.materialColor(); },
      [&component](engine::Color c) { component.setMaterialColor(c); }, end, duration);
}

// An interface element's anchored x: `anchoredPosition()` and `setAnchoredPosition(Vec2)`.
template <class T>
Handle anchorX(T& element, float x, float duration) {
  return to<float>(
      static_cast<engine::Component&>(element), [&element] { return element.anchoredPosition().x; },
      [&element](float v) {
        engine::Vec2 p = element.anchoredPosition();
        p.x = v;
        element.setAnchoredPosition(p);
      },
      x, duration);
}

// An interface element's position in screen pixels: `screenPosition()` and `setScreenPosition(Vec2)`.
template <class T>
Handle screenPosition(T& element, engine::Vec2 target, float duration) {
  return to<engine::Vec2>(
      static_cast<engine::Component&>(element), [&element] { return element.screenPosition(); },
      [&element](engine::Vec2 p) { element.setScreenPosition(p); }, target, duration);
}

// Along interface points, as path() walks world points: from where the element
// is through `waypoints`, straight or on a Catmull-Rom spline, at constant
// speed, ending exactly on the last point. screenPath takes screen pixels
// (origin bottom left; `screenPosition()`/`setScreenPosition(Vec2)`), so a
// hand traces a stroke over whatever lies on the screen; anchoredPath takes
// reference pixels of the element's anchors (`anchoredPosition()`/
// `setAnchoredPosition(Vec2)`), so the stroke keeps to its layout.
namespace detail {
template <class Get, class Set>
Handle interfacePath(engine::Component& element, Get get, Set set, const std::vector<engine::Vec2>& waypoints,
                     float duration, PathType type, int resolution) {
  return start(targetOf(element), duration,
               [set, walk = pathWalk(knotsFrom(get(), waypoints), type, resolution)](float t, int k) {
                 const engine::Vec3 p = walk(t, k);
                 set(engine::Vec2{p.x, p.y});
               });
}
}  // namespace detail
template <class T>
Handle screenPath(T& element, std::vector<engine::Vec2> waypoints, float duration, PathType type = PathType::Linear,
                  int resolutionPerSegment = 10) {
  return detail::interfacePath(
      element, [&element] { return element.screenPosition(); },
      [&element](engine::Vec2 p) { element.setScreenPosition(p); }, waypoints, duration, type, resolutionPerSegment);
}
template <class T>
Handle anchoredPath(T& element, std::vector<engine::Vec2> waypoints, float duration, PathType type = PathType::Linear,
                    int resolutionPerSegment = 10) {
  return detail::interfacePath(
      element, [&element] { return element.anchoredPosition(); },
      [&element](engine::Vec2 p) { element.setAnchoredPosition(p); }, waypoints, duration, type, resolutionPerSegment);
}

// A camera's orthographic half-height: `orthographicSize()` and `setOrthographicSize(float)`.
template <class T>
Handle orthoSize(T& camera, float size, float duration) {
  return to<float>(
      static_cast<engine::Component&>(camera), [&camera] { return camera.orthographicSize(); },
      [&camera](float s) { camera.setOrthographicSize(s); }, size, duration);
}

}  // namespace tween
