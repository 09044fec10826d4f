// Rigid bodies: gravity, impulses, constraints, kinematic bodies, removal, and
// the 2D body added at run time.
#include <cmath>

#include "physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

struct PhysicsBodies : PhysicsTest {
  // A dynamic unit box at the point.
  RigidBody& box(std::string name, Vec3 at, float mass = 1) {
    SceneObject& o = make(std::move(name), at);
    o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<RigidBody>();
    rb.setMass(mass);
    return rb;
  }
  // A static floor whose top is at y = 0.
  void floor() { make("Floor", {0, -0.5f, 0}).addComponent<BoxCollider>(Vec3{40, 1, 40}); }
};

TEST_F(PhysicsBodies, FallsUnderTheWorldsGravity) {
  RigidBody& rb = box("Box", {0, 10, 0});
  EXPECT_EQ(physics.gravity(), (Vec3{0, -9.81f, 0}));
  seconds(1);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
  EXPECT_NEAR(rb.object().position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_FLOAT_EQ(rb.object().position().x, 0);

  physics.setGravity({0, 0, 0});
  rb.setVelocity({0, 0, 0});
  float y = rb.object().position().y;
  seconds(0.5f);
  EXPECT_FLOAT_EQ(rb.object().position().y, y);

  physics.setGravity({2, 0, 0});
  rb.setUseGravity(false);
  seconds(0.5f);
  EXPECT_FLOAT_EQ(rb.object().position().x, 0);
  rb.setUseGravity(true);
  seconds(1);
  EXPECT_NEAR(rb.velocity().x, 2, 0.05f);
}

// A scene that sets a gravity of its own does not leave it to the scenes after it.
TEST_F(PhysicsBodies, GravityIsASettingOfEachScene) {
  world.registerScene({"Heavy", 1, [this](World&) {
                         physics.setGravity({0, -30, 0});
                         physics.setGravity2D({0, -20});
                       }});
  world.registerScene({"Plain", 2, [](World& w) { w.createObject("Box").addComponent<RigidBody>(); }});
  world.loadScene("Heavy");
  frames(1);
  EXPECT_EQ(physics.gravity(), (Vec3{0, -30, 0}));
  world.loadScene("Plain");
  frames(1);
  EXPECT_EQ(physics.gravity(), Physics::kDefaultGravity);
  EXPECT_EQ(physics.gravity2D(), Physics::kDefaultGravity2D);
  RigidBody& box = *world.find("Box")->getComponent<RigidBody>();
  float before = box.velocity().y;
  seconds(1);
  EXPECT_NEAR(box.velocity().y - before, -9.81f, 0.05f);
  world.loadScene("Heavy");  // built again, it sets its gravity again
  frames(1);
  EXPECT_EQ(physics.gravity2D(), (Vec2{0, -20}));
}

TEST_F(PhysicsBodies, AnImpulseChangesMomentum) {
  RigidBody& rb = box("Box", {0, 0, 0}, 2);
  rb.setUseGravity(false);
  rb.addImpulse({0, 12, 0});
  EXPECT_NEAR(rb.velocity().y, 6, 1e-5f);
  rb.addImpulse({-4, 0, 0});
  EXPECT_NEAR(rb.velocity().x, -2, 1e-5f);
  frames(30);  // 0.5 s of game time
  EXPECT_NEAR(rb.object().position().y, 3, 0.07f);
  EXPECT_NEAR(rb.object().position().x, -1, 0.03f);
}

// The stack-jump pet: frozen on x and z and in rotation (122), it jumps straight
// up under an impulse that also pushes sideways, and lands where it started.
TEST_F(PhysicsBodies, AConstrainedBodyMovesOnlyAlongY) {
  floor();
  RigidBody& rb = box("Pet", {0, 0.5f, 0});
  SceneObject& pet = rb.object();
  pet.setEulerAngles({0, 30, 0});
  seconds(0.5f);  // settle on the floor
  rb.setConstraints(RigidBody::FreezePositionX | RigidBody::FreezePositionZ | RigidBody::FreezeRotation);
  Quat turned = pet.rotation();
  EXPECT_EQ(rb.constraints(), 122u);

  rb.addImpulse({7, 12, -5});
  EXPECT_NEAR(rb.velocity().y, 12, 0.05f);
  EXPECT_FLOAT_EQ(rb.velocity().x, 0);
  float highest = 0;
  for (int i = 0; i < 180; ++i) {
    frames(1);
    highest = std::max(highest, pet.position().y);
    ASSERT_NEAR(pet.position().x, 0, 1e-3f);
    ASSERT_NEAR(pet.position().z, 0, 1e-3f);
  }
  EXPECT_NEAR(highest, 0.5f + 12 * 12 / (2 * 9.81f), 0.3f);
  EXPECT_NEAR(pet.position().y, 0.5f, 0.02f) << "back on the floor";
  EXPECT_EQ(pet.rotation().y, turned.y) << "not turned at all";
  EXPECT_EQ(pet.rotation().w, turned.w);

  // Without constraints the same push moves it sideways too.
  rb.setConstraints(RigidBody::FreezeNone);
  rb.addImpulse({3, 2, 0});
  frames(10);
  EXPECT_GT(pet.position().x, 0.3f);
}

TEST_F(PhysicsBodies, SettingTheTransformTeleportsADynamicBody) {
  RigidBody& rb = box("Box", {0, 0, 0});
  rb.setUseGravity(false);
  rb.setVelocity({1, 0, 0});
  frames(30);
  EXPECT_NEAR(rb.object().position().x, 0.5f, 0.02f);
  rb.object().setPosition({10, 5, 0});
  frames(30);
  EXPECT_NEAR(rb.object().position().x, 10.5f, 0.02f);
  EXPECT_NEAR(rb.object().position().y, 5, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
}

// A kinematic body goes exactly where its transform is set and shoves a
// dynamic box that stands in its way; once dynamic, it falls.
TEST_F(PhysicsBodies, AKinematicBodyFollowsItsTransformAndPushes) {
  floor();
  SceneObject& pusher = make("Pusher", {-3, 0.5f, 0});
  pusher.addComponent<BoxCollider>();
  auto& kin = pusher.addComponent<RigidBody>();
  kin.setKinematic(true);
  RigidBody& crate = box("Crate", {0, 0.5f, 0});
  seconds(0.5f);
  float crateX = crate.object().position().x;
  EXPECT_NEAR(crateX, 0, 1e-3f);

  for (int i = 1; i <= 120; ++i) {
    pusher.setPosition({-3 + 0.05f * i, 0.5f, 0});  // 3 units a second
    frames(1);
    ASSERT_FLOAT_EQ(pusher.position().x, -3 + 0.05f * i);
    ASSERT_FLOAT_EQ(pusher.position().y, 0.5f);
  }
  EXPECT_GT(crate.object().position().x, 3 - 0.1f) << "pushed ahead of the pusher";
  EXPECT_EQ(kin.velocity(), (Vec3{}));
  kin.addImpulse({0, 100, 0});
  frames(1);
  EXPECT_FLOAT_EQ(pusher.position().y, 0.5f) << "impulses do not move a kinematic body";

  pusher.setPosition({-10, 5, 0});
  kin.setKinematic(false);
  seconds(0.5f);
  EXPECT_LT(pusher.position().y, 4.0f);
}

// The stack block: its rigid body is removed at run time; the object stays
// where it is and its collider goes on as a static one.
TEST_F(PhysicsBodies, ARemovedBodyLeavesAStaticCollider) {
  RigidBody& rb = box("Block", {0, 10, 0});
  seconds(0.5f);
  SceneObject& block = rb.object();
  block.removeComponent(rb);
  EXPECT_EQ(block.getComponent<RigidBody>(), nullptr);
  frames(1);  // removed at the end of this frame
  float y = block.position().y;
  seconds(0.5f);
  EXPECT_EQ(block.position().y, y);
  auto hit = physics.raycast({0, 20, 0}, {0, -1, 0}, 50, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &block);
  EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-3f);

  // A body added back takes the collider with it again.
  block.addComponent<RigidBody>();
  seconds(0.5f);
  EXPECT_LT(block.position().y, y - 0.5f);

  // Objects with bodies and colliders go away cleanly, with their children.
  SceneObject& child = block.createChild("Child");
  child.addComponent<SphereCollider>();
  world.destroy(block);
  frames(2);
  EXPECT_FALSE(physics.raycast({0, 20, 0}, {0, -1, 0}, 50, kAllLayers));
}

// Colliders on children move with the body; a child taken out of the body's
// hierarchy stays behind as a static collider of its own.
TEST_F(PhysicsBodies, ChildCollidersJoinTheBodyWhileTheyAreUnderIt) {
  RigidBody& rb = box("Pet", {0, 10, 0});
  SceneObject& pet = rb.object();
  SceneObject& head = pet.createChild("Head");
  head.setLocalPosition({0, 0.8f, 0});  // overlapping the pet's own box
  head.addComponent<SphereCollider>(0.4f);
  head.setLayer(5);
  seconds(0.5f);
  EXPECT_NEAR(pet.position().y, 10 - 0.5f * 9.81f * 0.25f, 0.1f) << "a free fall: its parts do not push it";
  EXPECT_NEAR(pet.position().x, 0, 1e-4f);
  auto headTop = [&] {
    auto hit = physics.raycast({0, 20, 0}, {0, -1, 0}, 40, layerBit(5));
    return hit ? hit->point.y : -100.0f;
  };
  EXPECT_NEAR(headTop(), pet.position().y + 1.2f, 1e-3f);

  head.setParent(nullptr);
  float left = head.position().y;
  seconds(0.5f);
  EXPECT_LT(pet.position().y, left - 2);
  EXPECT_NEAR(headTop(), left + 0.4f, 1e-3f);
  head.setParent(&pet);
  EXPECT_NEAR(headTop(), left + 0.4f, 1e-3f);
  head.setLocalPosition({0, 0.8f, 0});
  EXPECT_NEAR(headTop(), pet.position().y + 1.2f, 1e-3f);
}

// A body whose colliders all sit on children settles and sleeps like any other:
// only the body moves, so its parts stay exactly where they are on it.
TEST_F(PhysicsBodies, ABodyWithChildCollidersComesToRest) {
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "2D" : "3D");
    SceneObject& ground = make("Ground", {0, -0.5f, 0});
    SceneObject& crate = make("Crate", {1.37f, 0.6f, 0});
    auto* body = flat ? nullptr : &crate.addComponent<RigidBody>();
    auto* body2d = flat ? &crate.addComponent<RigidBody2D>() : nullptr;
    if (flat)
      ground.addComponent<BoxCollider2D>(Vec2{40, 1});
    else
      ground.addComponent<BoxCollider>(Vec3{40, 1, 40});
    for (float x : {-0.45f, 0.55f}) {
      SceneObject& half = crate.createChild("Half");
      half.setLocalPosition({x, 0.1f, 0});
      if (flat)
        half.addComponent<BoxCollider2D>(Vec2{1, 1});
      else
        half.addComponent<BoxCollider>(Vec3{1, 1, 1});
    }
    seconds(5);
    const Vec2 v = flat ? body2d->velocity() : Vec2{body->velocity().x, body->velocity().y};
    EXPECT_EQ(v, (Vec2{})) << "still moving: " << v.x << " " << v.y;
    EXPECT_NEAR(crate.position().y, 0.4f, 0.02f);
    world.destroy(ground);
    world.destroy(crate);
    frames(1);
  }
}

// The swatted mosquito: a 2D body added at run time to an object with a 2D
// collider makes it fall, and drives its x and y but not its z.
TEST_F(PhysicsBodies, ARuntimeTwoDimensionalBodyFallsAndDrivesXAndY) {
  SceneObject& bug = make("Mosquito", {1, 2, 10});
  bug.addComponent<CircleCollider2D>(0.25f);
  frames(5);
  EXPECT_EQ(bug.position(), (Vec3{1, 2, 10})) << "a collider alone does not move";
  auto& rb = bug.addComponent<RigidBody2D>();
  EXPECT_EQ(physics.gravity2D(), (Vec2{0, -9.81f}));
  seconds(1);
  EXPECT_NEAR(bug.position().y, 2 - 0.5f * 9.81f, 0.15f);
  EXPECT_FLOAT_EQ(bug.position().x, 1);
  EXPECT_FLOAT_EQ(bug.position().z, 10);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
  EXPECT_EQ(physics.overlapPoint2D({1, bug.position().y}), bug.getComponent<Collider>()) << "the collider came along";

  rb.setVelocity({2, 0});
  rb.setGravityScale(0);
  seconds(0.5f);
  EXPECT_NEAR(bug.position().x, 2, 0.02f);
  rb.setConstraints(RigidBody2D::FreezePositionX);
  rb.addImpulse({5, 3});
  seconds(0.5f);
  EXPECT_NEAR(bug.position().x, 2, 0.02f);
  EXPECT_NEAR(rb.velocity().y, 3, 1e-3f);

  // A body without any collider falls all the same, turning as it is told.
  SceneObject& bare = make("Bare", {0, 0, 0});
  bare.setRotation(Quat::fromEuler({0, 0, 30}));
  auto& spin = bare.addComponent<RigidBody2D>();
  spin.setMass(3);
  seconds(0.5f);
  EXPECT_LT(bare.position().y, -1);
  EXPECT_NEAR(bare.eulerAngles().z, 30, 1e-3f);
  bare.setRotation(Quat::fromEuler({0, 0, 90}));  // a tween turning it
  frames(1);
  EXPECT_NEAR(bare.eulerAngles().z, 90, 1e-3f);
  bug.removeComponent(rb);
  frames(1);
  float y = bug.position().y;
  frames(10);
  EXPECT_EQ(bug.position().y, y);
}

TEST_F(PhysicsBodies, AKinematicTwoDimensionalBodyCarriesWhatRestsOnIt) {
  SceneObject& lift = make("Lift", {0, 0, 0});
  lift.addComponent<BoxCollider2D>(Vec2{4, 1});
  lift.addComponent<RigidBody2D>().setKinematic(true);
  SceneObject& crate = make("Crate", {0, 1, 0});
  crate.addComponent<BoxCollider2D>(Vec2{1, 1});
  crate.addComponent<RigidBody2D>();
  seconds(0.5f);
  EXPECT_NEAR(crate.position().y, 1, 0.02f);
  for (int i = 1; i <= 60; ++i) {
    lift.setPosition({0, 0.02f * i, 0});
    frames(1);
  }
  EXPECT_FLOAT_EQ(lift.position().y, 1.2f);
  EXPECT_NEAR(crate.position().y, 2.2f, 0.03f);
}

}  // namespace
