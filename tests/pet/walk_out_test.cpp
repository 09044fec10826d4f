// The pet's walk-outs end in the controller's LoadAfterMove, reached through
// core::SceneChanger, in the frame the last tween completes and not before.
#include <gtest/gtest.h>

#include <functional>

#include "core/core.h"
#include "pet/pet.h"
#include "support/support.h"

namespace {

struct ControllerProbe : engine::Behaviour, core::SceneChanger {
  std::vector<int> calls;
  std::function<void()> onCall;
  void LoadAfterMove() override {
    calls.push_back(world().time().frameCount);
    if (onCall) onCall();
  }
};

struct WalkOut {
  const char* name;
  bool fromVase;
  int frames;  // from the start to the last tween's end
};

class PetWalkOut : public ::testing::TestWithParam<WalkOut> {};

TEST_P(PetWalkOut, EndsInLoadAfterMoveWhenTheLastTweenCompletes) {
  const WalkOut& c = GetParam();
  engine::World world;
  world.log().setQuiet(true);
  auto& controller = world.createObject("MainGame").addComponent<ControllerProbe>();
  auto& petObject = world.createObject("Cactus");
  auto& pet = petObject.addComponent<pet::Character>();
  auto& vase = petObject.createChild("Vase");
  pet.Vase = &vase;
  // Without a camera a plain object's x is taken as it is.
  auto& landing = world.createObject("PointJumpFromVase");
  landing.setPosition({1.5f, -2, 0});
  auto& exit = world.createObject("PointMoveToAnotherScene");
  exit.setPosition({6, 0, 0});

  test_support::frames(world, 1);
  const int start = world.time().frameCount;
  float xAtCall = 0;
  controller.onCall = [&] { xAtCall = petObject.position().x; };
  controller.startTask(c.fromVase ? pet.JumpFromVase(0.25f, &landing, &exit) : pet.MoveToNextScene(0.25f, &exit));
  test_support::frames(world, c.frames - 1);
  EXPECT_TRUE(controller.calls.empty()) << "not before the last tween ends";
  test_support::frames(world, 1);
  EXPECT_EQ(controller.calls, std::vector<int>{start + c.frames});
  EXPECT_FLOAT_EQ(xAtCall, 6);
  EXPECT_EQ(vase.parent() == nullptr, c.fromVase) << "only the jump leaves the vase behind";
  test_support::frames(world, 60);
  EXPECT_EQ(controller.calls.size(), 1u);
}

// 0.25 s wait, 0.5 s turn, 1 s jump, 1 s walk; 0.25 s wait and a 2 s walk.
INSTANTIATE_TEST_SUITE_P(Pet, PetWalkOut,
                         ::testing::Values(WalkOut{"JumpFromVase", true, 165}, WalkOut{"MoveToNextScene", false, 135}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
