// Physics: colliders, rigid bodies, queries and contact hooks.
//
// Two simulations run side by side, both stepped at every fixed step: a 3D one
// (box, sphere and capsule colliders, RigidBody) and a 2D one in the x-y plane
// (box and circle colliders, RigidBody2D). 2D colliders ignore z.
//
// A collider takes part while it is enabled and its object is active in the
// hierarchy. It sits on its object's layer and follows the object's world
// position, rotation and lossy scale. The physics reads all of this lazily:
// whatever gameplay changed (transforms, layers, tags, sizes, trigger flags)
// is picked up at the next query or step, so there is nothing to notify.
//
// A collider belongs to the nearest rigid body of its kind on its object or an
// ancestor and moves with it; colliders of one body never touch each other. A
// collider without a body is static: it does not move on its own, but it goes
// wherever its transform is set, at the next query or step.
//
// Layer masks have a bit per layer: (1u << layer).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

namespace detail {
struct PhysicsImpl;
struct ColliderSlot;
struct BodySlot;
struct Body2DSlot;
}  // namespace detail

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t layerBit(int layer) { return 1u << layer; }

// ------------------------------------------------------------------ colliders

class Collider : public Component {
 public:
  enum class Kind { Box, Sphere, Capsule, Box2D, Circle2D };

  ~Collider() override;

  Kind kind() const { return kind_; }
  bool is2D() const { return kind_ == Kind::Box2D || kind_ == Kind::Circle2D; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // A trigger reports overlaps through onTrigger and pushes nothing.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  // Subclasses call this whenever a shape value changes.
  void shapeChanged() { ++version_; }

 private:
  friend struct detail::PhysicsImpl;
  void attached() override;
  void detaching() override;
  void activeChanged(bool activeInHierarchy) override { active_ = activeInHierarchy; }
  void leave();

  Kind kind_;
  bool enabled_ = true;
  bool trigger_ = false;
  bool active_ = true;  // the object's active-in-hierarchy state
  std::uint32_t version_ = 0;
  detail::PhysicsImpl* physics_ = nullptr;
  detail::ColliderSlot* slot_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vec3 size = {1, 1, 1}, Vec3 center = {}) : Collider(Kind::Box), size_(size), center_(center) {}
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
  }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
  }

 private:
  Vec3 size_, center_;
};

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, Vec3 center = {})
      : Collider(Kind::Sphere), radius_(radius), center_(center) {}
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    shapeChanged();
  }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
  }

 private:
  float radius_;
  Vec3 center_;
};

// A cylinder with round caps along one local axis; the height includes the caps.
class CapsuleCollider : public Collider {
 public:
  enum class Axis { X, Y, Z };
  explicit CapsuleCollider(float radius = 0.5f, float height = 2, Axis axis = Axis::Y, Vec3 center = {})
      : Collider(Kind::Capsule), radius_(radius), height_(height), axis_(axis), center_(center) {}
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    shapeChanged();
  }
  float height() const { return height_; }
  void setHeight(float h) {
    height_ = h;
    shapeChanged();
  }
  Axis axis() const { return axis_; }
  void setAxis(Axis a) {
    axis_ = a;
    shapeChanged();
  }
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
  }

 private:
  float radius_, height_;
  Axis axis_;
  Vec3 center_;
};

class BoxCollider2D : public Collider {
 public:
  explicit BoxCollider2D(Vec2 size = {1, 1}, Vec2 offset = {}) : Collider(Kind::Box2D), size_(size), offset_(offset) {}
  Vec2 size() const { return size_; }
  void setSize(Vec2 s) {
    size_ = s;
    shapeChanged();
  }
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o) {
    offset_ = o;
    shapeChanged();
  }

 private:
  Vec2 size_, offset_;
};

class CircleCollider2D : public Collider {
 public:
  explicit CircleCollider2D(float radius = 0.5f, Vec2 offset = {})
      : Collider(Kind::Circle2D), radius_(radius), offset_(offset) {}
  float radius() const { return radius_; }
  void setRadius(float r) {
    radius_ = r;
    shapeChanged();
  }
  Vec2 offset() const { return offset_; }
  void setOffset(Vec2 o) {
    offset_ = o;
    shapeChanged();
  }

 private:
  float radius_;
  Vec2 offset_;
};

// --------------------------------------------------------------- rigid bodies

// A dynamic body moves its object's world position and rotation after every
// step; setting the transform from outside (gameplay, a tween) teleports it and
// keeps its velocity. A kinematic body follows its transform however that is
// set and pushes dynamic bodies out of its way. Settings apply at once.
class RigidBody : public Component {
 public:
  // Constraint bits.
  enum Constraint : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  RigidBody() = default;
  ~RigidBody() override;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  float mass() const { return mass_; }
  void setMass(float mass);  // kilograms, above 0
  std::uint32_t constraints() const { return constraints_; }
  void setConstraints(std::uint32_t bits);

  // Metres per second, world axes. A kinematic body reads and keeps zero.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // A change of momentum: the velocity changes by impulse / mass, on the axes
  // that are not frozen. Nothing for a kinematic body.
  void addImpulse(Vec3 impulse);

 private:
  friend struct detail::PhysicsImpl;
  void attached() override;
  void detaching() override;
  void activeChanged(bool activeInHierarchy) override { active_ = activeInHierarchy; }
  void leave();

  bool kinematic_ = false;
  bool useGravity_ = true;
  bool active_ = true;
  float mass_ = 1;
  std::uint32_t constraints_ = FreezeNone;
  detail::PhysicsImpl* physics_ = nullptr;
  detail::BodySlot* slot_ = nullptr;
};

// The same in the x-y plane. It drives its object's x and y (z is kept) and,
// unless rotation is frozen, its rotation about z.
class RigidBody2D : public Component {
 public:
  enum Constraint : std::uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  RigidBody2D() = default;
  ~RigidBody2D() override;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);
  // Multiplies the world's 2D gravity; 0 floats.
  float gravityScale() const { return gravityScale_; }
  void setGravityScale(float scale);
  float mass() const { return mass_; }
  void setMass(float mass);
  std::uint32_t constraints() const { return constraints_; }
  void setConstraints(std::uint32_t bits);

  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  void addImpulse(Vec2 impulse);

 private:
  friend struct detail::PhysicsImpl;
  void attached() override;
  void detaching() override;
  void activeChanged(bool activeInHierarchy) override { active_ = activeInHierarchy; }
  void leave();

  bool kinematic_ = false;
  bool active_ = true;
  float gravityScale_ = 1;
  float mass_ = 1;
  std::uint32_t constraints_ = FreezeNone;
  detail::PhysicsImpl* physics_ = nullptr;
  detail::Body2DSlot* slot_ = nullptr;
};

// -------------------------------------------------------------------- service

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class Physics : public Service {
 public:
  static constexpr Vec3 kDefaultGravity{0, -9.81f, 0};
  static constexpr Vec2 kDefaultGravity2D{0, -9.81f};

  explicit Physics(World& world);
  ~Physics() override;

  // The world's physics, made on first use.
  static Physics& in(World& world);

  // The nearest 3D collider on the mask that the ray enters within maxDistance.
  // Triggers are hit like any other collider (tools find trigger zones this
  // way); a collider that contains the origin is not hit.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask = kAllLayers);
  std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                    std::uint32_t mask = kAllLayers);
  // Every 3D collider on the mask inside or touching the box, triggers too, in
  // the order the colliders were added.
  std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t mask = kAllLayers);
  // The 2D collider on the mask that contains the point. When several do, the
  // one whose object is nearest the viewer (lowest z) wins; then the first added.
  Collider* overlapPoint2D(Vec2 point, std::uint32_t mask = kAllLayers);

  // Gravity of the active scene: a scene builder sets its own, and every scene
  // that sets none has the defaults.
  Vec3 gravity() const;
  void setGravity(Vec3 g);
  Vec2 gravity2D() const;
  void setGravity2D(Vec2 g);

  // Frame stages.
  std::vector<Slot> stages() const override { return {{Stage::Physics}, {Stage::Contacts}}; }
  void run(Stage stage, const Time&) override {
    if (stage == Stage::Physics) physicsStep(kFixedStep);
    if (stage == Stage::Contacts) dispatchContacts();
  }
  void physicsStep(float dt);
  void dispatchContacts();

 private:
  friend class Collider;
  friend class RigidBody;
  friend class RigidBody2D;
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

}  // namespace engine
