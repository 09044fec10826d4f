/*
 * Connects collider and body components to a Bullet world for 3D and a Box2D world for 2D, and
 * turns touching pairs into behaviour hooks. An attached component gets a slot in PhysicsImpl, and
 * slot and component point at each other until one side leaves. Setters on bodies pass changes on
 * through that slot, while collider changes wait for the next sync. A step syncs both worlds,
 * advances them, and queues pairs that have just begun to touch; dispatch later empties that queue
 * into the hooks. Queries sync their own world first, so they see transforms set since the last
 * step.
 */
#include "engine/physics/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_impl.h"

namespace engine {

using detail::PhysicsImpl;

// ================================================================ components

Collider::~Collider() { leave(); }

// Only the flag changes here; the next sync acts on it, so the version is left alone.
void Collider::setEnabled(bool on) { enabled_ = on; }

// The version is raised only on a real change, so setting the same value again does not mark the
// collider as altered.
void Collider::setTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  ++version_;
}

// The active state is read once here because activeChanged only reports later changes. Asking for
// the service creates it if this is the first physics component in the world.
void Collider::attached() {
  active_ = object().activeInHierarchy();
  physics_ = Physics::in(world()).impl_.get();
  physics_->addCollider(*this);
}

void Collider::detaching() { leave(); }

// Runs from both detaching and the destructor, so it must be repeatable: the first call clears
// physics_ and the second does nothing. removeCollider frees the slot, which is why slot_ has to
// be cleared straight after it.
void Collider::leave() {
  if (physics_) physics_->removeCollider(*this);
  physics_ = nullptr;
  slot_ = nullptr;
}

RigidBody::~RigidBody() { leave(); }

void RigidBody::attached() {
  active_ = object().activeInHierarchy();
  physics_ = Physics::in(world()).impl_.get();
  physics_->addBody(*this);
}

void RigidBody::detaching() { leave(); }

// The slot is tested as well because removeBody uses it unchecked, and a body refused as the
// second one on its object never gets one.
void RigidBody::leave() {
  if (physics_ && slot_) physics_->removeBody(*this);
  physics_ = nullptr;
  slot_ = nullptr;
}

// A slot exists only while physics_ is set, so testing slot_ is enough here and in the other
// setters. Without a slot the value is just stored, and addBody applies it later through
// configure.
void RigidBody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (slot_) physics_->configure(*slot_, true);
}

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  if (slot_) physics_->configure(*slot_, false);
}

// Keeps the mass above zero, since impulses are divided by it. Zero, negative values and NaN all
// fail the comparison and become 1e-6.
void RigidBody::setMass(float mass) {
  mass_ = mass > 1e-6f ? mass : 1e-6f;
  if (slot_) physics_->configure(*slot_, false);
}

// Unknown bits are dropped. FreezeAll is 2+4+8+16+32+64 = 126, so passing 255 stores 126. The 2D
// bits have other values, so masks cannot be shared between the two body types.
void RigidBody::setConstraints(std::uint32_t bits) {
  constraints_ = bits & FreezeAll;
  if (slot_) physics_->configure(*slot_, false);
}

Vec3 RigidBody::velocity() const {
  if (!slot_ || kinematic_) return {};
  return detail::fromBt(slot_->body->getLinearVelocity());
}

// setLinearVelocity ignores the linear factor, so it is multiplied in by hand: an axis whose
// factor is 0 gets no speed. The body is then woken, as a sleeping one would not move.
void RigidBody::setVelocity(Vec3 v) {
  if (!slot_ || kinematic_) return;
  btRigidBody& body = *slot_->body;
  body.setLinearVelocity(detail::bt(v) * body.getLinearFactor());
  body.activate(true);
}

// Bullet applies the linear factor and the inverse mass itself here, unlike in setVelocity.
void RigidBody::addImpulse(Vec3 impulse) {
  if (!slot_ || kinematic_) return;
  btRigidBody& body = *slot_->body;
  body.applyCentralImpulse(detail::bt(impulse));
  body.activate(true);
}

RigidBody2D::~RigidBody2D() { leave(); }

void RigidBody2D::attached() {
  active_ = object().activeInHierarchy();
  physics_ = Physics::in(world()).impl_.get();
  physics_->addBody2D(*this);
}

void RigidBody2D::detaching() { leave(); }

void RigidBody2D::leave() {
  if (physics_ && slot_) physics_->removeBody2D(*this);
  physics_ = nullptr;
  slot_ = nullptr;
}

void RigidBody2D::setKinematic(bool on) {
  kinematic_ = on;
  if (slot_) physics_->configure2D(*slot_);
}

void RigidBody2D::setGravityScale(float scale) {
  gravityScale_ = scale;
  if (slot_) physics_->configure2D(*slot_);
}

void RigidBody2D::setMass(float mass) {
  mass_ = mass > 1e-6f ? mass : 1e-6f;
  if (slot_) physics_->configure2D(*slot_);
}

// Here FreezeAll is 1+2+4 = 7; higher bits are dropped.
void RigidBody2D::setConstraints(std::uint32_t bits) {
  constraints_ = bits & FreezeAll;
  if (slot_) physics_->configure2D(*slot_);
}

Vec2 RigidBody2D::velocity() const {
  if (!slot_ || kinematic_) return {};
  b2Vec2 v = slot_->body->GetLinearVelocity();
  return {v.x, v.y};
}

// Box2D can fix a body's rotation but has no freeze for a single axis, so frozen components are
// zeroed before they reach it. With FreezePositionX set, (3, 4) becomes (0, 4).
void RigidBody2D::setVelocity(Vec2 v) {
  if (!slot_ || kinematic_) return;
  if (constraints_ & FreezePositionX) v.x = 0;
  if (constraints_ & FreezePositionY) v.y = 0;
  slot_->body->SetLinearVelocity({v.x, v.y});
  slot_->body->SetAwake(true);
}

void RigidBody2D::addImpulse(Vec2 impulse) {
  if (!slot_ || kinematic_) return;
  if (constraints_ & FreezePositionX) impulse.x = 0;
  if (constraints_ & FreezePositionY) impulse.y = 0;
  slot_->body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
}

// ============================================================ registration

namespace detail {

// gravity2d is read while members are still being initialised, so it must be declared before
// world2d. Recording the current scene's frame and name keeps followScene from resetting gravity
// until another scene loads.
PhysicsImpl::PhysicsImpl(World& w)
    : world(w),
      world2d(std::make_unique<b2World>(b2Vec2{gravity2d.x, gravity2d.y})),
      gravityFrame(w.frameSceneLoaded()),
      gravityScene(w.activeSceneName()) {
  setup3D();
}

PhysicsImpl::~PhysicsImpl() {
  // Components that outlive the service (a world tears down its objects
  // first, so only in unusual set-ups) forget it.
  auto forget = [](auto& component) {
    // With both pointers cleared, the component's own leave() later does nothing instead of
    // reaching into a destroyed service.
    component.physics_ = nullptr;
    component.slot_ = nullptr;
  };
  for (auto& c : colliders3d) forget(*c->collider);
  for (auto& c : colliders2d) forget(*c->collider);
  for (auto& b : bodies) forget(*b->component);
  for (auto& b : bodies2d) forget(*b->component);
  // Bullet does not own its bodies, so the 3D world is taken down before the slots that hold them
  // are freed.
  teardown3D();
  colliders3d.clear();
  bodies.clear();
  world2d.reset();  // frees every 2D body and fixture with it
}

// Ids only grow, so they record the order of adding; overlapBox sorts by them and overlapPoint2D
// breaks ties with them.
void PhysicsImpl::addCollider(Collider& c) {
  auto slot = std::make_unique<ColliderSlot>(c, nextId++);
  c.slot_ = slot.get();
  (c.is2D() ? colliders2d : colliders3d).push_back(std::move(slot));
}

void PhysicsImpl::removeCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  // Queued contacts hold plain collider pointers that dispatch dereferences, so those naming this
  // collider must go now.
  std::erase_if(pending, [&](const Contact& k) { return k.a == &c || k.b == &c; });
  auto& list = c.is2D() ? colliders2d : colliders3d;
  if (c.is2D()) {
    takeOut2D(*s);
  } else {
    takeOut(*s);
  }
  // Frees the slot, so it has to come after the simulation has let go of it. The caller still
  // holds c.slot_ and clears it.
  std::erase_if(list, [s](auto& p) { return p.get() == s; });
}

// One body per object. A refused body keeps a null slot and loses its service pointer, so its
// setters only store values and its velocity reads zero.
void PhysicsImpl::addBody(RigidBody& b) {
  const SceneObject* o = &b.object();
  if (bodyByObject.count(o)) {
    world.log().write("a second rigid body on \"" + o->name() + "\" is ignored");
    b.physics_ = nullptr;
    return;
  }
  auto slot = std::make_unique<BodySlot>(b, nextId++);
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, &emptyShape, btVector3(0, 0, 0));
  info.m_friction = 0.6f;
  slot->body = std::make_unique<btRigidBody>(info);
  // The cast to Handle3D comes before the conversion to void*, because a void* may only be turned
  // back into the exact type it was made from.
  slot->body->setUserPointer(static_cast<Handle3D*>(slot.get()));
  b.slot_ = slot.get();
  bodyByObject[o] = slot.get();
  ++bodyEpoch;
  configure(*slot, false);
  bodies.push_back(std::move(slot));
}

// Needs a slot; leave() checks for it. Contacts naming the body's object are dropped first, then
// the body leaves the world before its slot, which owns it, is erased. The members are walked
// through a copy so that takeOut may change the list meanwhile.
void PhysicsImpl::removeBody(RigidBody& b) {
  BodySlot* s = b.slot_;
  std::erase_if(pending,
                [&](const Contact& k) { return k.bodyObjectA == &b.object() || k.bodyObjectB == &b.object(); });
  removeFromWorld(*s);
  // Its colliders stand on their own, or join another body, at the next sync.
  for (ColliderSlot* m : std::vector<ColliderSlot*>(s->members)) takeOut(*m);
  bodyByObject.erase(&b.object());
  ++bodyEpoch;
  std::erase_if(bodies, [s](auto& p) { return p.get() == s; });
}

void PhysicsImpl::addBody2D(RigidBody2D& b) {
  const SceneObject* o = &b.object();
  if (body2dByObject.count(o)) {
    world.log().write("a second 2D rigid body on \"" + o->name() + "\" is ignored");
    b.physics_ = nullptr;
    return;
  }
  auto slot = std::make_unique<Body2DSlot>(b, nextId++);
  b2BodyDef def;
  def.type = b.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.enabled = false;  // until the next sync places it
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(slot.get());
  slot->body = world2d->CreateBody(&def);
  b.slot_ = slot.get();
  body2dByObject[o] = slot.get();
  configure2D(*slot);
  bodies2d.push_back(std::move(slot));
}

void PhysicsImpl::removeBody2D(RigidBody2D& b) {
  Body2DSlot* s = b.slot_;
  std::erase_if(pending,
                [&](const Contact& k) { return k.bodyObjectA == &b.object() || k.bodyObjectB == &b.object(); });
  for (ColliderSlot* m : std::vector<ColliderSlot*>(s->members)) takeOut2D(*m);
  // Has to run before DestroyBody, which frees the contact edges walked here. Woken neighbours can
  // react to the body being gone.
  for (b2ContactEdge* e = s->body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  world2d->DestroyBody(s->body);
  body2dByObject.erase(&b.object());
  std::erase_if(bodies2d, [s](auto& p) { return p.get() == s; });
}

// ================================================================= gravity

// Gravity is a setting of each scene: once another scene has replaced the one
// that set it (the same scene loaded again counts as another), the defaults
// are back until the new scene sets its own.
void PhysicsImpl::followScene() {
  // Both values are compared: the name alone would miss the same scene loaded again, which differs
  // only in its load frame.
  if (world.frameSceneLoaded() == gravityFrame && world.activeSceneName() == gravityScene) return;
  gravityFrame = world.frameSceneLoaded();
  gravityScene = world.activeSceneName();
  setGravity(Physics::kDefaultGravity);
  setGravity2D(Physics::kDefaultGravity2D);
}

void PhysicsImpl::setGravity(Vec3 g) {
  if (g == gravity) return;
  gravity = g;
  world3d->setGravity(bt(g));
  // Bullet keeps a gravity value on each body too, so changing the world's value alone is not
  // enough.
  for (auto& b : bodies) configure(*b, false);
}

void PhysicsImpl::setGravity2D(Vec2 g) {
  if (g == gravity2d) return;
  gravity2d = g;
  world2d->SetGravity({g.x, g.y});
  // Box2D reads gravity from the world at each step but skips sleeping bodies, which would
  // otherwise hang where they are.
  for (auto& b : bodies2d) b->body->SetAwake(true);
}

// ================================================================ contacts

void PhysicsImpl::step(float dt) {
  followScene();
  sync3D();
  sync2D();
  step3D(dt);
  step2D(dt);

  std::vector<Contact> now;
  collect3D(now);
  collect2D(now);
  // Sorting by pair brings repeated contacts of one pair together so that unique can leave one.
  // The order also carries over to the keys stored in touching, which the binary search below
  // depends on.
  std::sort(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
  now.erase(std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
            now.end());

  std::vector<PairKey> keys;
  keys.reserve(now.size());
  for (const Contact& c : now) {
    keys.push_back(c.key);
    // Only pairs absent from the previous step are queued. If touching holds {A, B} and this step
    // finds {B, C}, only C is queued; A is forgotten, so it is reported afresh if it touches
    // again. Steps add to pending until dispatch runs.
    if (!std::binary_search(touching.begin(), touching.end(), c.key)) pending.push_back(c);
  }
  touching = std::move(keys);
}

namespace {

// The hooks of every running behaviour on the object, from a copy of its list:
// a hook may add or remove components.
template <class Hook>
void callBehaviours(SceneObject& o, Hook hook) {
  if (o.destroyed()) return;
  // The destroyed flag is tested again before each hook, since an earlier hook may have asked for
  // the object to be destroyed.
  for (Behaviour* b : o.getComponents<Behaviour>())
    if (b->isActiveAndEnabled() && !o.destroyed()) hook(*b);
}

}  // namespace

void PhysicsImpl::dispatch() {
  std::vector<Contact> events;
  // The queue is emptied before any hook runs, so a hook that leads to changes in pending cannot
  // disturb this loop.
  events.swap(pending);
  for (const Contact& c : events) {
    // Tells one side about the other: first the behaviours on the collider's own object, then
    // those on its body's object if there is one. Both get the same info, which describes the
    // other collider and its object, not the other body.
    auto tell = [&](Collider& self, SceneObject* selfBody, Collider& other) {
      Collision info{&other, &other.object(), other.object().tag(), c.point};
      auto hook = [&](Behaviour& b) { c.trigger ? b.onTrigger(info) : b.onCollision(info); };
      callBehaviours(self.object(), hook);
      if (selfBody) callBehaviours(*selfBody, hook);
    };
    tell(*c.a, c.bodyObjectA, *c.b);
    tell(*c.b, c.bodyObjectB, *c.a);
  }
}

}  // namespace detail

// ================================================================= service

Physics::Physics(World& world) : impl_(std::make_unique<PhysicsImpl>(world)) {}
// Defined here because the header only declares PhysicsImpl, and unique_ptr needs the complete
// type to delete it.
Physics::~Physics() = default;

Physics& Physics::in(World& world) {
  if (auto* p = world.service<Physics>()) return *p;
  return world.addService<Physics>(world);
}

// Gravity left over from a replaced scene is reset before reading, even if no step has run since
// the load.
Vec3 Physics::gravity() const {
  impl_->followScene();
  return impl_->gravity;
}

// The scene check must come first. Otherwise the next step would notice the scene change and
// overwrite the value just set with the default.
void Physics::setGravity(Vec3 g) {
  impl_->followScene();
  impl_->setGravity(g);
}

Vec2 Physics::gravity2D() const {
  impl_->followScene();
  return impl_->gravity2d;
}

void Physics::setGravity2D(Vec2 g) {
  impl_->followScene();
  impl_->setGravity2D(g);
}

void Physics::physicsStep(float dt) { impl_->step(dt); }
void Physics::dispatchContacts() { impl_->dispatch(); }

// ------------------------------------------------------------------ queries

namespace {

// Whether a world point lies strictly inside a collider's shape.
bool contains(const btCollisionShape& shape, const btTransform& frame, const btVector3& worldPoint) {
  // invXform assumes a frame of rotation and translation only; any scale must already be in the
  // shape's dimensions.
  btVector3 p = frame.invXform(worldPoint);
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
      return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
      return p.length2() < r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& cap = static_cast<const btCapsuleShape&>(shape);
      int up = cap.getUpAxis();
      btScalar h = cap.getHalfHeight();
      btVector3 q(0, 0, 0);  // the nearest point of the segment between the caps
      // Clamping gives the nearest point on the axis segment. With radius 0.5 and half height 0.5,
      // a point 0.9 up the axis clamps to 0.5 and its squared distance 0.16 is below 0.25, so it
      // is inside. At 1.0 the distance equals the radius, which does not count as inside.
      q[up] = std::clamp(p[up], -h, h);
      btScalar r = cap.getRadius();
      return (p - q).length2() < r * r;
    }
    default:
      // Other shape types never count as containing the point, so a ray starting in one is not
      // filtered out.
      return false;
  }
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask) {
  float length = direction.length();
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(maxDistance > 0) || !(length > 1e-12f)) return std::nullopt;
  Vec3 dir = direction / length;
  // Bullet needs an end point; far enough for any scene of this game.
  float reach = std::min(maxDistance, 1e6f);
  PhysicsImpl& p = *impl_;
  p.sync3D();

  struct Nearest : btCollisionWorld::RayResultCallback {
    PhysicsImpl* impl;
    std::uint32_t mask;
    btVector3 from;
    detail::ColliderSlot* best = nullptr;
    btVector3 normal;
    // Bypasses Bullet's own group filter, leaving the choice to the mask test in addSingleResult.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 means no child
      // was given.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      detail::ColliderSlot* s = impl->sideOf(r.m_collisionObject, child);
      // Returning the unchanged fraction skips this hit without shortening the ray, so colliders
      // behind it can still be found.
      if (!s || !detail::inMask(*s->collider, mask)) return m_closestHitFraction;
      if (contains(*s->shape, impl->worldFrameOf(*s), from)) return m_closestHitFraction;
      if (r.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = s;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      }
      return m_closestHitFraction;
    }
  } nearest;
  nearest.impl = &p;
  nearest.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  nearest.mask = mask;
  nearest.from = detail::bt(origin);
  btVector3 to = detail::bt(origin + dir * reach);
  p.world3d->rayTest(nearest.from, to, nearest);
  if (!nearest.best) return std::nullopt;

  RaycastHit hit;
  hit.collider = nearest.best->collider;
  hit.object = &hit.collider->object();
  // The fraction is relative to the clipped reach, not to maxDistance: with an infinite
  // maxDistance the reach is 1e6, and a fraction of 0.00001 means 10 units. As dir has unit
  // length, the caller's vector length does not affect the distance.
  hit.distance = nearest.m_closestHitFraction * reach;
  hit.point = origin + dir * hit.distance;
  hit.normal = detail::fromBt(nearest.normal.safeNormalize());
  return hit;
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, std::uint32_t mask) {
  return raycast(ray.origin, ray.direction, maxDistance, mask);
}

std::vector<Collider*> Physics::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t mask) {
  PhysicsImpl& p = *impl_;
  p.sync3D();
  // Accepts negative or zero extents: (-2, 0, 1) becomes (2, 0.0001, 1), so a flat box still has
  // some thickness.
  auto extent = [](float v) { return std::max(std::fabs(v), 1e-4f); };
  btBoxShape box(btVector3(extent(halfExtents.x), extent(halfExtents.y), extent(halfExtents.z)));
  box.setMargin(0);
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(btTransform(detail::bt(rotation.normalized()), detail::bt(center)));

  struct Gather : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    std::uint32_t mask;
    std::vector<detail::ColliderSlot*> found;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // The probe can arrive as either of the two objects, so the other one is picked by
      // comparison.
      const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
      auto* s = static_cast<detail::ColliderSlot*>(other->getCollisionShape()->getUserPointer());
      // Bullet also reports points a little apart; touching means no gap.
      if (s && cp.getDistance() <= 1e-4f && detail::inMask(*s->collider, mask)) found.push_back(s);
      return 0;
    }
  } gather;
  gather.probe = &probe;
  gather.mask = mask;
  p.world3d->contactTest(&probe, gather);

  // A collider is reported once per contact point. Sorting by id puts its repeats side by side for
  // unique and also gives the order of adding: ids 7, 3, 7 become 3, 7.
  std::sort(gather.found.begin(), gather.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
  gather.found.erase(std::unique(gather.found.begin(), gather.found.end()), gather.found.end());
  std::vector<Collider*> out;
  out.reserve(gather.found.size());
  for (auto* s : gather.found) out.push_back(s->collider);
  return out;
}

Collider* Physics::overlapPoint2D(Vec2 point, std::uint32_t mask) {
  PhysicsImpl& p = *impl_;
  p.sync2D();
  struct Query : b2QueryCallback {
    b2Vec2 point;
    std::uint32_t mask;
    detail::ColliderSlot* best = nullptr;
    float bestZ = 0;
    bool ReportFixture(b2Fixture* f) override {
      auto* s = reinterpret_cast<detail::ColliderSlot*>(f->GetUserData().pointer);
      // The box query only compares bounds, which Box2D enlarges, so TestPoint decides. Returning
      // true carries on the search; false would end it before a nearer collider is seen.
      if (!s || !detail::inMask(*s->collider, mask) || !f->TestPoint(point)) return true;
      float z = s->collider->object().position().z;
      // Fixtures come in no useful order, so each is compared with the best so far. Id 9 at z -1
      // beats id 4 at z 0, but with both at z 0 id 4 wins.
      if (!best || z < bestZ || (z == bestZ && s->id < best->id)) best = s, bestZ = z;
      return true;
    }
  } query;
  query.point = {point.x, point.y};
  query.mask = mask;
  b2AABB box;
  box.lowerBound = query.point - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = query.point + b2Vec2(1e-4f, 1e-4f);
  p.world2d->QueryAABB(&query, box);
  return query.best ? query.best->collider : nullptr;
}

}  // namespace engine
