/*
 * Plays keyed poses on an object and its named descendants, and holds the clock step that drives
 * animators, particles and videos. setTrigger() only notes a state name; the next advance() enters
 * it, samples its curves and writes the result to each part. Bindings, one per part name across
 * all states, link the two: they keep the object found, its rest pose and the pose a blend starts
 * from. addState() creates them, so a part that no state mentions is left alone.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/clock.h"
#include "engine/render/render.h"
#include "engine/render/video.h"
#include "engine/world.h"

namespace engine {

namespace {

Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// Catmull-Rom through p1 and p2 with the neighbours p0 and p3.
template <class T>
T catmullRom(T p0, T p1, T p2, T p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  // At t = 0 this gives p1 and at t = 1 it gives p2, so neighbouring spans meet. In between it can
  // pass beyond both: 0, 1, 1, 0 at t = 0.5 gives 1.125.
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

Quat nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float s = dot < 0 ? -1.0f : 1.0f;  // the short way round
  return Quat{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
              a.w + (b.w * s - a.w) * t}
      .normalized();
}

}  // namespace

template <class T>
T Curve<T>::sample(float t) const {
  if (keys.empty()) return T{};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above keep i between 1 and the last index. With keys at 0, 1 and 3 and t = 1.5, i
  // is 2 and u is 0.5 / 2 = 0.25. Two inner keys with the same time make a jump: from that time on
  // the later one counts.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  std::size_t i = static_cast<std::size_t>(it - keys.begin());  // keys[i - 1].time <= t < keys[i].time
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1.0f;
  if (!smooth) return a.value + (b.value - a.value) * u;
  const T& p0 = i >= 2 ? keys[i - 2].value : a.value;
  const T& p3 = i + 1 < keys.size() ? keys[i + 1].value : b.value;
  return catmullRom(p0, a.value, b.value, p3, u);
}

template struct Curve<Vec3>;
template struct Curve<Color>;

PartCurves& AnimationState::part(std::string_view name) {
  for (auto& p : parts)
    if (p.part == name) return p;
  parts.push_back({std::string(name), {}, {}, {}, {}});
  return parts.back();
}

// A result of 0, as with a single key at time 0, tells advance() that the state has no end: it
// neither wraps nor goes on to next.
float AnimationState::duration() const {
  if (length > 0) return length;
  float d = 0;
  for (const auto& p : parts)
    d = std::max({d, p.position.duration(), p.rotation.duration(), p.scale.duration(), p.color.duration()});
  return d;
}

// ================================================================= animator

bool Animator::isActiveAndEnabled() const { return enabled_ && object().activeInHierarchy(); }

void Animator::attached() { detail::AnimationClock::in(world()).add(this); }
void Animator::detaching() { detail::AnimationClock::in(world()).remove(this); }

void Animator::addState(AnimationState s) {
  for (const auto& p : s.parts) {
    // Channel flags only gather, also when a state is replaced below, so a channel driven once is
    // written in every state. Must run before s is moved from.
    Binding& b = bind(p.part);
    b.position |= !p.position.empty();
    b.rotation |= !p.rotation.empty();
    b.scale |= !p.scale.empty();
    b.color |= !p.color.empty();
  }
  for (auto& existing : states_)
    if (existing.name == s.name) {
      existing = std::move(s);
      return;
    }
  states_.push_back(std::move(s));
}

void Animator::addTrigger(std::string trigger, std::string stateName) {
  triggers_[std::move(trigger)] = std::move(stateName);
}

void Animator::addStateWithTrigger(AnimationState s) {
  std::string name = s.name;
  addState(std::move(s));
  addTrigger(name, name);
}

bool Animator::hasTrigger(std::string_view trigger) const { return triggers_.find(trigger) != triggers_.end(); }
bool Animator::hasState(std::string_view name) const { return state(name) != nullptr; }

const AnimationState* Animator::state(std::string_view name) const {
  for (const auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::setTrigger(std::string_view trigger) {
  world().trace().event("anim").field("object", object().name()).field("trigger", trigger);
  if (!enabled_) return;
  auto it = triggers_.find(trigger);
  if (it == triggers_.end() || !state(it->second)) return;
  // There is one slot, so of several triggers before the next advance() the last valid one wins.
  // Triggering the current state starts it again from 0.
  pending_ = it->second;
  hasPending_ = true;
}

Animator::Binding& Animator::bind(const std::string& part) { return bindings_[part]; }

SceneObject* Animator::resolve(Binding& b, const std::string& part) {
  if (SceneObject* o = b.object.get()) return o;
  SceneObject* o = part.empty() ? &object() : object().findDescendant(part);
  if (!o) return nullptr;
  b.object = o;
  // The rest pose is taken once, before apply() has written to the part. If the object is
  // destroyed and another of that name is found later, the old rest pose still holds.
  if (!b.bound) {
    b.bound = true;
    b.rest = b.from = current(*o);
  }
  return o;
}

Animator::Pose Animator::current(SceneObject& o) const {
  Pose p;
  p.position = o.localPosition();
  p.rotation = o.localRotation();
  p.scale = o.localScale();
  if (auto* m = o.getComponent<MeshRenderer>())
    p.color = m->materialColor();
  else if (auto* s = o.getComponent<SpriteRenderer>())
    p.color = s->color();
  return p;
}

void Animator::apply(SceneObject& o, const Binding& b, const Pose& p) const {
  if (b.position) o.setLocalPosition(p.position);
  if (b.rotation) o.setLocalRotation(p.rotation);
  if (b.scale) o.setLocalScale(p.scale);
  if (b.color) {
    if (auto* m = o.getComponent<MeshRenderer>())
      m->setMaterialColor(p.color);
    else if (auto* s = o.getComponent<SpriteRenderer>())
      s->setColor(p.color);
  }
}

void Animator::enter(const std::string& name, bool blend) {
  current_ = name;
  time_ = 0;
  // Starting at the full blend time makes the weight in advance() 1, so the new pose applies at
  // once. Below, from is read off the parts as they stand, so cutting into a running blend does
  // not jump.
  blendElapsed_ = blend ? 0 : blend_;
  for (auto& [part, b] : bindings_)
    if (SceneObject* o = resolve(b, part)) b.from = current(*o);
}

void Animator::advance(float dt) {
  if (!isActiveAndEnabled() || states_.empty()) return;
  // A frame that enters a state shows its first pose; later frames move on.
  bool entered = false;
  if (!started_) {
    started_ = true;
    if (!hasPending_) enter(states_.front().name, false);
    entered = true;
  }
  if (hasPending_) {
    hasPending_ = false;
    // The first state a character ever takes needs no blend from nothing.
    enter(pending_, !current_.empty());
    entered = true;
  }
  if (!entered) {
    // speed_ scales only the state's time: at speed 2, a 0.1 s frame adds 0.2 to time_ but 0.1 to
    // the blend.
    time_ += dt * speed_;
    blendElapsed_ += dt;
  }

  const AnimationState* s = state(current_);
  if (!s) return;
  float length = s->duration();
  float t = time_;
  if (length > 0 && time_ >= length) {
    if (s->loop) {
      t = std::fmod(time_, length);
    } else if (!s->next.empty() && state(s->next)) {
      // Time past the end is dropped: a 1 s state found at 1.05 s starts the next at 0, not 0.05.
      // s is looked up again because the sampling below reads it.
      enter(s->next, true);
      s = state(current_);
      t = 0;
    } else {
      t = length;
    }
  }

  const float w = blend_ > 0 && blendElapsed_ < blend_ ? blendElapsed_ / blend_ : 1.0f;
  for (auto& [part, b] : bindings_) {
    SceneObject* o = resolve(b, part);
    if (!o) continue;
    // Starting from rest brings back a channel that another state drives and this one leaves out;
    // it would otherwise keep the last state's value.
    Pose target = b.rest;
    for (const auto& pc : s->parts) {
      if (pc.part != part) continue;
      if (!pc.position.empty()) target.position = pc.position.sample(t);
      // Angles are interpolated before the conversion, so keys of 0 and 360 degrees make a full
      // turn; the blend below takes the short way instead.
      if (!pc.rotation.empty()) target.rotation = Quat::fromEuler(pc.rotation.sample(t));
      if (!pc.scale.empty()) target.scale = pc.scale.sample(t);
      if (!pc.color.empty()) target.color = pc.color.sample(t);
    }
    if (w < 1) {
      target.position = Vec3::lerp(b.from.position, target.position, w);
      target.rotation = nlerp(b.from.rotation, target.rotation, w);
      target.scale = Vec3::lerp(b.from.scale, target.scale, w);
      target.color = Color::lerp(b.from.color, target.color, w);
    }
    apply(*o, b, target);
  }
}

// ==================================================================== clock

namespace detail {

namespace {
template <class T>
void advanceAll(const std::vector<T*>& list, std::vector<T*>& copy, float dt) {
  copy.assign(list.begin(), list.end());
  for (T* item : copy) item->advance(dt);
}
}  // namespace

void AnimationClock::advance(float dt) {
  // From copies: a list may grow while it is being advanced.
  advanceAll(animators_, animatorsNow_, dt);
  // After the animators, so that particles born this frame start from parts already posed.
  advanceAll(particles_, particlesNow_, dt);
  advanceAll(videos_, videosNow_, dt);
}

}  // namespace detail

}  // namespace engine
