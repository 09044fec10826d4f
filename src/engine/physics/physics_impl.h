// Inside the physics service: the slots that tie components to the 3D and 2D
// simulations, and the code that keeps them in step with the scene.
#pragma once

#include <box2d/box2d.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.h"

namespace engine::detail {

inline bool same(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Where something sits: a world pose, or a pose relative to a body.
struct Placement {
  Vec3 position;
  Quat rotation;
  friend bool operator==(const Placement& a, const Placement& b) {
    return a.position == b.position && same(a.rotation, b.rotation);
  }
};

inline Placement placementOf(const SceneObject& o) { return {o.position(), o.rotation()}; }

// Where `o` sits relative to the position and rotation of `top`, one of its
// ancestors, in world units. It is made from the local values in between, so
// it stays exactly the same while only `top` moves: the difference of two
// world poses would change in its last bits at every step of a moving body,
// and every such change rebuilds or moves the collider in the simulation.
inline Placement relativePlacement(const SceneObject& o, const SceneObject& top) {
  if (&o == &top || !o.parent()) return {};
  const SceneObject& parent = *o.parent();
  const Placement up = relativePlacement(parent, top);
  return {up.position + up.rotation * Vec3::scale(parent.lossyScale(), o.localPosition()),
          (up.rotation * o.localRotation()).normalized()};
}

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform bt(const Placement& p) { return btTransform(bt(p.rotation), bt(p.position)); }

// The user pointer of every Bullet collision object: a collider standing on its
// own, or a body whose compound shape holds its solid colliders.
struct Handle3D {
  enum class Type { Collider, Body };
  explicit Handle3D(Type t) : type(t) {}
  Type type;
};

struct BodySlot;
struct Body2DSlot;

struct ColliderSlot : Handle3D {
  ColliderSlot(Collider& c, std::uint64_t n) : Handle3D(Type::Collider), collider(&c), id(n) {}

  Collider* collider;
  std::uint64_t id;  // order of arrival; never reused

  // What the simulation holds, as of the last sync.
  bool in = false;
  std::uint32_t version = 0;
  bool built = false;
  Vec3 scale;        // the lossy scale the shape was built for
  Placement placed;  // world pose, or the pose relative to the body of a part
  Placement seen;    // the object's own local pose at the last sync
  bool trigger = false;

  // 3D
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // a collider on its own: static, or a trigger
  BodySlot* body = nullptr;                   // the body it moves with
  bool part = false;                          // a child of body's compound shape
  int child = -1;
  std::uint64_t ownerEpoch = 0;  // the bodies' epoch when body was last looked up

  // 2D
  b2Body* staticBody = nullptr;  // for a collider without a body
  b2Fixture* fixture = nullptr;
  Body2DSlot* body2d = nullptr;
};

struct BodySlot : Handle3D {
  BodySlot(RigidBody& c, std::uint64_t n) : Handle3D(Type::Body), component(&c), id(n) {}

  RigidBody* component;
  std::uint64_t id;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderSlot*> members;  // solid parts and the triggers that follow it
  bool inWorld = false;
  bool dirty = true;  // the compound shape must be made again
  bool partsMoved = false;  // children moved in this sync; the compound's bounds wait for the last
  int parts = 0;
  Placement written;  // the object's pose as it read back after the last sync
};

struct Body2DSlot {
  Body2DSlot(RigidBody2D& c, std::uint64_t n) : component(&c), id(n) {}

  RigidBody2D* component;
  std::uint64_t id;
  b2Body* body = nullptr;
  std::vector<ColliderSlot*> members;
  bool inWorld = false;
  bool massDirty = true;
  Placement written;
  float angle = 0;            // the body's angle that matches `written`
  b2Vec2 stepPosition{0, 0};  // a kinematic body's pose after the last step
  float stepAngle = 0;
};

// A pair of colliders in touch, by ids, lower first.
struct PairKey {
  std::uint64_t a, b;
  friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct Contact {
  PairKey key;
  Collider* a;
  Collider* b;
  SceneObject* bodyObjectA;  // the rigid body's object when it is not the collider's own
  SceneObject* bodyObjectB;
  Vec3 point;
  bool trigger;
};

struct PhysicsImpl {
  explicit PhysicsImpl(World& w);
  ~PhysicsImpl();
  PhysicsImpl(const PhysicsImpl&) = delete;
  PhysicsImpl& operator=(const PhysicsImpl&) = delete;

  World& world;
  std::uint64_t nextId = 1;

  // ---- components ----
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void configure(BodySlot& b, bool modeChanged);
  void addBody2D(RigidBody2D& b);
  void removeBody2D(RigidBody2D& b);
  void configure2D(Body2DSlot& b);

  // ---- 3D ----
  Vec3 gravity = Physics::kDefaultGravity;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btDiscreteDynamicsWorld> world3d;
  btEmptyShape emptyShape;
  std::vector<std::unique_ptr<ColliderSlot>> colliders3d;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  std::unordered_map<const SceneObject*, BodySlot*> bodyByObject;
  std::uint64_t bodyEpoch = 1;  // moves on whenever a body comes, goes, or enters or leaves the world

  void setup3D();
  void teardown3D();
  void sync3D();
  void syncBody(BodySlot& b);
  void syncCollider(ColliderSlot& c);
  void buildShape(ColliderSlot& c, Vec3 scale);
  void putIn(ColliderSlot& c, BodySlot* owner, bool part, const Placement& where);
  void takeOut(ColliderSlot& c);
  void rebuild(BodySlot& b);
  void applyMass(BodySlot& b);
  void removeFromWorld(BodySlot& b);
  void wakeTouching(const btCollisionObject* o);
  void wakeAround(const btCollisionObject* o);
  BodySlot* ownerOf(const SceneObject& o) const;
  btTransform frameOf(const ColliderSlot& c, const Placement& where) const;
  btTransform worldFrameOf(const ColliderSlot& c) const;
  ColliderSlot* sideOf(const btCollisionObject* o, int childIndex) const;
  void step3D(float dt);
  void collect3D(std::vector<Contact>& out);

  // ---- 2D ----
  Vec2 gravity2d = Physics::kDefaultGravity2D;
  std::unique_ptr<b2World> world2d;
  std::vector<std::unique_ptr<ColliderSlot>> colliders2d;
  std::vector<std::unique_ptr<Body2DSlot>> bodies2d;
  std::unordered_map<const SceneObject*, Body2DSlot*> body2dByObject;

  void sync2D();
  void syncBody2D(Body2DSlot& b);
  void syncCollider2D(ColliderSlot& c);
  void takeOut2D(ColliderSlot& c);
  void applyMass2D(Body2DSlot& b);
  Body2DSlot* ownerOf2D(const SceneObject& o) const;
  void step2D(float dt);
  void collect2D(std::vector<Contact>& out);

  // ---- gravity: a setting of the scene that made it ----
  int gravityFrame = 0;      // the scene the gravity belongs to: when it was loaded,
  std::string gravityScene;  // and its name
  void followScene();
  void setGravity(Vec3 g);
  void setGravity2D(Vec2 g);

  // ---- contacts ----
  std::vector<PairKey> touching;  // sorted: the pairs in touch after the last step
  std::vector<Contact> pending;   // pairs that began touching, waiting for their hooks
  void step(float dt);
  void dispatch();
};

// The angle about z, in radians, of a rotation seen in the x-y plane.
inline float angleAboutZ(Quat q) {
  Vec3 x = q * Vec3{1, 0, 0};
  return std::atan2(x.y, x.x);
}

inline bool inMask(const Collider& c, std::uint32_t mask) { return ((mask >> c.object().layer()) & 1u) != 0; }

}  // namespace engine::detail
