// Contact hooks: once when a contact begins, for the behaviours of both sides,
// each told about the other.
#include "physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

struct PhysicsContacts : PhysicsTest {
  std::vector<std::string> log;
  std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Lines = std::vector<std::string>;

// The stack-jump landing: the pet falls onto a block that keeps sliding under it.
TEST_F(PhysicsContacts, ABodyLandingOnAMovingKinematicPlatformCollidesOnce) {
  SceneObject& block = make("Block", {-2, 0, 0});
  block.setTag("Bloc");
  block.addComponent<BoxCollider>(Vec3{3, 0.5f, 3});
  block.addComponent<RigidBody>().setKinematic(true);
  block.addComponent<ContactLog>(log);

  SceneObject& pet = make("Pet", {0, 3, 0});
  pet.setTag("Player");
  pet.addComponent<CapsuleCollider>(0.3f, 1.0f);
  pet.addComponent<RigidBody>().setConstraints(122);
  pet.addComponent<ContactLog>(log);

  // The block slides at 1 unit a second towards x = 0, the pet falls onto it.
  for (int i = 1; i <= 180; ++i) {
    block.setPosition({std::min(-2.0f + i / 60.0f, 0.0f), 0, 0});
    frames(1);
  }
  EXPECT_EQ(take(), (Lines{"Block collision:Pet:Player", "Pet collision:Block:Bloc"}));
  EXPECT_NEAR(pet.position().y, 0.25f + 0.5f, 0.03f) << "resting on the block";
  EXPECT_NEAR(pet.position().x, 0, 1e-3f);
}

TEST_F(PhysicsContacts, EnteringATriggerTellsBothSidesOnce) {
  SceneObject& line = make("Line", {0, 0, 0});
  line.setTag("Line");
  line.addComponent<BoxCollider>(Vec3{10, 0.2f, 10}).setTrigger(true);
  line.addComponent<ContactLog>(log);
  SceneObject& ball = make("Ball", {0, 2, 0});
  ball.addComponent<SphereCollider>(0.5f);
  ball.addComponent<RigidBody>();
  ball.addComponent<ContactLog>(log);

  seconds(0.5f);
  EXPECT_EQ(take(), Lines{});
  seconds(0.5f);
  EXPECT_EQ(take(), (Lines{"Line trigger:Ball:Untagged", "Ball trigger:Line:Line"}));
  EXPECT_LT(ball.position().y, -1) << "fell through";
  seconds(1);
  EXPECT_EQ(take(), Lines{});
}

// The pet's fall after a lost game: its own collider turns into a trigger, so
// it drops through the blocks, telling of them only as triggers.
TEST_F(PhysicsContacts, AColliderTurnedTriggerFallsThrough) {
  make("Floor", {0, -0.5f, 0}).addComponent<BoxCollider>(Vec3{10, 1, 10});
  SceneObject& pet = make("Pet", {0, 0.5f, 0});
  auto& own = pet.addComponent<BoxCollider>();
  auto& rb = pet.addComponent<RigidBody>();
  pet.addComponent<ContactLog>(log);
  seconds(0.5f);
  EXPECT_EQ(take(), (Lines{"Pet collision:Floor:Untagged"}));
  EXPECT_NEAR(pet.position().y, 0.5f, 0.02f);

  own.setTrigger(true);
  rb.addImpulse({0, 2, 0});
  seconds(1);
  EXPECT_EQ(take(), (Lines{"Pet trigger:Floor:Untagged"}));
  EXPECT_LT(pet.position().y, -1);
}

struct Destroyer : Behaviour {
  void onTrigger(const Collision& c) override {
    if (c.tag == "Line") world().destroy(*c.object);
  }
};

// Hooks go only to behaviours that are enabled on active objects; a hook may
// destroy the object it was told about.
TEST_F(PhysicsContacts, HooksReachOnlyRunningBehavioursAndMayDestroy) {
  SceneObject& line = make("Line", {0, 0, 0});
  line.setTag("Line");
  line.addComponent<SphereCollider>(1.0f).setTrigger(true);
  line.addComponent<ContactLog>(log).setEnabled(false);
  SceneObject& ball = make("Ball", {0, 4, 0});
  ball.addComponent<SphereCollider>(0.5f);
  ball.addComponent<RigidBody>().setConstraints(RigidBody::FreezeRotation);
  ball.addComponent<Destroyer>();
  ball.addComponent<ContactLog>(log);
  // A child collider belongs to the body; its contacts reach the body's object too.
  SceneObject& foot = ball.createChild("Foot");
  foot.setLocalPosition({0, -1, 0});
  foot.addComponent<SphereCollider>(0.1f);
  foot.addComponent<ContactLog>(log);

  seconds(1);
  EXPECT_EQ(take(), (Lines{"Foot trigger:Line:Line", "Ball trigger:Line:Line"}));
  EXPECT_EQ(world.find("Line"), nullptr);

  make("Floor", {0, -10, 0}).addComponent<BoxCollider>(Vec3{10, 1, 10});
  seconds(2);
  EXPECT_EQ(take(), (Lines{"Foot collision:Floor:Untagged", "Ball collision:Floor:Untagged"}));
  EXPECT_NEAR(foot.position().y, -9.4f, 0.03f);
}

TEST_F(PhysicsContacts, TwoDimensionalContactsToo) {
  SceneObject& ground = make("Ground", {0, 0, 0});
  ground.addComponent<BoxCollider2D>(Vec2{10, 1});
  ground.addComponent<ContactLog>(log);
  SceneObject& zone = make("Zone", {0, 3, 0});
  zone.setTag("Zone");
  zone.addComponent<CircleCollider2D>(0.5f).setTrigger(true);
  SceneObject& bug = make("Bug", {0, 5, 0});
  bug.addComponent<CircleCollider2D>(0.25f);
  bug.addComponent<RigidBody2D>();
  bug.addComponent<ContactLog>(log);

  seconds(2);
  EXPECT_EQ(take(), (Lines{"Bug trigger:Zone:Zone", "Ground collision:Bug:Untagged", "Bug collision:Ground:Untagged"}));
  EXPECT_NEAR(bug.position().y, 0.75f, 0.03f);
}

// A contact that ends and begins again is a new contact; touching all along is not.
TEST_F(PhysicsContacts, AContactBeginsAgainOnlyAfterItEnded) {
  SceneObject& floor = make("Floor", {0, -0.5f, 0});
  auto& solid = floor.addComponent<BoxCollider>(Vec3{10, 1, 10});
  SceneObject& crate = make("Crate", {0, 0.5f, 0});
  crate.addComponent<BoxCollider>();
  auto& rb = crate.addComponent<RigidBody>();
  crate.addComponent<ContactLog>(log);
  seconds(2);  // long enough to fall asleep
  EXPECT_EQ(take(), (Lines{"Crate collision:Floor:Untagged"}));

  solid.setEnabled(false);
  frames(3);  // at least two steps: frames are shorter than a step
  solid.setEnabled(true);
  frames(3);
  EXPECT_EQ(take(), (Lines{"Crate collision:Floor:Untagged"})) << "the floor came back under it";

  rb.addImpulse({0, 3, 0});
  seconds(2);
  EXPECT_EQ(take(), (Lines{"Crate collision:Floor:Untagged"}));
}

}  // namespace
