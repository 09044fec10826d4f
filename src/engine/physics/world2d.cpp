// The 2D simulation in the x-y plane: keeping Box2D's bodies in step with the
// scene. z plays no part.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_impl.h"

namespace engine::detail {

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 rotate(b2Vec2 v, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float wrapAngle(float a) {
  a = std::fmod(a + kPi, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a - kPi;
}

}  // namespace

Body2DSlot* PhysicsImpl::ownerOf2D(const SceneObject& o) const {
  if (body2dByObject.empty()) return nullptr;
  for (const SceneObject* p = &o; p; p = p->parent())
    if (auto it = body2dByObject.find(p); it != body2dByObject.end()) return it->second;
  return nullptr;
}

// Bodies go first because syncCollider2D reads their inWorld flag to choose an owner. Mass comes
// last, so several fixtures changed on one body cost one applyMass2D.
void PhysicsImpl::sync2D() {
  for (auto& b : bodies2d) syncBody2D(*b);
  for (auto& c : colliders2d) syncCollider2D(*c);
  for (auto& b : bodies2d)
    if (b->massDirty) applyMass2D(*b);
}

void PhysicsImpl::syncBody2D(Body2DSlot& b) {
  RigidBody2D& rb = *b.component;
  if (!rb.active_) {
    // Disabling takes the body out of the simulation but keeps it and its fixtures. With inWorld
    // false, the collider pass that follows in sync2D gives its still active colliders static
    // bodies of their own.
    if (b.inWorld) b.body->SetEnabled(false);
    b.inWorld = false;
    return;
  }
  Placement now = placementOf(rb.object());
  // `written` is the pose the scene and the body last agreed on. Equality means the object was not
  // moved since, and returning here leaves a sleeping body asleep.
  if (b.inWorld && now == b.written) return;
  float angle = angleAboutZ(now.rotation);
  b2Vec2 p{now.position.x, now.position.y};
  b.body->SetTransform(p, angle);
  b.written = now;
  b.angle = angle;
  // A kinematic body keeps its stepped pose: the next step moves it from there
  // with the velocity that reaches the new pose, pushing what is in the way.
  if (!b.inWorld || !rb.kinematic_) {
    // A body just entering sets its stepped pose here too, or step2D would give a kinematic one a
    // velocity from wherever it last stepped.
    b.stepPosition = p;
    b.stepAngle = angle;
  }
  if (!b.inWorld) {
    b.body->SetEnabled(true);
    b.inWorld = true;
  }
  b.body->SetAwake(true);
}

// Undoes syncCollider2D and does nothing for a collider that is out. Scale and version stay as
// they are, since a false `in` is enough to make the next sync build the fixture again.
void PhysicsImpl::takeOut2D(ColliderSlot& c) {
  if (!c.in) return;
  if (c.fixture) {
    b2Body* body = c.fixture->GetBody();
    body->SetAwake(true);
    body->DestroyFixture(c.fixture);
  }
  c.fixture = nullptr;
  if (c.staticBody) {
    // Wake what rested on it.
    for (b2ContactEdge* e = c.staticBody->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    world2d->DestroyBody(c.staticBody);
  }
  c.staticBody = nullptr;
  if (c.body2d) {
    std::erase(c.body2d->members, &c);
    c.body2d->massDirty = true;
  }
  c.body2d = nullptr;
  c.in = false;
}

void PhysicsImpl::syncCollider2D(ColliderSlot& c) {
  Collider& k = *c.collider;
  if (!k.enabled_ || !k.active_) {
    takeOut2D(c);
    return;
  }
  SceneObject& o = k.object();
  Body2DSlot* owner = ownerOf2D(o);
  if (owner && !owner->inWorld) owner = nullptr;
  Vec3 scale = o.lossyScale();
  bool reshape = !c.built || c.version != k.version_ || !(scale == c.scale);

  const Placement where = owner ? relativePlacement(o, owner->component->object()) : placementOf(o);

  // Same shape and same owner leave three cases: an unmoved collider returns, a moved static one
  // shifts its body, and one moved within its body goes on to be made again, because its offset is
  // baked into the fixture's shape.
  if (c.in && !reshape && owner == c.body2d) {
    if (where == c.placed) return;
    if (!owner) {
      // A static collider moves as a whole.
      c.placed = where;
      c.staticBody->SetTransform({where.position.x, where.position.y}, angleAboutZ(where.rotation));
      for (b2ContactEdge* e = c.staticBody->GetContactList(); e; e = e->next) e->other->SetAwake(true);
      return;
    }
  }
  takeOut2D(c);
  c.version = k.version_;
  c.scale = scale;
  c.trigger = k.trigger_;
  c.built = true;
  c.placed = where;

  // The shape in its body's frame: a static collider has a body of its own at
  // the object's pose; a part sits where it is relative to its body's object.
  b2Vec2 at{0, 0};
  float angle = 0;
  b2Body* body;
  if (owner) {
    at = {where.position.x, where.position.y};
    angle = angleAboutZ(where.rotation);
    body = owner->body;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {where.position.x, where.position.y};
    def.angle = angleAboutZ(where.rotation);
    c.staticBody = body = world2d->CreateBody(&def);
  }
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  b2FixtureDef fd;
  fd.isSensor = k.trigger_;
  // Density 1 only sets how the mass is spread; applyMass2D scales the total to the component's
  // mass.
  fd.density = 1;
  fd.friction = 0.4f;
  // collect2D casts this back to the slot, so the slot must keep its address while the fixture
  // lives.
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
  b2PolygonShape box;
  b2CircleShape circle;
  if (k.kind() == Collider::Kind::Box2D) {
    auto& bc = static_cast<BoxCollider2D&>(k);
    b2Vec2 offset{bc.offset().x * sx, bc.offset().y * sy};
    // SetAsBox takes half sizes: width 2 at scale 3 gives 3. The offset is turned into the body's
    // frame before it is added.
    box.SetAsBox(std::max(std::fabs(bc.size().x) * sx * 0.5f, kMinExtent),
                 std::max(std::fabs(bc.size().y) * sy * 0.5f, kMinExtent), at + rotate(offset, angle), angle);
    fd.shape = &box;
  } else {
    auto& cc = static_cast<CircleCollider2D&>(k);
    b2Vec2 offset{cc.offset().x * sx, cc.offset().y * sy};
    circle.m_p = at + rotate(offset, angle);
    // A circle cannot stretch, so the larger scale counts: radius 0.5 at scale (2, 3) gives 1.5.
    circle.m_radius = std::max(std::fabs(cc.radius()) * std::max(sx, sy), kMinExtent);
    fd.shape = &circle;
  }
  // CreateFixture copies the shape, so the local box or circle may go out of scope. It also resets
  // the body's mass from the densities, which is why massDirty is set below.
  c.fixture = body->CreateFixture(&fd);
  c.in = true;
  if (owner) {
    c.body2d = owner;
    owner->members.push_back(&c);
    owner->massDirty = true;
  }
  body->SetAwake(true);
  if (c.staticBody)
    for (b2ContactEdge* e = c.staticBody->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

void PhysicsImpl::configure2D(Body2DSlot& b) {
  RigidBody2D& rb = *b.component;
  b2Body& body = *b.body;
  b2BodyType type = rb.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  if (body.GetType() != type) {
    body.SetType(type);
    body.SetLinearVelocity({0, 0});
    body.SetAngularVelocity(0);
  }
  body.SetGravityScale(rb.gravityScale_);
  body.SetFixedRotation((rb.constraints_ & RigidBody2D::FreezeRotation) != 0);
  b2Vec2 v = body.GetLinearVelocity();
  if (rb.constraints_ & RigidBody2D::FreezePositionX) v.x = 0;
  if (rb.constraints_ & RigidBody2D::FreezePositionY) v.y = 0;
  body.SetLinearVelocity(v);
  body.SetAwake(true);
  // Last, because SetType and SetFixedRotation can make Box2D work out the mass from the fixtures
  // again.
  applyMass2D(b);
}

void PhysicsImpl::applyMass2D(Body2DSlot& b) {
  b.massDirty = false;
  b2Body& body = *b.body;
  if (body.GetType() != b2_dynamicBody) return;
  body.ResetMassData();
  b2MassData md;
  body.GetMassData(&md);
  float mass = b.component->mass_;
  // The fixtures give the shape of the mass; the body's setting gives how much.
  bool shaped = body.GetFixtureList() != nullptr && md.mass > 0;
  // Inertia scales with mass. A 2 by 1 box has mass 2 at density 1, so a component mass of 6
  // triples md.I. Without a shape the inertia is zero, which Box2D takes as a body that torque
  // cannot turn.
  md.I = shaped ? md.I * (mass / md.mass) : 0;
  if (!shaped) md.center = {0, 0};
  md.mass = mass;
  body.SetMassData(&md);
}

void PhysicsImpl::step2D(float dt) {
  struct Held {
    Body2DSlot* slot;
    b2Vec2 position;
  };
  std::vector<Held> held;
  for (auto& b : bodies2d) {
    if (!b->inWorld) continue;
    RigidBody2D& rb = *b->component;
    b2Body& body = *b->body;
    if (rb.kinematic_) {
      // Move from the pose of the last step to the pose the transform asks for.
      b2Vec2 target{b->written.position.x, b->written.position.y};
      body.SetTransform(b->stepPosition, b->stepAngle);
      // dt must be above zero. A target 0.1 away with dt 0.02 gives speed 5, so the body arrives
      // at the end of the step and pushes what it meets with that speed.
      body.SetLinearVelocity((1.0f / dt) * (target - b->stepPosition));
      body.SetAngularVelocity(wrapAngle(b->angle - b->stepAngle) / dt);
    } else if (rb.constraints_ & RigidBody2D::FreezePosition) {
      b2Vec2 v = body.GetLinearVelocity();
      if (rb.constraints_ & RigidBody2D::FreezePositionX) v.x = 0;
      if (rb.constraints_ & RigidBody2D::FreezePositionY) v.y = 0;
      body.SetLinearVelocity(v);
      held.push_back({b.get(), body.GetPosition()});
    }
  }

  world2d->Step(dt, kVelocityIterations, kPositionIterations);

  // Frozen axes go back to where they were; contacts may have nudged them.
  for (const Held& h : held) {
    b2Body& body = *h.slot->body;
    std::uint32_t k = h.slot->component->constraints_;
    b2Vec2 p = body.GetPosition();
    b2Vec2 v = body.GetLinearVelocity();
    // Gravity and impulses inside Step can still move a frozen axis, so clearing the velocity
    // beforehand is not enough.
    if (k & RigidBody2D::FreezePositionX) p.x = h.position.x, v.x = 0;
    if (k & RigidBody2D::FreezePositionY) p.y = h.position.y, v.y = 0;
    body.SetTransform(p, body.GetAngle());
    body.SetLinearVelocity(v);
  }

  for (auto& b : bodies2d) {
    if (!b->inWorld) continue;
    RigidBody2D& rb = *b->component;
    b2Body& body = *b->body;
    if (rb.kinematic_) {
      b2Vec2 target{b->written.position.x, b->written.position.y};
      // Landing exactly on the target removes rounding, and the next step starts from there.
      body.SetTransform(target, b->angle);
      b->stepPosition = target;
      b->stepAngle = b->angle;
      continue;
    }
    if (!body.IsAwake()) continue;
    SceneObject& o = rb.object();
    b2Vec2 p = body.GetPosition();
    Vec3 pos = o.position();
    if (pos.x != p.x || pos.y != p.y) o.setPosition({p.x, p.y, pos.z});
    float angle = body.GetAngle();
    // From 1.0 to 1.1 radians turns the object by about 5.73 degrees. With rotation frozen the
    // object is left alone.
    if (angle != b->angle && !(rb.constraints_ & RigidBody2D::FreezeRotation)) {
      // Turn about z by what the body turned, keeping any tilt the object has.
      o.setRotation(Quat::axisAngle({0, 0, 1}, (angle - b->angle) * kRadToDeg) * o.rotation());
    }
    b->angle = angle;
    // Read back rather than copied from the body: going through local values can change the last
    // bits, and syncBody2D would then take the difference for a move.
    b->written = placementOf(o);
    b->stepPosition = p;
    b->stepAngle = angle;
  }
}

void PhysicsImpl::collect2D(std::vector<Contact>& out) {
  for (b2Contact* contact = world2d->GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching()) continue;
    auto* a = reinterpret_cast<ColliderSlot*>(contact->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<ColliderSlot*>(contact->GetFixtureB()->GetUserData().pointer);
    if (!a || !b) continue;
    // The order of the two fixtures is not tied to the ids; sorting gives a pair the same key at
    // each step.
    if (a->id > b->id) std::swap(a, b);
    // Sensor contacts have no manifold points, so they report the position of the lower-id
    // collider's object.
    Vec3 point = a->collider->object().position();
    if (contact->GetManifold()->pointCount > 0) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      point = {wm.points[0].x, wm.points[0].y, point.z};
    }
    auto bodyObject = [](const ColliderSlot* s) -> SceneObject* {
      if (!s->body2d) return nullptr;
      SceneObject* o = &s->body2d->component->object();
      return o == &s->collider->object() ? nullptr : o;
    };
    out.push_back(
        {{a->id, b->id}, a->collider, b->collider, bodyObject(a), bodyObject(b), point, a->trigger || b->trigger});
  }
}

}  // namespace engine::detail
