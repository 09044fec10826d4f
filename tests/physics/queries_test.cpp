// Ray, box and point queries: what they find, on which layers, and when the
// scene's changes show up in them.
#include <cmath>

#include "physics/physics_fixture.h"

namespace {

using namespace engine;
using physics_test::PhysicsTest;

// Two layers apart from 0, the one make() gives by default, so a mask can pick out one group of
// objects and leave the rest.
constexpr int kTools = 8;
constexpr int kBody = 9;

using PhysicsQueries = PhysicsTest;

// A tool dragged under a downward ray, as a drag sets its position every frame.
TEST_F(PhysicsQueries, RayFindsDraggedBoxOnlyOnItsLayerWhileTakingPart) {
  SceneObject& tool = make("Tool", {5, 0, 0}, kTools);
  auto& box = tool.addComponent<BoxCollider>(Vec3{1, 1, 1});
  Vec3 from{0, 10, 0}, down{0, -1, 0};
  // Casts anew at each call with the same ray, so the results differ only through the mask and
  // what was done to the tool in between.
  auto rayHits = [&](std::uint32_t mask) { return physics.raycast(from, down, 50, mask).has_value(); };

  EXPECT_FALSE(rayHits(kAllLayers));
  for (int i = 1; i <= 10; ++i) {
    tool.setPosition({5 - 0.5f * i, 0, 0});  // no frame in between: the query sees the move
    // The box is 1 wide, so its left face is at its x minus 0.5. At step 8 it stands at x = 1 with
    // the face at 0.5, clear of the ray at x = 0. At step 9 it stands at 0.5 and the face lies
    // exactly on the ray, which counts as a hit.
    EXPECT_EQ(rayHits(kAllLayers), i >= 9) << "step " << i;
  }

  auto hit = physics.raycast(from, down, 50, layerBit(kTools));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &box);
  EXPECT_EQ(hit->object, &tool);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  // The ray starts at y = 10 and the box's top is at 0.5, so 9.5 is needed to reach it; 9.4 stops
  // at y = 0.6.
  EXPECT_FALSE(physics.raycast(from, down, 9.4f, kAllLayers)) << "beyond the maximum length";
  EXPECT_TRUE(physics.raycast(Ray{from, down}, 50, layerBit(kTools))) << "the ray form";

  EXPECT_FALSE(rayHits(layerBit(kBody) | layerBit(0)));
  tool.setLayer(kBody);
  EXPECT_FALSE(rayHits(layerBit(kTools)));
  EXPECT_TRUE(rayHits(layerBit(kBody)));
  tool.setLayer(kTools);

  tool.setActive(false);
  EXPECT_FALSE(rayHits(kAllLayers));
  tool.setActive(true);
  // The tool itself is active again by now, so the miss below can come only from its inactive
  // parent.
  SceneObject& group = make("Group", {});
  tool.setParent(&group);
  group.setActive(false);
  EXPECT_FALSE(rayHits(kAllLayers)) << "hidden with its parent";
  group.setActive(true);
  box.setEnabled(false);
  EXPECT_FALSE(rayHits(kAllLayers));
  box.setEnabled(true);
  box.setTrigger(true);
  EXPECT_TRUE(rayHits(kAllLayers)) << "rays find triggers too";
}

TEST_F(PhysicsQueries, RayTakesTheNearestColliderTheOriginIsOutside) {
  SceneObject& near = make("Near", {0, 0, 2});
  near.addComponent<BoxCollider>(Vec3{1, 1, 1});
  SceneObject& far = make("Far", {0, 0, 6});
  far.addComponent<SphereCollider>(0.5f);
  // Stands between Near and Far on another layer. The second ray would stop here instead of at Far
  // if the mask were ignored.
  SceneObject& other = make("Other", {0, 0, 4}, kBody);
  other.addComponent<BoxCollider>();

  // The direction is 3 long, yet the distance is in world units: Near's front face is at z = 2 -
  // 0.5 = 1.5, not a third of that.
  auto hit = physics.raycast({0, 0, 0}, {0, 0, 3}, 100, layerBit(0));  // direction need not be unit length
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &near);
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);

  // A ray that starts inside a collider passes out of it unseen.
  hit = physics.raycast({0, 0, 2}, {0, 0, 1}, 100, layerBit(0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &far);
  // Far's surface starts at z = 6 - 0.5 = 5.5, which is 3.5 from the origin at z = 2.
  EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);

  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 100, kAllLayers)) << "no direction";
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 0, kAllLayers)) << "no length";
}

// Each kind of collider, placed and scaled by its transform, seen by a ray down
// the y axis from y = 10: where the ray meets the top of the shape.
TEST_F(PhysicsQueries, CollidersFollowPositionRotationAndScale) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*add)(SceneObject&);
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    float top;
  };
  // The expected tops follow from half the height times the scale. The sphere scaled by 4 along y
  // alone reaches 0.5 * 4 = 2, so it stays round at the larger radius or stretches, and the ray
  // can't tell which. A capsule's height includes its caps: 3 gives a top of 1.5, and scaling only
  // x leaves that as it is.
  const Case cases[] = {
      {"box",
       [](SceneObject& o) {
         o.addComponent<BoxCollider>(Vec3{1, 2, 1});
       },
       {0, 1, 0},
       {},
       {1, 1, 1},
       2},
      {"box scaled",
       [](SceneObject& o) {
         o.addComponent<BoxCollider>(Vec3{1, 2, 1});
       },
       {},
       {},
       {1, 3, 1},
       3},
      {"box turned",
       [](SceneObject& o) {
         // Turned 90° about z, the height of 4 lies along x and the width of 1 stands upright, so
         // the top is at 0.5.
         o.addComponent<BoxCollider>(Vec3{1, 4, 1});
       },
       {},
       Quat::fromEuler({0, 0, 90}),
       {1, 1, 1},
       0.5f},
      {"box centre",
       [](SceneObject& o) {
         // The centre offset is scaled as well as the size: 1 * 2 for the offset plus half of 1 *
         // 2 gives 3.
         o.addComponent<BoxCollider>(Vec3{1, 1, 1}, Vec3{0, 1, 0});
       },
       {},
       {},
       {2, 2, 2},
       3},
      {"sphere", [](SceneObject& o) { o.addComponent<SphereCollider>(0.5f); }, {}, {}, {1, 1, 1}, 0.5f},
      {"sphere scaled", [](SceneObject& o) { o.addComponent<SphereCollider>(0.5f); }, {}, {}, {1, 4, 1}, 2},
      {"capsule", [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.5f, 3.0f); }, {}, {}, {1, 1, 1}, 1.5f},
      {"capsule along x",
       [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.5f, 3.0f, CapsuleCollider::Axis::X); },
       {},
       {},
       {1, 1, 1},
       0.5f},
      {"capsule scaled", [](SceneObject& o) { o.addComponent<CapsuleCollider>(0.5f, 3.0f); }, {}, {}, {2, 1, 1}, 1.5f},
  };
  for (const Case& c : cases) {
    SceneObject& o = make(c.name, c.position);
    o.setRotation(c.rotation);
    o.setLocalScale(c.scale);
    c.add(o);
    auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 20, kAllLayers);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->point.y, c.top, 2e-3f) << c.name;
    // Every case stands on the same axis, so a shape left over could be what the next ray meets.
    // The frame after the destroy lets the removal take effect first.
    world.destroy(o);
    frames(1);
  }
}

TEST_F(PhysicsQueries, ParentsAndShapeChangesShowAtTheNextQuery) {
  SceneObject& parent = make("Parent", {0, 0, 0});
  SceneObject& child = parent.createChild("Child");
  child.setLocalPosition({0, 1, 0});
  auto& box = child.addComponent<BoxCollider>();
  // A miss gives -100, far from every expected height, so it fails the comparison instead of
  // reading an empty result.
  auto top = [&] {
    auto hit = physics.raycast({0, 10, 0}, {0, -1, 0}, 20, kAllLayers);
    return hit ? hit->point.y : -100.0f;
  };
  EXPECT_NEAR(top(), 1.5f, 1e-3f);
  // The child's centre goes from 1 to 1 * 2 = 2 and its half height from 0.5 to 1, so the top is
  // at 3.
  parent.setLocalScale({1, 2, 1});  // the child moves up and grows
  EXPECT_NEAR(top(), 3.0f, 1e-3f);
  parent.setPosition({0, -1, 0});
  EXPECT_NEAR(top(), 2.0f, 1e-3f);
  // The centre is now at -1 + 2 = 1 and the half height is 3 * 2 / 2 = 3, which puts the top at 4.
  box.setSize({1, 3, 1});
  EXPECT_NEAR(top(), 4.0f, 1e-3f);
  // The offset of -1 is doubled by the parent's scale, so the top drops by 2.
  box.setCenter({0, -1, 0});
  EXPECT_NEAR(top(), 2.0f, 1e-3f);
}

TEST_F(PhysicsQueries, OverlapBoxFindsEveryColliderInsideOrTouching) {
  // A row of unit boxes along x at 0, 2, 4 and 6, and a sphere above.
  std::vector<Collider*> row;
  // Box 3, at x = 6, is the only one on kBody. The lists below are compared in order, and the
  // expected order is that of creation.
  for (int i = 0; i < 4; ++i) {
    SceneObject& o = make("Box" + std::to_string(i), {2.0f * i, 0, 0}, i == 3 ? kBody : kTools);
    row.push_back(&o.addComponent<BoxCollider>());
  }
  SceneObject& ball = make("Ball", {2, 3, 0}, kTools);
  Collider* sphere = &ball.addComponent<SphereCollider>(0.5f);
  SceneObject& inner = make("Inner", {10, 0, 0}, kTools);
  Collider* small = &inner.addComponent<CapsuleCollider>(0.1f, 0.5f);

  using List = std::vector<Collider*>;
  Quat none;
  // The second argument holds half extents. From x = 2, 1.4 spans 0.6 to 3.4 and misses the
  // neighbours, whose faces are at 0.5 and 3.5; 1.5 in the next query meets both exactly.
  EXPECT_EQ(physics.overlapBox({2, 0, 0}, {1.4f, 0.2f, 0.2f}, none, layerBit(kTools)), (List{row[1]}));
  EXPECT_EQ(physics.overlapBox({2, 0, 0}, {1.5f, 0.2f, 0.2f}, none, layerBit(kTools)), (List{row[0], row[1], row[2]}))
      << "touching counts";
  EXPECT_EQ(physics.overlapBox({10, 0, 0}, {2, 2, 2}, none, kAllLayers), (List{small})) << "wholly inside";
  EXPECT_EQ(physics.overlapBox({6, 0, 0}, {1, 1, 1}, none, layerBit(kTools)), List{}) << "other layer";

  // A long thin box standing up between box 0 and the sphere misses both;
  // turned by 45° about z it reaches across from box 0 to the sphere, and
  // passes box 1 by.
  Vec3 half{0.1f, 2.0f, 0.1f};
  // A negative angle leans the top towards positive x. The long axis then runs along y = x from
  // about (-0.4, -0.4) to (2.4, 2.4), through box 0 and the sphere, while box 1's nearest corner
  // (1.5, 0.5) stays about 0.7 away.
  Quat turned = Quat::fromEuler({0, 0, -45});
  ball.setPosition({2, 2, 0});
  EXPECT_EQ(physics.overlapBox({1, 1, 0}, half, none, layerBit(kTools)), List{});
  EXPECT_EQ(physics.overlapBox({1, 1, 0}, half, turned, layerBit(kTools)), (List{row[0], sphere}));
  EXPECT_EQ(physics.overlapBox({2, 2, 0}, {0.1f, 0.5f, 0.1f}, turned, layerBit(kTools)), (List{sphere}));

  ball.setActive(false);
  EXPECT_EQ(physics.overlapBox({1, 1, 0}, half, turned, layerBit(kTools)), (List{row[0]}));
}

TEST_F(PhysicsQueries, PointTestFindsTheTwoDimensionalColliderUnderThePoint) {
  SceneObject& a = make("A", {0, 0, 5}, kTools);
  auto& square = a.addComponent<BoxCollider2D>(Vec2{2, 2});
  // The circle covers x from 0.5 to 2.5 and A's square -1 to 1, so 0.8 lies in both. B's z of 1 is
  // below A's 5, and the lower z wins.
  SceneObject& b = make("B", {1.5f, 0, 1}, kTools);
  b.addComponent<CircleCollider2D>(1.0f);
  SceneObject& c = make("C", {0, 4, 0}, kBody);
  c.setLocalScale({2, 2, 1});
  c.setRotation(Quat::fromEuler({0, 0, 45}));
  // The offset of 0.5 is scaled to 1 and turned by 45°, which puts the centre near (0.7, 4.7). The
  // point (-0.5, 4) would be inside if the offset were left out.
  c.addComponent<BoxCollider2D>(Vec2{1, 1}, Vec2{0.5f, 0});
  SceneObject& solid = make("Solid", {0, -4, 0}, kTools);
  solid.addComponent<BoxCollider>(Vec3{4, 4, 4});  // 3D colliders take no part

  // Gives the name of the object found, or "-" when the query returns null, so a failure prints
  // readable names.
  auto at = [&](Vec2 p, std::uint32_t mask = kAllLayers) -> std::string {
    Collider* found = physics.overlapPoint2D(p, mask);
    return found ? found->object().name() : "-";
  };
  EXPECT_EQ(at({-0.5f, 0.5f}), "A");
  EXPECT_EQ(at({2.2f, 0}), "B");
  EXPECT_EQ(at({0.8f, 0}), "B") << "both contain it: the one nearer the viewer";
  EXPECT_EQ(at({0.8f, 0}, layerBit(kTools)), "B");
  EXPECT_EQ(at({3, 3}), "-");
  // C's square is 2 wide, its centre 1 along its turned x axis.
  EXPECT_EQ(at({0.7f, 4.7f}), "C");
  EXPECT_EQ(at({0.7f, 4.7f}, layerBit(kTools)), "-");
  EXPECT_EQ(at({-0.5f, 4}), "-");
  EXPECT_EQ(at({0, -4}), "-");

  // With B at z = 9, A at z = 5 is the nearer one, and the same point now finds A.
  b.setPosition({1.5f, 0, 9});
  EXPECT_EQ(at({0.8f, 0}), "A");
  square.setEnabled(false);
  EXPECT_EQ(at({0.8f, 0}), "B");
  EXPECT_EQ(at({-0.5f, 0.5f}), "-");
  square.setEnabled(true);
  // Half of 4 is 2, so the square now takes in (-1.8, 1.8), which the old half size of 1 left out.
  square.setSize({4, 4});
  EXPECT_EQ(at({-1.8f, 1.8f}), "A");
  a.setPosition({10, 0, 0});
  EXPECT_EQ(at({-1.8f, 1.8f}), "-");
  EXPECT_EQ(at({10, 0}), "A");
}

// Colliders that belong to a body (its own and its children's) are found one
// by one, each on its own layer.
TEST_F(PhysicsQueries, QueriesSeeEachColliderOfABody) {
  SceneObject& pet = make("Pet", {0, 0, 0});
  auto& bodyBox = pet.addComponent<BoxCollider>(Vec3{1, 1, 1});
  pet.addComponent<RigidBody>().setKinematic(true);
  SceneObject& head = pet.createChild("Head");
  head.setLocalPosition({0, 2, 0});
  // The head has its own layer although it belongs to the pet's body. A mask of layer 0 therefore
  // skips it, and the ray goes on to the box below.
  head.setLayer(kBody);
  auto& headBall = head.addComponent<SphereCollider>(0.5f);

  auto down = [&](std::uint32_t mask) { return physics.raycast({0, 10, 0}, {0, -1, 0}, 20, mask); };
  auto hit = down(kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &headBall);
  EXPECT_EQ(hit->object, &head);
  hit = down(layerBit(0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &bodyBox);
  EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);

  pet.setPosition({0, 1, 0});
  // The head is now at 1 + 3 = 4 with its top at 4.5. No frame runs after the two moves, so the
  // queries have to pick up both by themselves.
  head.setLocalPosition({0, 3, 0});
  hit = down(layerBit(kBody));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 4.5f, 1e-3f);
  EXPECT_EQ(physics.overlapBox({0, 1, 0}, {0.2f, 0.2f, 0.2f}, {}, kAllLayers), (std::vector<Collider*>{&bodyBox}));
}

}  // namespace
