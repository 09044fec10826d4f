// The 3D simulation: keeping Bullet's objects in step with the scene.
#include <algorithm>

#include "engine/physics/physics_impl.h"

namespace engine::detail {

namespace {

// A contact closer than this counts as touching; Bullet keeps points a little
// apart as well, and resting bodies hover within this.
constexpr float kTouching = 0.01f;
// Bullet's default margin around boxes; small shapes get a smaller one.
constexpr float kMargin = 0.04f;
constexpr float kMinExtent = 1e-4f;

const ColliderSlot* asCollider(const btCollisionObject* o) {
  auto* h = static_cast<const Handle3D*>(o->getUserPointer());
  return h && h->type == Handle3D::Type::Collider ? static_cast<const ColliderSlot*>(h) : nullptr;
}
const BodySlot* asBody(const btCollisionObject* o) {
  auto* h = static_cast<const Handle3D*>(o->getUserPointer());
  return h && h->type == Handle3D::Type::Body ? static_cast<const BodySlot*>(h) : nullptr;
}

// Which pairs the broadphase hands to the narrowphase. Static colliders never
// meet each other; kinematic bodies meet static ones only through triggers;
// the colliders of one body never meet.
struct PairFilter : btOverlapFilterCallback {
  // With no body on either side, both are static. A trigger that follows a body carries that
  // body's slot, so the equality test keeps it from its own body. A body with no solid parts holds
  // the empty shape and is skipped. Bullet asks when two bounds begin to overlap and then keeps
  // the pair, so a changed answer takes effect by removing the object and adding it again.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const ColliderSlot* c0 = asCollider(o0);
    const ColliderSlot* c1 = asCollider(o1);
    const BodySlot* b0 = c0 ? c0->body : asBody(o0);
    const BodySlot* b1 = c1 ? c1->body : asBody(o1);
    if (!b0 && !b1) return false;
    if (b0 == b1) return false;
    if ((!c0 && b0->parts == 0) || (!c1 && b1->parts == 0)) return false;
    if ((c0 && c0->trigger) || (c1 && c1->trigger)) return true;
    auto dynamic = [](const ColliderSlot* c, const BodySlot* b) { return !c && !b->component->isKinematic(); };
    return dynamic(c0, b0) || dynamic(c1, b1);
  }
};

}  // namespace

void PhysicsImpl::setup3D() {
  // Bullet's default pools hold 4096 contact manifolds and 4096 pair
  // algorithms, megabytes made up front for worlds far larger than a room.
  // A handful of bodies touch at once here; past the pool Bullet allocates
  // from the heap, so the size only moves memory, never the simulation.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 64;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 64;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps raw pointers to these objects without owning them, so they must outlive it.
  world3d = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  filter = std::make_unique<PairFilter>();
  world3d->getPairCache()->setOverlapFilterCallback(filter.get());
  world3d->setGravity(bt(gravity));
  // Static colliders are refreshed when they move; only moving things each step.
  world3d->setForceUpdateAllAabbs(false);
}

void PhysicsImpl::teardown3D() {
  for (auto& c : colliders3d)
    if (c->in && !c->part) world3d->removeCollisionObject(c->object.get());
  for (auto& b : bodies)
    if (b->inWorld) world3d->removeRigidBody(b->body.get());
}

// ----------------------------------------------------------------- sync

BodySlot* PhysicsImpl::ownerOf(const SceneObject& o) const {
  if (bodyByObject.empty()) return nullptr;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (auto it = bodyByObject.find(p); it != bodyByObject.end()) return it->second;
  return nullptr;
}

void PhysicsImpl::sync3D() {
  for (auto& b : bodies) syncBody(*b);
  for (auto& c : colliders3d) syncCollider(*c);
  for (auto& b : bodies) {
    if (b->dirty) {
      rebuild(*b);
    } else if (b->partsMoved) {
      // The compound's bounds once for all the parts that moved, not once a part.
      b->compound->recalculateLocalAabb();
      world3d->updateSingleAabb(b->body.get());
    }
    b->partsMoved = false;
  }
}

void PhysicsImpl::syncBody(BodySlot& b) {
  RigidBody& rb = *b.component;
  if (!rb.active_) {
    if (b.inWorld) removeFromWorld(b);
    return;
  }
  Placement now = placementOf(rb.object());
  btRigidBody& body = *b.body;
  if (!b.inWorld) {
    body.setWorldTransform(bt(now));
    body.setInterpolationWorldTransform(bt(now));
    b.written = now;
    world3d->addRigidBody(&body);
    b.inWorld = true;
    // Makes root colliders look up their owner again; colliders on child objects do so at each
    // sync anyway.
    ++bodyEpoch;
    // Comes after addRigidBody, which hands the body the world's gravity unless its flag forbids
    // it; configure then sets the gravity this body should have and wakes it.
    configure(b, false);
    return;
  }
  // `written` is what the object read back after the last sync or step, so equality means the
  // scene has not moved it, and the simulation's own motion is not mistaken for a move.
  if (now == b.written) return;
  b.written = now;
  body.setWorldTransform(bt(now));
  // A kinematic body keeps its last stepped pose as the interpolation pose, so
  // the next step sees how far it went and pushes with that velocity.
  if (!rb.kinematic_) {
    body.setInterpolationWorldTransform(bt(now));
    body.activate(true);
  }
  world3d->updateSingleAabb(&body);
}

void PhysicsImpl::syncCollider(ColliderSlot& c) {
  Collider& k = *c.collider;
  if (!k.enabled_ || !k.active_) {
    takeOut(c);
    return;
  }
  SceneObject& o = k.object();
  BodySlot* owner;
  // Every query looks at every collider, so the usual case (nothing moved, no
  // body came or went) must cost little more than a few compares.
  // A root object's own pose decides where its collider is, alone or as a
  // part of its own body: unmoved, there is nothing to do.
  if (c.ownerEpoch == bodyEpoch && !o.parent()) {
    owner = c.body;
    if (c.in && c.version == k.version_ && o.localScale() == c.scale && o.localPosition() == c.seen.position &&
        same(o.localRotation(), c.seen.rotation))
      return;
  } else {
    owner = ownerOf(o);
    if (owner && !owner->inWorld) owner = nullptr;
  }
  bool part = owner && !k.trigger_;
  Vec3 scale = o.lossyScale();
  bool reshape = !c.built || c.version != k.version_ || !(scale == c.scale);
  if (c.in && (reshape || owner != c.body || part != c.part)) takeOut(c);
  if (reshape) buildShape(c, scale);

  const Placement where = part ? relativePlacement(o, owner->component->object()) : placementOf(o);
  c.seen = {o.localPosition(), o.localRotation()};

  // Only a root object's body is sure to stay put until a body comes or goes;
  // a child's may change with any reparenting above it.
  c.ownerEpoch = o.parent() ? 0 : bodyEpoch;
  if (!c.in) {
    putIn(c, owner, part, where);
    return;
  }
  if (where == c.placed) return;
  c.placed = where;
  if (part) {
    if (!owner->dirty && c.child >= 0) {
      owner->compound->updateChildTransform(c.child, frameOf(c, where), false);
      owner->partsMoved = true;
      owner->body->activate(true);
    }
    return;
  }
  c.object->setWorldTransform(frameOf(c, where));
  world3d->updateSingleAabb(c.object.get());
  if (!owner) wakeAround(c.object.get());
}

btTransform PhysicsImpl::frameOf(const ColliderSlot& c, const Placement& where) const {
  Vec3 center;
  switch (c.collider->kind()) {
    case Collider::Kind::Box:
      center = static_cast<const BoxCollider*>(c.collider)->center();
      break;
    case Collider::Kind::Sphere:
      center = static_cast<const SphereCollider*>(c.collider)->center();
      break;
    case Collider::Kind::Capsule:
      center = static_cast<const CapsuleCollider*>(c.collider)->center();
      break;
    default:
      break;
  }
  // `where` decides the frame of the result: world for an object on its own, the body's for a
  // part. A center (0, 1, 0) at scale 2 and position (5, 0, 0), without rotation, lands at (5, 2,
  // 0). The scale is the one recorded by buildShape, which must have run.
  Vec3 offset = where.rotation * Vec3::scale(center, c.scale);
  return btTransform(bt(where.rotation), bt(where.position + offset));
}

btTransform PhysicsImpl::worldFrameOf(const ColliderSlot& c) const {
  // rebuild sets the compound and the child index, so for a part this holds only once sync3D has
  // finished.
  if (c.part) return c.body->body->getWorldTransform() * c.body->compound->getChildTransform(c.child);
  return c.object->getWorldTransform();
}

// Scale, version, trigger and built are recorded together at the end, so syncCollider can tell
// what the shape stands for. A kind not handled here returns early and leaves them as they were.
void PhysicsImpl::buildShape(ColliderSlot& c, Vec3 scale) {
  Collider& k = *c.collider;
  Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  auto extent = [](float v) { return std::max(std::fabs(v), kMinExtent); };
  std::unique_ptr<btCollisionShape> shape;
  switch (k.kind()) {
    case Collider::Kind::Box: {
      Vec3 h = Vec3::scale(static_cast<BoxCollider&>(k).size(), s) * 0.5f;
      btVector3 half(extent(h.x), extent(h.y), extent(h.z));
      // With a smallest half extent of 0.02 the margin becomes 0.01 instead of 0.04.
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box; keep it smaller than the box itself.
      box->setMargin(std::min(kMargin, half[half.minAxis()] * 0.5f));
      shape = std::move(box);
      break;
    }
    case Collider::Kind::Sphere: {
      float r = static_cast<SphereCollider&>(k).radius() * std::max({s.x, s.y, s.z});
      shape = std::make_unique<btSphereShape>(extent(r));
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(k);
      float along, across;
      switch (cap.axis()) {
        case CapsuleCollider::Axis::X:
          along = s.x, across = std::max(s.y, s.z);
          break;
        case CapsuleCollider::Axis::Y:
          along = s.y, across = std::max(s.x, s.z);
          break;
        default:
          along = s.z, across = std::max(s.x, s.y);
          break;
      }
      float r = extent(cap.radius() * across);
      // Our height counts the caps; Bullet's is the straight part between them.
      float straight = std::max(cap.height() * along - 2 * r, 0.0f);
      // Height 2 with r 0.5 leaves 1 between the caps. Height 0.8 would leave -0.2, so it is held
      // at 0 and the capsule becomes a sphere.
      switch (cap.axis()) {
        case CapsuleCollider::Axis::X:
          shape = std::make_unique<btCapsuleShapeX>(r, straight);
          break;
        case CapsuleCollider::Axis::Y:
          shape = std::make_unique<btCapsuleShape>(r, straight);
          break;
        default:
          shape = std::make_unique<btCapsuleShapeZ>(r, straight);
          break;
      }
      break;
    }
    default:
      return;
  }
  // sideOf reads this from a compound's child shape and casts it straight back to ColliderSlot.
  // Collision objects carry a Handle3D pointer instead, because theirs may lead to either type of
  // slot.
  shape->setUserPointer(&c);
  // The object must point to the new shape before the next line frees the old one.
  if (c.object) c.object->setCollisionShape(shape.get());
  c.shape = std::move(shape);
  c.scale = scale;
  c.version = k.version_;
  c.trigger = k.trigger_;
  c.built = true;
}

void PhysicsImpl::putIn(ColliderSlot& c, BodySlot* owner, bool part, const Placement& where) {
  c.in = true;
  c.body = owner;
  c.part = part;
  c.placed = where;
  c.child = -1;
  if (owner) owner->members.push_back(&c);
  if (part) {
    owner->dirty = true;
    return;
  }
  // The object outlives takeOut and is used again when the collider returns.
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(static_cast<Handle3D*>(&c));
  }
  btCollisionObject& obj = *c.object;
  obj.setCollisionShape(c.shape.get());
  obj.setWorldTransform(frameOf(c, where));
  int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  // A trigger that follows a body is looked at every step, whatever the body
  // does; a static collider waits for something to move near it.
  flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  obj.setCollisionFlags(flags);
  // Static objects are put to sleep, so Bullet does not refresh their bounds at each step;
  // syncCollider does it when they move.
  obj.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world3d->addCollisionObject(&obj, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!owner) wakeAround(&obj);
}

void PhysicsImpl::takeOut(ColliderSlot& c) {
  if (!c.in) return;
  if (c.body) std::erase(c.body->members, &c);
  if (c.part) {
    c.body->dirty = true;
  } else {
    // Before the removal, which destroys the manifolds that name the neighbours.
    wakeTouching(c.object.get());
    world3d->removeCollisionObject(c.object.get());
  }
  c.in = false;
  c.body = nullptr;
  c.part = false;
  c.child = -1;
  // Zero never matches bodyEpoch, which starts at 1 and grows, so the next sync looks the owner up
  // again.
  c.ownerEpoch = 0;
}

void PhysicsImpl::rebuild(BodySlot& b) {
  b.dirty = false;
  std::vector<ColliderSlot*> parts;
  for (ColliderSlot* m : b.members)
    if (m->part) parts.push_back(m);
  // Sorting by id keeps the order of the children, and so the order of the arithmetic, independent
  // of how often parts were taken out and put back.
  std::sort(parts.begin(), parts.end(), [](auto* x, auto* y) { return x->id < y->id; });

  std::unique_ptr<btCompoundShape> compound;
  if (!parts.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
      compound->addChildShape(frameOf(*parts[i], parts[i]->placed), parts[i]->shape.get());
      parts[i]->child = static_cast<int>(i);
    }
  }
  btRigidBody& body = *b.body;
  bool wasIn = b.inWorld;
  if (wasIn) {
    wakeTouching(&body);
    // Removal also drops contacts that hold child indices of the old compound. bodyEpoch stays as
    // it is, because the colliders keep their owner.
    world3d->removeRigidBody(&body);
  }
  // The new shape is set before the old compound is freed. A body with no parts goes on moving
  // with the empty shape but meets nothing, because PairFilter reads `parts`, set below before the
  // body is added again.
  body.setCollisionShape(compound ? static_cast<btCollisionShape*>(compound.get()) : &emptyShape);
  b.compound = std::move(compound);
  b.parts = static_cast<int>(parts.size());
  applyMass(b);
  if (wasIn) {
    world3d->addRigidBody(&body);
    configure(b, false);
  }
}

void PhysicsImpl::applyMass(BodySlot& b) {
  RigidBody& rb = *b.component;
  btRigidBody& body = *b.body;
  if (rb.kinematic_) {
    body.setMassProps(0, btVector3(0, 0, 0));
    return;
  }
  btVector3 inertia(0, 0, 0);
  // Without a compound the inertia stays zero, which Bullet takes as a body that cannot be turned.
  if (b.compound) b.compound->calculateLocalInertia(rb.mass_, inertia);
  body.setMassProps(rb.mass_, inertia);
  body.updateInertiaTensor();
}

void PhysicsImpl::removeFromWorld(BodySlot& b) {
  if (!b.inWorld) return;
  wakeTouching(b.body.get());
  world3d->removeRigidBody(b.body.get());
  b.inWorld = false;
  ++bodyEpoch;
}

// Applies a body's settings; modeChanged when it has just turned kinematic or
// dynamic, which starts it from rest.
void PhysicsImpl::configure(BodySlot& b, bool modeChanged) {
  RigidBody& rb = *b.component;
  btRigidBody& body = *b.body;
  bool wasIn = b.inWorld;
  // The body is out of the world while its mode changes, so Bullet files it and its pairs afresh
  // when it is added again below.
  if (modeChanged && wasIn) {
    wakeTouching(&body);
    world3d->removeRigidBody(&body);
  }
  // Before the flags: setMassProps with mass 0 marks the body static, and the lines below clear
  // that mark.
  applyMass(b);
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);

  std::uint32_t k = rb.constraints_;
  // A frozen axis gets factor 0, which cancels impulses along it; a free one gets 1.
  auto free = [k](std::uint32_t bit) { return (k & bit) ? 0.0f : 1.0f; };
  btVector3 linear(free(RigidBody::FreezePositionX), free(RigidBody::FreezePositionY),
                   free(RigidBody::FreezePositionZ));
  btVector3 angular(free(RigidBody::FreezeRotationX), free(RigidBody::FreezeRotationY),
                    free(RigidBody::FreezeRotationZ));
  body.setLinearFactor(linear);
  body.setAngularFactor(angular);
  body.setDamping(0, 0.05f);

  if (rb.kinematic_ || modeChanged) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationWorldTransform(body.getWorldTransform());
  } else {
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
  }

  // The flag keeps addRigidBody from handing the world's gravity to a body that should not have
  // it.
  if (rb.useGravity_ && !rb.kinematic_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(bt(gravity));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }

  if (modeChanged && wasIn) world3d->addRigidBody(&body);
  // Kinematic bodies are moved from outside and must never fall asleep.
  if (rb.kinematic_) {
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Forced, because setActivationState will not leave DISABLE_DEACTIVATION, which a body that
    // was kinematic still has.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
}

// ------------------------------------------------------------ waking

void PhysicsImpl::wakeTouching(const btCollisionObject* o) {
  // Manifolds can also exist for pairs whose bounds overlap without contact, so near neighbours
  // may wake too.
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
    if (other) const_cast<btCollisionObject*>(other)->activate(true);
  }
}

void PhysicsImpl::wakeAround(const btCollisionObject* o) {
  if (!o->getBroadphaseHandle()) return;
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (btRigidBody* rb = btRigidBody::upcast(obj); rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
      return true;
    }
  } waker;
  const btBroadphaseProxy* h = o->getBroadphaseHandle();
  // The test compares bounds, not shapes, so a body close by may wake without being touched.
  broadphase->aabbTest(h->m_aabbMin, h->m_aabbMax, waker);
}

// ----------------------------------------------------------------- step

void PhysicsImpl::step3D(float dt) {
  // With 0 as the limit of substeps, Bullet advances once by exactly dt and does not interpolate.
  world3d->stepSimulation(dt, 0);
  for (auto& b : bodies) {
    RigidBody& rb = *b->component;
    // Kinematic bodies follow the scene, so nothing is written back from them, and a sleeping body
    // leaves its object alone.
    if (!b->inWorld || rb.kinematic_ || !b->body->isActive()) continue;
    const btTransform& t = b->body->getWorldTransform();
    SceneObject& o = rb.object();
    Vec3 p = fromBt(t.getOrigin());
    if (!(p == b->written.position)) o.setPosition(p);
    // A body that may not turn keeps its rotation exactly as it was set.
    if ((rb.constraints_ & RigidBody::FreezeRotation) != RigidBody::FreezeRotation) {
      Quat q = fromBt(t.getRotation());
      o.setRotation(q);
    }
    // Read back after the setters: passing through a parent's frame can round the values, and
    // syncBody would take the difference for a move and wake the body.
    b->written = placementOf(o);
  }
}

ColliderSlot* PhysicsImpl::sideOf(const btCollisionObject* o, int childIndex) const {
  auto* h = static_cast<Handle3D*>(o->getUserPointer());
  if (!h) return nullptr;
  if (h->type == Handle3D::Type::Collider) return static_cast<ColliderSlot*>(h);
  auto* b = static_cast<BodySlot*>(h);
  // A body's contact needs the child index to tell which part was hit; -1 or an index out of range
  // gives null, and collect3D skips that point.
  if (!b->compound || childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderSlot*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

void PhysicsImpl::collect3D(std::vector<Contact>& out) {
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    // The first point that qualifies ends the loop, so a manifold adds at most one contact.
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderSlot* a = sideOf(m->getBody0(), pt.m_index0);
      ColliderSlot* b = sideOf(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      bool trigger = a->trigger || b->trigger;
      // A gap of 0.008 counts for two solid colliders but not for a trigger, which must be reached
      // or entered.
      if (pt.getDistance() > (trigger ? 0.0f : kTouching)) continue;
      if (a->id > b->id) std::swap(a, b);
      auto bodyObject = [](const ColliderSlot* s) -> SceneObject* {
        if (!s->body) return nullptr;
        SceneObject* o = &s->body->component->object();
        return o == &s->collider->object() ? nullptr : o;
      };
      Vec3 point = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
      out.push_back({{a->id, b->id}, a->collider, b->collider, bodyObject(a), bodyObject(b), point, trigger});
      break;
    }
  }
}

}  // namespace engine::detail
