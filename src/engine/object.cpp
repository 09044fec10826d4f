/*
 * Keeps the tree of scene objects and derives world poses and active state from it, while
 * behaviours pass their tasks and timed calls to the world's internals. Only local values are
 * stored; world position, rotation and scale are recomputed by climbing the parents, so moving a
 * parent needs no update of its children. Changes that can affect activity compare
 * activeInHierarchy() before and after, and tell the world only when the result differs.
 */
#include "engine/object.h"

#include <algorithm>
#include <cassert>

#include "engine/world.h"
#include "engine/world_internal.h"

namespace engine {

World& Component::world() const { return object_->world(); }

// ---------------------------------------------------------------- Behaviour

Behaviour::~Behaviour() = default;

// Turning on is handed to the world, while turning off acts at once. A behaviour whose on_ is
// still false gets no onDisabled().
void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (on) {
    world().announce(*this);
  } else if (on_) {
    // Cleared before the callback, so that an onDisabled() that enables the behaviour again
    // reaches announce() with on_ already false.
    on_ = false;
    onDisabled();
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object().activeInHierarchy(); }

TaskId Behaviour::startTask(Task task) { return world().internal().startTask(*this, std::move(task)); }
void Behaviour::stopTask(TaskId id) { world().internal().stopTask(*this, id); }
void Behaviour::stopAllTasks() { world().internal().stopTasksOf(*this); }

// Registering a name again replaces its earlier operation.
void Behaviour::registerCall(std::string name, std::function<void()> operation) {
  calls_[std::move(name)] = std::move(operation);
}

void Behaviour::invoke(std::string_view name, float delay) {
  world().internal().schedule(*this, name, delay, 0, false);
}
void Behaviour::invokeRepeating(std::string_view name, float delay, float interval) {
  world().internal().schedule(*this, name, delay, interval, true);
}
void Behaviour::cancelInvoke(std::string_view name) { world().internal().cancelCalls(*this, name); }
void Behaviour::cancelInvoke() { world().internal().cancelCalls(*this, std::nullopt); }
bool Behaviour::isInvoking(std::string_view name) const { return world().internal().hasCall(*this, name); }

// -------------------------------------------------------------- SceneObject

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::setActive(bool on) {
  if (active_ == on) return;
  // Must be read before the flag changes. Under an inactive parent the result is false both times,
  // so the change is traced but updateActiveState() is not called.
  bool was = activeInHierarchy();
  active_ = on;
  if (!constructing_) world_->trace().event("active").field("object", name_).field("on", on);
  if (was != activeInHierarchy()) world_->updateActiveState(*this);
}

void SceneObject::setLayer(int layer) {
  assert(layer >= 0 && layer <= 31);
  // The assert disappears in builds with NDEBUG, where the clamp still keeps the range: 40 becomes
  // 31.
  layer = std::clamp(layer, 0, 31);
  if (layer == layer_) return;
  layer_ = layer;
  if (!constructing_) world_->trace().event("layer").field("object", name_).field("layer", layer);
}

// Multiplies the scales axis by axis and ignores the rotations in between, so it is only
// approximate when a rotated object sits under an unevenly scaled parent.
Vec3 SceneObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s = Vec3::scale(s, p->localScale_);
  return s;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void SceneObject::setPosition(Vec3 p) { localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p; }

// Normalizing at each level keeps rounding errors from building up along a deep chain.
Quat SceneObject::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void SceneObject::setRotation(Quat q) {
  q = q.normalized();
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
}

// Scale comes first, then rotation, then translation. With position (10, 0, 0), scale 2 and a turn
// of 90 degrees about z, the local point (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then (10, 2,
// 0).
Vec3 SceneObject::transformPoint(Vec3 local) const {
  return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 SceneObject::inverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 v = rotation().inverse() * (world - position());
  // An axis scaled to zero has no inverse; 0 is returned for it so that no infinity or NaN gets
  // into a local position.
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(v.x, s.x), safeDiv(v.y, s.y), safeDiv(v.z, s.z)};
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // The walk begins at the new parent itself, so parenting an object to itself is refused as well.
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The state and world pose have to be read while the old parent is still linked, because they
  // are derived through it.
  bool was = activeInHierarchy();
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  // The object becomes the last child, which also decides its place in sibling order.
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent of 2 becomes a local 3. Under a zero scale the world value
    // is kept as the local one, rather than lost.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
  }
  if (was != activeInHierarchy()) world_->updateActiveState(*this);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

// Depth first: everything below one child is searched before the next child, so a deep match under
// the first child wins over a direct child further on.
SceneObject* SceneObject::findDescendant(std::string_view name) const {
  for (auto* c : children_) {
    if (c->name_ == name) return c;
    if (auto* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

SceneObject& SceneObject::createChild(std::string name) {
  SceneObject& child = world_->createObject(std::move(name));
  // Without keepWorldPose the child's local values stay as created and are read relative to this
  // object.
  child.setParent(this, false);
  return child;
}

void SceneObject::adopt(std::unique_ptr<Component> c) {
  // Set before attached(), which may call world() and reaches it through object_. The reference
  // below outlives the move because the vector holds pointers, even if attached() adds more
  // components.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  ref.attached();
  if (auto* b = dynamic_cast<Behaviour*>(&ref)) world_->registerBehaviour(*b);
}

// Only marks and queues the component, which stays in components_ on return. A second call, or a
// component of another object, is ignored.
void SceneObject::removeComponent(Component& c) {
  if (c.removed_ || c.object_ != this) return;
  c.removed_ = true;
  world_->queueRemoval(c);
}

void SceneObject::markSurvivesSceneLoad() { survives_ = true; }

// A mark on any ancestor counts, so marking a root covers its whole subtree.
bool SceneObject::survivesSceneLoad() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o->survives_) return true;
  return false;
}

}  // namespace engine
