/*
 * Animates scene objects over time: the functions at the end read a start value, build a function
 * that writes the value for a given progress, and hand it to the world's registry. The registry's
 * advance() steps the running tweens, eases their progress and calls that function, then the
 * completion callback on the last loop. Handles refer to a record by id through a weak pointer, so
 * they may outlive both. Ending or killing a tween just marks its record dead; the records are
 * removed together at the end of an advance, which lets callbacks start and kill tweens freely.
 */
#include "tween/tween.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tween {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

float evaluate(Ease ease, float t) {
  // Exact ends, so that a completed tween lands exactly on its end value
  // whatever rounding the curve does.
  if (t <= 0) return 0;
  // The setters further down compare progress with exactly 1 to restore or reach their end value,
  // so this must not return something merely close to it.
  if (t >= 1) return 1;
  using e = tweeny::easing;  // a class of curve objects
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return e::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad:
      return e::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad:
      return e::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::OutSine:
      return e::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::OutBack:
      return e::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
      return e::backInOut.run(t, 0.0f, 1.0f);
  }
  // A value matched by no case runs linearly.
  return t;
}

// ================================================================== registry

namespace detail {

// One tween's whole state. A dead record may stay in the list until the next sweep, so code that
// walks the records has to test the flag.
struct Record {
  std::uint64_t id = 0;
  Target target;
  Apply apply;
  std::function<void()> onComplete;
  double elapsed = 0;  // within the current loop
  float duration = 0;
  Ease ease = kDefaultEase;
  int loops = 1;  // negative: without end
  LoopType loopType = LoopType::Restart;
  int loopsDone = 0;
  int bornFrame = 0;  // the frame count when it was made; it advances from the next frame
  bool dead = false;

  // The object's life is tested first because the pointer may dangle once it has expired. A tween
  // on a component also ends with that component, even if the object lives on.
  bool targetAlive() const {
    if (target.objectLife.expired() || target.object->destroyed()) return false;
    return target.key == target.object || !target.keyLife.expired();
  }
  // Writes the value of loop `loop` at raw progress p in [0, 1].
  void write(int loop, float p) {
    // Odd loops of a yoyo mirror the progress before easing, so the way back retraces the same
    // curve: loop 1 at p = 0.25 is eased at 0.75.
    bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
    float e = evaluate(ease, backwards ? 1 - p : p);
    // Incremental loops pass their number on, so the setter can add that many whole distances; the
    // other kinds pass 0.
    apply(e, loopType == LoopType::Incremental ? loop : 0);
  }
};

// Has to be owned by a shared_ptr, since add() gives out weak pointers to itself.
class Registry : public std::enable_shared_from_this<Registry> {
 public:
  explicit Registry(engine::World& world) : world_(world) {}

  Handle add(const Target& target, float duration, Apply apply) {
    auto r = std::make_unique<Record>();
    r->id = ++lastId_;
    r->target = target;
    r->apply = std::move(apply);
    // A negative duration becomes 0, which step() treats as a tween of no length.
    r->duration = duration > 0 ? duration : 0;
    r->bornFrame = world_.time().frameCount;
    records_.push_back(std::move(r));
    return Handle(weak_from_this(), lastId_);
  }

  Record* find(std::uint64_t id) {
    // Ids grow with creation and records stay in creation order.
    auto it = std::lower_bound(records_.begin(), records_.end(), id,
                               [](const std::unique_ptr<Record>& r, std::uint64_t v) { return r->id < v; });
    // Dead records are hidden although they are still in the list, so a handle cannot change a
    // tween that has ended.
    if (it == records_.end() || (*it)->id != id || (*it)->dead) return nullptr;
    return it->get();
  }

  void advance(float dt) {
    const int frame = world_.time().frameCount;
    // By index: callbacks append new tweens (which wait for the next frame)
    // and mark others dead, but nothing is removed until the loop is over.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // The reference stays good while callbacks append: the list may move its pointers, but the
      // records themselves stay where they are on the heap.
      Record& r = *records_[i];
      if (r.dead || r.bornFrame >= frame) continue;
      // A tween whose target has gone ends here without a last write and without its completion
      // callback.
      if (!r.targetAlive()) {
        r.dead = true;
        continue;
      }
      step(r, dt);
    }
    // Keeps the order of the remaining records, on which the binary search in find() depends.
    std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->dead; });
  }

  // Also catches tweens on the object's components, since their target names the owning object
  // too.
  void dropObject(const SceneObject& object) {
    for (auto& r : records_)
      if (r->target.object == &object) r->dead = true;
  }

  // Matches the key alone: killing by object leaves the tweens of its components running, and the
  // other way round. Returns how many were newly marked.
  int killTarget(const engine::Lifetime& key) {
    int n = 0;
    for (auto& r : records_)
      if (!r->dead && r->target.key == &key) {
        r->dead = true;
        ++n;
      }
    return n;
  }

  void killAll() {
    for (auto& r : records_) r->dead = true;
  }

  int live() const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->dead; }));
  }

 private:
  // Works out how many loops this advance has ended and writes the value once, however many that
  // is. An endless tween of 0.5 s at 0.4 s with dt 0.7 reaches 1.1 s: two loops are crossed, 0.1 s
  // is left over and the value is written at progress 0.2.
  void step(Record& r, float dt) {
    r.elapsed += dt;
    // Loops ended by this advance. A tween of no length plays one loop an
    // advance, or all of them at once when it has an end.
    long long crossed = r.duration > 0 ? static_cast<long long>(std::floor((r.elapsed + engine::kTimeSlack) / r.duration))
                        : r.loops < 0  ? 1
                                       : r.loops - r.loopsDone;
    if (r.loops >= 0 && crossed >= r.loops - r.loopsDone) {
      // Marked before the callback runs, so inside it the tween already counts as inactive.
      r.dead = true;
      // Ends on the last loop at full progress, dropping any time left over. A yoyo of two loops
      // therefore finishes at its start value.
      r.write(r.loops - 1, 1);
      // Moved out first: the callback may start tweens, which can grow the list.
      auto done = std::move(r.onComplete);
      if (done) done();
      return;
    }
    r.loopsDone += static_cast<int>(crossed);
    // Just an endless tween of no length gets here. It shows the end of one loop per advance, so a
    // yoyo flips between its two values.
    if (r.duration <= 0) {
      r.elapsed = 0;
      r.write(r.loopsDone - 1, 1);
      return;
    }
    // The remainder is carried into the next loop so that repeated loops do not drift. The slack
    // can end a loop slightly early and leave elapsed just below 0, hence the clamp.
    r.elapsed -= static_cast<double>(crossed) * r.duration;
    r.write(r.loopsDone, static_cast<float>(std::clamp(r.elapsed / r.duration, 0.0, 1.0)));
  }

  engine::World& world_;
  std::vector<std::unique_ptr<Record>> records_;
  std::uint64_t lastId_ = 0;
};

// The object is its own key, so both lifetimes are the same one.
Target targetOf(SceneObject& object) { return {&object.world(), &object, &object, object.watch(), object.watch()}; }

Target targetOf(engine::Component& component) {
  SceneObject& o = component.object();
  return {&o.world(), &o, &component, o.watch(), component.watch()};
}

Handle start(const Target& target, float duration, Apply apply) {
  return Tweens::in(*target.world).registry().add(target, duration, std::move(apply));
}

}  // namespace detail

// ==================================================================== handle

Handle& Handle::ease(Ease ease) {
  // On a tween that has ended or been killed, the setters do nothing and still return the handle,
  // so a chain of calls goes through.
  if (auto reg = registry_.lock())
    if (auto* r = reg->find(id_)) r->ease = ease;
  return *this;
}

Handle& Handle::loops(int count, LoopType type) {
  if (auto reg = registry_.lock())
    if (auto* r = reg->find(id_)) {
      // A count of 0 becomes 1, and any negative count becomes -1, without end.
      r->loops = count < 0 ? -1 : std::max(count, 1);
      r->loopType = type;
    }
  return *this;
}

Handle& Handle::onComplete(std::function<void()> callback) {
  // Replaces an earlier callback; one tween holds one.
  if (auto reg = registry_.lock())
    if (auto* r = reg->find(id_)) r->onComplete = std::move(callback);
  return *this;
}

void Handle::kill() {
  // The value stays as last written and the completion callback is not called.
  if (auto reg = registry_.lock())
    if (auto* r = reg->find(id_)) r->dead = true;
}

bool Handle::isActive() const {
  auto reg = registry_.lock();
  if (!reg) return false;
  auto* r = reg->find(id_);
  // Tests the target as well, since a tween whose target has just gone is not marked dead until
  // the next advance.
  return r && r->targetAlive();
}

// ==================================================================== service

Tweens::Tweens(engine::World& world) : registry_(std::make_shared<detail::Registry>(world)) {}
Tweens::~Tweens() = default;

Tweens& Tweens::in(engine::World& world) {
  // The service is added to a world on first use.
  if (auto* s = world.service<Tweens>()) return *s;
  return world.addService<Tweens>(world);
}

void Tweens::advanceTweens(float dt) { registry_->advance(dt); }
void Tweens::objectDestroyed(SceneObject& object) { registry_->dropObject(object); }
int Tweens::killTweensOf(const engine::Lifetime& target) { return registry_->killTarget(target); }
void Tweens::killAll() { registry_->killAll(); }
int Tweens::liveCount() const { return registry_->live(); }

int killTweensOf(SceneObject& object) { return Tweens::in(object.world()).killTweensOf(object); }
int killTweensOf(engine::Component& component) { return Tweens::in(component.world()).killTweensOf(component); }

// ================================================================== transform

namespace {

using detail::lerp;
using detail::targetOf;

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// A turn from one rotation to another, the shortest way, with what every frame
// would otherwise recompute worked out once.
struct Turn {
  Quat from, to;
  float theta = 0, invSin = 0;  // half the angle between them; 0 when they (nearly) agree
  Vec3 axis;                    // of the whole turn, in the frame the rotations are in
  float degrees = 0;

  Turn(Quat a, Quat b) : from(a), to(b) {
    // A quaternion and its negative are the same rotation, and a negative dot means the long way
    // round. From no turn to 270 degrees the dot is about -0.71, so the target is negated and the
    // turn goes 90 degrees the other way.
    if (dot(a, b) < 0) to = Quat{-b.x, -b.y, -b.z, -b.w};
    float d = std::clamp(dot(from, to), -1.0f, 1.0f);
    // Closer than this, about 3.6 degrees of turn, the sine is too small to divide by comfortably;
    // theta stays 0 and at() blends linearly.
    if (d <= 0.9995f) {
      theta = std::acos(d);
      invSin = 1 / std::sin(theta);
    }
    // The turn that takes from to to when multiplied on the left, as rotation() does with
    // repeated().
    Quat delta = (to * from.inverse()).normalized();
    float half = std::acos(std::clamp(delta.w, -1.0f, 1.0f));
    float s = std::sin(half);
    // With almost no turn the axis cannot be worked out; degrees stays 0, which repeated() checks.
    if (s >= 1e-6f) {
      axis = Vec3{delta.x, delta.y, delta.z} / s;
      degrees = 2 * half * engine::kRadToDeg;
    }
  }

  // At t in [0, 1] of the turn (outside while a back ease overshoots).
  Quat at(float t) const {
    if (t == 0) return from;
    if (t == 1) return to;
    float wa = 1 - t, wb = t;
    // Weights for constant turning speed; with theta 0 the plain linear weights stand, and
    // normalizing makes up for their shorter result.
    if (theta > 0) {
      wa = std::sin((1 - t) * theta) * invSin;
      wb = std::sin(t * theta) * invSin;
    }
    return Quat{from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb, from.w * wa + to.w * wb}
        .normalized();
  }

  // The whole turn taken k times, for incremental loops.
  Quat repeated(int k) const {
    if (k == 0 || degrees == 0) return {};
    return Quat::axisAngle(axis, degrees * static_cast<float>(k));
  }
};

// Reads the starting rotation once, when the tween is made. Incremental loops put the turns
// already made in front: for a 90 degree turn, k = 2 at e = 0.5 gives 180 + 45 = 225 degrees.
template <class Get, class Set>
Handle rotation(SceneObject& object, Get get, Set set, Vec3 euler, float duration) {
  Turn turn(get(), Quat::fromEuler(euler));
  return detail::start(targetOf(object), duration, [turn, set](float e, int k) {
    Quat q = turn.at(e);
    set(k == 0 ? q : turn.repeated(k) * q);
  });
}

}  // namespace

// The start is read when the tween is made, not on its first advance. The setter keeps a bare
// pointer to the object, as the others below do; this holds because advance() tests the target's
// life before it steps a tween.
Handle move(SceneObject& object, Vec3 target, float duration) {
  return detail::valueTween(targetOf(object), object.position(), target, duration,
                            [o = &object](Vec3 p) { o->setPosition(p); });
}

Handle moveLocal(SceneObject& object, Vec3 target, float duration) {
  return detail::valueTween(targetOf(object), object.localPosition(), target, duration,
                            [o = &object](Vec3 p) { o->setLocalPosition(p); });
}

namespace {
// One axis of the world or local position; the other two keep whatever they
// hold at each step, so another tween may move them meanwhile.
Handle moveAxis(SceneObject& object, float Vec3::*axis, bool local, float to, float duration) {
  auto get = [o = &object, local] { return local ? o->localPosition() : o->position(); };
  return detail::valueTween(targetOf(object), get().*axis, to, duration, [o = &object, axis, local, get](float v) {
    Vec3 p = get();
    p.*axis = v;
    local ? o->setLocalPosition(p) : o->setPosition(p);
  });
}
}  // namespace

Handle moveX(SceneObject& object, float x, float duration) { return moveAxis(object, &Vec3::x, false, x, duration); }
Handle moveY(SceneObject& object, float y, float duration) { return moveAxis(object, &Vec3::y, false, y, duration); }
Handle moveLocalX(SceneObject& object, float x, float duration) {
  return moveAxis(object, &Vec3::x, true, x, duration);
}
Handle moveLocalY(SceneObject& object, float y, float duration) {
  return moveAxis(object, &Vec3::y, true, y, duration);
}

Handle rotate(SceneObject& object, Vec3 eulerDegrees, float duration) {
  return rotation(
      object, [&object] { return object.rotation(); }, [o = &object](Quat q) { o->setRotation(q); }, eulerDegrees,
      duration);
}

Handle rotateLocal(SceneObject& object, Vec3 eulerDegrees, float duration) {
  return rotation(
      object, [&object] { return object.localRotation(); }, [o = &object](Quat q) { o->setLocalRotation(q); },
      eulerDegrees, duration);
}

Handle scale(SceneObject& object, Vec3 target, float duration) {
  return detail::valueTween(targetOf(object), object.localScale(), target, duration,
                            [o = &object](Vec3 s) { o->setLocalScale(s); });
}

Handle scale(SceneObject& object, float target, float duration) {
  return scale(object, Vec3{target, target, target}, duration);
}

// Swings the scale around its current value with a fading sine. With vibrato 2 there are four half
// swings: t = 0.125 adds 0.875 of the punch, and t = 0.375 takes away 0.625 of it times the
// elasticity. Elasticity 0 leaves out the inward swings.
Handle punchScale(SceneObject& object, Vec3 punch, float duration, int vibrato, float elasticity) {
  Vec3 from = object.localScale();
  float halfSwings = static_cast<float>(std::max(1, 2 * vibrato));
  float back = std::clamp(elasticity, 0.0f, 1.0f);
  return detail::start(targetOf(object), duration, [o = &object, from, punch, halfSwings, back](float t, int) {
    // Restores the exact starting scale, without the sine's rounding.
    if (t == 1) {
      o->setLocalScale(from);
      return;
    }
    float w = std::sin(std::numbers::pi_v<float> * halfSwings * t);
    if (w < 0) w *= back;
    o->setLocalScale(from + punch * ((1 - t) * w));
  });
}

Handle jump(SceneObject& object, Vec3 target, float jumpHeight, int jumps, float duration) {
  Vec3 from = object.position();
  float hops = static_cast<float>(std::max(1, jumps));
  return detail::start(targetOf(object), duration, [o = &object, from, target, jumpHeight, hops](float t, int k) {
    // The loop number is added to the progress, so incremental loops set off from where the last
    // one landed.
    Vec3 p = lerp(from, target, static_cast<float>(k) + t);
    // No arc outside the open range, so an ease that overshoots does not begin another hop.
    if (t > 0 && t < 1) {
      // Position within the current hop; the parabola is 0 at its ends and 1 in the middle. With
      // two hops, t = 0.25 is the first peak and t = 0.5 touches down.
      float u = hops * t - std::floor(hops * t);
      p.y += jumpHeight * 4 * u * (1 - u);
    }
    o->setPosition(p);
  });
}

// ======================================================================= path

namespace {

// A polyline walked by length.
struct Polyline {
  std::vector<Vec3> points;
  std::vector<float> lengths;  // cumulative, lengths[0] = 0

  Vec3 at(float t) const {
    // A single point, or points that all coincide, have no length to walk, so the last one is
    // returned.
    if (t == 1 || points.size() < 2 || lengths.back() <= 0) return points.back();
    if (t == 0) return points.front();
    // With cumulative lengths 0, 1, 4 and t = 0.5, s is 2: that lies in the second segment, a
    // third of the way along.
    float s = t * lengths.back();
    // The segment that holds s; beyond either end, the end segment carries on.
    std::size_t i = std::upper_bound(lengths.begin(), lengths.end(), s) - lengths.begin();
    i = std::clamp<std::size_t>(i, 1, points.size() - 1);
    // Skip back over segments of no length at the end.
    while (i > 1 && lengths[i] - lengths[i - 1] <= 0) --i;
    float len = lengths[i] - lengths[i - 1];
    float f = len > 0 ? (s - lengths[i - 1]) / len : 1;
    return lerp(points[i - 1], points[i], f);
  }
};

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 just shape the slopes there.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Needs at least one knot, which pathWalk() makes sure of. Four knots at resolution 10 give 31
// points: the first, then ten for each of three segments.
Polyline buildPath(const std::vector<Vec3>& knots, PathType type, int resolution) {
  Polyline line;
  // Two knots would give a straight line anyway, so they are used as they are.
  if (type == PathType::Linear || knots.size() < 3) {
    line.points = knots;
  } else {
    // Phantom ends mirror the neighbour, so the curve leaves the first point
    // and reaches the last one along their segments.
    std::size_t n = knots.size();
    auto knot = [&](std::ptrdiff_t i) {
      if (i < 0) return 2.0f * knots[0] - knots[1];
      if (i >= static_cast<std::ptrdiff_t>(n)) return 2.0f * knots[n - 1] - knots[n - 2];
      return knots[static_cast<std::size_t>(i)];
    };
    int res = std::max(1, resolution);
    line.points.push_back(knots[0]);
    for (std::size_t seg = 0; seg + 1 < n; ++seg) {
      auto i = static_cast<std::ptrdiff_t>(seg);
      for (int j = 1; j < res; ++j)
        line.points.push_back(catmullRom(knot(i - 1), knot(i), knot(i + 1), knot(i + 2),
                                         static_cast<float>(j) / static_cast<float>(res)));
      // The knot itself is added instead of a computed point, so the path meets it exactly.
      line.points.push_back(knots[seg + 1]);
    }
  }
  line.lengths.resize(line.points.size());
  line.lengths[0] = 0;
  for (std::size_t i = 1; i < line.points.size(); ++i)
    line.lengths[i] = line.lengths[i - 1] + (line.points[i] - line.points[i - 1]).length();
  return line;
}

}  // namespace

namespace detail {

PathWalk pathWalk(std::vector<Vec3> knots, PathType type, int resolutionPerSegment) {
  if (knots.empty()) return [](float, int) { return Vec3{}; };
  // Shared, so copies of the returned function do not copy the points.
  auto line = std::make_shared<const Polyline>(buildPath(knots, type, resolutionPerSegment));
  // The distance from first to last knot, by which each incremental loop is moved on.
  Vec3 shift = knots.back() - knots.front();
  return [line, shift](float t, int k) {
    Vec3 p = line->at(t);
    return k == 0 ? p : p + shift * static_cast<float>(k);
  };
}

std::vector<Vec3> knotsFrom(engine::Vec2 start, const std::vector<engine::Vec2>& waypoints) {
  std::vector<Vec3> knots;
  knots.reserve(waypoints.size() + 1);
  knots.push_back({start.x, start.y, 0});
  for (engine::Vec2 p : waypoints) knots.push_back({p.x, p.y, 0});
  return knots;
}

}  // namespace detail

// The object's current position becomes the first knot, so the waypoints need not contain it. With
// no waypoints the object is held in place for the duration.
Handle path(SceneObject& object, std::vector<Vec3> waypoints, float duration, PathType type, int resolutionPerSegment) {
  std::vector<Vec3> knots;
  knots.reserve(waypoints.size() + 1);
  knots.push_back(object.position());
  knots.insert(knots.end(), waypoints.begin(), waypoints.end());
  return detail::start(targetOf(object), duration,
                       [o = &object, walk = detail::pathWalk(std::move(knots), type, resolutionPerSegment)](
                           float t, int k) { o->setPosition(walk(t, k)); });
}

}  // namespace tween
