// The physics service under load: ray queries against a room full of
// colliders, and a step of many bodies falling and piling up.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

// 200 static colliders of every kind on a 20 x 10 grid, spread over 4 layers,
// at the root of the scene or, nested, two levels under the room's root as
// scene builders lay props out (the same world poses either way).
void fillRoom(World& world, bool nested = false) {
  SceneObject* shelf = nullptr;
  if (nested) {
    SceneObject& room = world.createObject("Room");
    shelf = &room.createChild("Shelf");
    shelf->setLocalPosition({0.5f, 0, 0});
  }
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = world.createObject("Prop" + std::to_string(i));
    if (shelf) o.setParent(shelf);
    o.setPosition({static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i / 20) * 1.5f});
    o.setRotation(Quat::fromEuler({0, static_cast<float>(i * 17 % 360), 0}));
    o.setLayer(i % 4);
    switch (i % 3) {
      case 0:
        o.addComponent<BoxCollider>(Vec3{1, 1, 1});
        break;
      case 1:
        o.addComponent<SphereCollider>(0.5f);
        break;
      default:
        o.addComponent<CapsuleCollider>(0.3f, 1.2f);
        break;
    }
  }
}

// 100 queries a round, straight down from above the grid, against two layers;
// range 1: the props nested under the room's root.
void BM_Raycast100Against200Colliders(benchmark::State& state) {
  World world;
  fillRoom(world, state.range(0) == 1);
  Physics& physics = Physics::in(world);
  world.frame(1.0f / 60);
  std::uint32_t mask = layerBit(1) | layerBit(2);
  int hits = 0;
  for (auto _ : state) {
    for (int q = 0; q < 100; ++q) {
      Vec3 from{static_cast<float>(q % 20) * 1.5f + 0.1f, 10, static_cast<float>(q / 10) * 1.5f};
      if (physics.raycast(from, {0, -1, 0}, 20, mask)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Raycast100Against200Colliders)->Arg(0)->Arg(1);

// The same with one collider dragged between queries, as a held tool is.
void BM_Raycast100WhileDragging(benchmark::State& state) {
  World world;
  fillRoom(world);
  Physics& physics = Physics::in(world);
  SceneObject& tool = *world.find("Prop0");
  world.frame(1.0f / 60);
  int hits = 0;
  float x = 0;
  for (auto _ : state) {
    for (int q = 0; q < 100; ++q) {
      x = x > 20 ? 0 : x + 0.01f;
      tool.setPosition({x, 0, 0});
      if (physics.raycast({x, 10, 0}, {0, -1, 0}, 20, kAllLayers)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Raycast100WhileDragging);

// 100 dynamic boxes in columns of 4 above a floor; with heads, each box also
// carries a small ball on a child object, as the pet carries its head.
struct Pile {
  std::vector<RigidBody*> bodies;
  std::vector<Vec3> starts;

  Pile(World& world, bool heads) {
    SceneObject& floor = world.createObject("Floor");
    floor.setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>(Vec3{100, 1, 100});
    for (int i = 0; i < 100; ++i) {
      SceneObject& o = world.createObject("Box" + std::to_string(i));
      Vec3 at{static_cast<float>(i % 25 % 5) * 2.0f, 1 + static_cast<float>(i / 25) * 1.5f,
              static_cast<float>(i % 25 / 5) * 2.0f};
      o.setPosition(at);
      o.addComponent<BoxCollider>();
      bodies.push_back(&o.addComponent<RigidBody>());
      starts.push_back(at);
      if (heads) {
        SceneObject& head = o.createChild("Head");
        head.setLocalPosition({0, 0.5f, 0});
        head.addComponent<SphereCollider>(0.25f);
      }
    }
  }
  void restart() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      bodies[i]->object().setPosition(starts[i]);
      bodies[i]->object().setRotation({});
      bodies[i]->setVelocity({});
    }
  }
};

// One fixed step of the pile falling and piling up; every 2 s of steps the
// boxes start their fall again, so they stay awake. Range 1: with heads.
void BM_PhysicsStep100Bodies(benchmark::State& state) {
  World world;
  Physics& physics = Physics::in(world);
  Pile pile(world, state.range(0) == 1);
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 100 == 0) {
      state.PauseTiming();
      pile.restart();
      state.ResumeTiming();
    }
    physics.physicsStep(kFixedStep);
    physics.dispatchContacts();
  }
}
BENCHMARK(BM_PhysicsStep100Bodies)->Arg(0)->Arg(1);

// One fixed step once the pile with heads has come to rest (after a minute of
// steps): bodies asleep should cost next to nothing.
void BM_PhysicsStep100RestingBodies(benchmark::State& state) {
  World world;
  Physics& physics = Physics::in(world);
  Pile pile(world, true);
  for (int i = 0; i < 3000; ++i) physics.physicsStep(kFixedStep);
  for (auto _ : state) {
    physics.physicsStep(kFixedStep);
    physics.dispatchContacts();
  }
}
BENCHMARK(BM_PhysicsStep100RestingBodies);

}  // namespace
