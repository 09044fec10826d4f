// Transforms: world and local poses through parents, and the Euler order.
#include "fixture.h"

using namespace engine;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
struct TransformTest : testing_support::WorldTest {};
}  // namespace

TEST_F(TransformTest, EulerAnglesApplyZThenXThenYAndReadBack) {
  // A yaw of 90 turns +z into +x; a pitch of 90 turns +z into -y; a roll of 90 turns +x into +y.
  expectNear(Quat::fromEuler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
  expectNear(Quat::fromEuler({90, 0, 0}) * Vec3{0, 0, 1}, {0, -1, 0});
  expectNear(Quat::fromEuler({0, 0, 90}) * Vec3{1, 0, 0}, {0, 1, 0});
  // The order: roll first, then pitch, then yaw.
  Quat q = Quat::fromEuler({30, 40, 50});
  Quat composed = Quat::fromEuler({0, 40, 0}) * Quat::fromEuler({30, 0, 0}) * Quat::fromEuler({0, 0, 50});
  expectNear(q * Vec3{1, 2, 3}, composed * Vec3{1, 2, 3});
  const Vec3 cases[] = {{30, 40, 50}, {0, 270, 0}, {350, 10, 200}, {90, 30, 0}};
  for (Vec3 e : cases)
    expectNear(Quat::fromEuler(Quat::fromEuler(e).toEuler()) * Vec3{1, 2, 3}, Quat::fromEuler(e) * Vec3{1, 2, 3});
  expectNear(Quat::fromEuler({350, 10, 200}).toEuler(), {350, 10, 200}, 1e-3f);
}

TEST_F(TransformTest, WorldPoseComposesThroughParentsAndSetParentKeepsItOrNot) {
  SceneObject& parent = world.createObject("parent");
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  SceneObject& child = world.createObject("child");
  child.setPosition({0, 0, 1});

  child.setParent(&parent, true);
  expectNear(child.position(), {0, 0, 1});
  expectNear(child.localPosition(), {-0.5f, 0, -5});  // undone: offset, rotation, then scale
  expectNear(child.lossyScale(), {1, 1, 1});

  child.setParent(nullptr, true);
  expectNear(child.position(), {0, 0, 1});
  child.setParent(&parent, false);  // local values kept, world pose follows
  expectNear(child.localPosition(), {0, 0, 1});
  expectNear(child.position(), {12, 0, 0});
  expectNear(child.eulerAngles(), {0, 90, 0});

  parent.setPosition({0, 5, 0});
  expectNear(child.position(), {2, 5, 0});
  child.setLocalEulerAngles({0, 90, 0});
  expectNear(child.eulerAngles(), {0, 180, 0});
  expectNear(child.forward(), {0, 0, -1});
}

TEST_F(TransformTest, LayerTagAndNames) {
  SceneObject& o = world.createObject("Vase");
  o.setLayer(31);
  o.setTag("Bloc");
  EXPECT_EQ(o.layer(), 31);
  EXPECT_TRUE(o.compareTag("Bloc"));
  SceneObject& child = o.createChild("Mouth");
  SceneObject& grand = child.createChild("Tooth");
  EXPECT_EQ(o.findChild("Tooth"), nullptr);
  EXPECT_EQ(o.findDescendant("Tooth"), &grand);
  child.setActive(false);
  EXPECT_EQ(world.find("Tooth"), nullptr);
  EXPECT_EQ(world.findIncludingInactive("Tooth"), &grand);
  // No cycles.
  o.setParent(&grand);
  EXPECT_EQ(o.parent(), nullptr);
}
