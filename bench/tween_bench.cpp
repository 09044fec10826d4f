// 1,000 live tweens advanced one frame: a mix of the kinds gameplay uses most
// (moves, single-axis moves, rotations, scales, punches, paths, colours), every
// one endless so that none drops out while the benchmark runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/world.h"
#include "tween/tween.h"

namespace {

struct Sprite : engine::Component {
  engine::Color c;
  engine::Color color() const { return c; }
  void setColor(engine::Color v) { c = v; }
};

void fill(engine::World& world, int count) {
  using engine::Vec3;
  for (int i = 0; i < count; ++i) {
    auto& o = world.createObject("T");
    float f = static_cast<float>(i);
    o.setPosition({f, 0, 0});
    switch (i % 7) {
      case 0:
        tween::move(o, {f, 2, 1}, 1.0f).loops(-1, tween::LoopType::Yoyo);
        break;
      case 1:
        tween::moveY(o, 3, 0.5f).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
        break;
      case 2:
        tween::rotate(o, {0, 0, 180}, 0.375f).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Incremental);
        break;
      case 3:
        tween::scale(o, 1.1f, 0.5f).ease(tween::Ease::OutBack).loops(-1, tween::LoopType::Yoyo);
        break;
      case 4:
        tween::punchScale(o, {0.3f, 0.3f, 0.3f}, 0.5f, 2, 1).loops(-1);
        break;
      case 5:
        tween::path(o, {{f, 1, 0}, {f + 1, 2, 1}, {f + 2, 0, 2}, {f, 1, 3}}, 1.0f, tween::PathType::CatmullRom, 10)
            .loops(-1);
        break;
      default:
        tween::color(o.addComponent<Sprite>(), engine::Color{1, 1, 1, 0}, 0.375f).loops(-1, tween::LoopType::Yoyo);
        break;
    }
  }
}

// The tween stage alone.
void BM_AdvanceLiveTweens(benchmark::State& state) {
  engine::World world;
  world.log().setQuiet(true);
  fill(world, static_cast<int>(state.range(0)));
  world.frame(1.0f / 60);  // the tweens made before it now advance every call
  auto& tweens = tween::Tweens::in(world);
  for (auto _ : state) tweens.advanceTweens(1.0f / 60);
  state.counters["live"] = static_cast<double>(tweens.liveCount());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceLiveTweens)->Arg(1000);

// A whole world frame with those tweens, for scale.
void BM_FrameWithLiveTweens(benchmark::State& state) {
  engine::World world;
  world.log().setQuiet(true);
  fill(world, static_cast<int>(state.range(0)));
  for (auto _ : state) world.frame(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithLiveTweens)->Arg(1000);

}  // namespace
