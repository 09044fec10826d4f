// The frame loop's own cost: hooks, waiting tasks and pending delayed calls.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

struct Spinner : engine::Behaviour {
  float angle = 0;
  Spinner() {
    registerCall("Tick", [this] { angle += 1; });
  }
  void onFrame() override { angle += world().time().deltaTime; }
  engine::Task idle() {
    for (;;) co_await engine::seconds(1000);
  }
};

// 1,000 objects, each with a behaviour that has a per-frame hook; optionally
// a frame task waiting on each and a delayed call pending on each.
void build(engine::World& world, bool withWaiting) {
  for (int i = 0; i < 1000; ++i) {
    auto& b = world.createObject("obj" + std::to_string(i)).addComponent<Spinner>();
    if (withWaiting) {
      b.startTask(b.idle());
      b.invoke("Tick", 1000);
    }
  }
  world.frame(1.0f / 60);  // first-frame hooks out of the way
}

void BM_FrameWithBehaviours(benchmark::State& state) {
  engine::World world;
  build(world, false);
  for (auto _ : state) world.frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWithBehaviours);

void BM_FrameWithBehavioursTasksAndCalls(benchmark::State& state) {
  engine::World world;
  build(world, true);
  for (auto _ : state) world.frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWithBehavioursTasksAndCalls);

void BM_EmptyFrame(benchmark::State& state) {
  engine::World world;
  for (auto _ : state) world.frame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
