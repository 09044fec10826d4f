// Small headless worlds for the physics tests, driven at 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace physics_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// The world and its physics are built afresh for each test. Member order matters: physics is bound
// from world, so world has to be declared, and thus constructed, before it.
struct PhysicsTest : ::testing::Test {
  engine::World world;
  engine::Physics& physics = engine::Physics::in(world);

  PhysicsTest() { world.log().setQuiet(true); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  // Adding 0.5 before the cast rounds to the nearest whole frame: 0.5 s gives 30.5, cut to 30
  // frames.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  engine::SceneObject& make(std::string name, engine::Vec3 at, int layer = 0) {
    engine::SceneObject& o = world.createObject(std::move(name));
    o.setPosition(at);
    o.setLayer(layer);
    return o;
  }
};

// Writes every contact hook it receives as "hook:other object:other tag".
struct ContactLog : engine::Behaviour {
  // Points at a vector the test owns, which must outlive this component. Several logs may share
  // one vector, which then also shows the order of hooks across objects.
  std::vector<std::string>* lines;
  explicit ContactLog(std::vector<std::string>& out) : lines(&out) {}
  void onCollision(const engine::Collision& c) override { write("collision", c); }
  void onTrigger(const engine::Collision& c) override { write("trigger", c); }
  void write(const char* hook, const engine::Collision& c) {
    EXPECT_EQ(c.object, &c.collider->object());
    lines->push_back(object().name() + " " + hook + ":" + c.object->name() + ":" + c.tag);
  }
};

}  // namespace physics_test
