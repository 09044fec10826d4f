// The X-ray view's forceps carrying viruses to the bin, the viruses' wobble
// and the blinking heart.
#include <set>
#include <string>

#include "doctor/office.h"
#include "engine/physics/physics.h"
#include "scenes/layers.h"
#include "scenes/ui_kit.h"

namespace {

using doctor_test::Office;
using engine::Vec3;

std::string virus(int i) { return scenes::indexed("Virus", i); }

struct Forceps : Office {
  Forceps() {
    reachForceps();
    finger.down(screenOf("AdsonKocher_Screen"));
  }
  engine::SceneObject* parentOf(const std::string& name) const { return object(name).parent(); }
  engine::SceneObject& tip() const { return object("AdsonKocher_DetecterPoint"); }
  engine::SceneObject& bin() const { return object("Corbeille"); }
  // Held, the tip goes over what it is moved to and stays a few frames.
  void over(const std::string& name) {
    finger.move(screenOf(name));
    idle(3);
  }
  // A world point as the X-ray camera shows it.
  engine::Vec2 throughRentgen(Vec3 p) const {
    const Vec3 s = object("RentgenPhase_Camera").getComponent<engine::Camera>()->worldToScreenPoint(p);
    return {s.x, s.y};
  }
  int binned() const {
    int n = 0;
    for (int i = 0; i < 6; ++i) n += parentOf(virus(i)) == &bin();
    return n;
  }
};

TEST(DoctorForceps, TheyComeUnderTheFingerFromTheirIconAndCarryOneVirusAtATime) {
  Forceps f;
  EXPECT_TRUE(f.active("AdsonKocher"));
  EXPECT_FALSE(f.active("AdsonKocher_Screen"));
  // The empty tip over the bin does nothing.
  f.over("Corbeille");
  EXPECT_EQ(f.binned(), 0);

  f.over(virus(0));
  ASSERT_EQ(f.parentOf(virus(0)), &f.tip());
  EXPECT_EQ(f.object(virus(0)).localPosition(), (Vec3{0, 0, 0}));
  // A full tip passes over another virus.
  f.over(virus(1));
  EXPECT_EQ(f.parentOf(virus(1)), nullptr);
  EXPECT_EQ(f.parentOf(virus(0)), &f.tip());

  f.over("Corbeille");
  EXPECT_EQ(f.parentOf(virus(0)), &f.bin());
  EXPECT_EQ(f.object(virus(0)).getComponent<engine::Collider>(), nullptr);
  EXPECT_EQ(f.binned(), 1);
  // Binned, it can never be picked again: the empty tip over it finds nothing.
  f.idle(3);
  EXPECT_EQ(f.parentOf(virus(0)), &f.bin());
}

TEST(DoctorForceps, LiftingTheFingerLeavesTheVirusInTheRestingTipUntilTheForcepsArePressedAgain) {
  Forceps f;
  f.over(virus(2));
  ASSERT_EQ(f.parentOf(virus(2)), &f.tip());
  f.finger.up(f.screenOf(virus(1)));
  const Vec3 resting = f.object("AdsonKocher").position();
  // Moved and pressed elsewhere, the finger leaves them alone.
  f.finger.move(f.screenOf("Corbeille"));
  f.finger.down(f.screenOf(virus(4)));
  f.finger.move(f.screenOf("Corbeille"));
  f.idle(3);
  EXPECT_EQ(f.object("AdsonKocher").position(), resting);
  EXPECT_EQ(f.parentOf(virus(2)), &f.tip());
  f.finger.up(f.screenOf("Corbeille"));

  // A press on their arms takes them up again, virus and all.
  f.finger.down(f.throughRentgen(resting + Vec3{0, 0.7f, 0}));
  f.over("Corbeille");
  EXPECT_EQ(f.parentOf(virus(2)), &f.bin());
}

TEST(DoctorForceps, ABinnedVirusStopsAnsweringRaysAtOnceNotAtTheEndOfTheFrame) {
  Forceps f;
  f.over(virus(3));
  ASSERT_EQ(f.parentOf(virus(3)), &f.tip());
  auto& kocher = *f.object("AdsonKocher").getComponent<doctor::AdsonKocher>();
  // The tip put over the bin and its test run between two physics steps,
  // as one of several steps of a frame would.
  const Vec3 bin = f.bin().position();
  f.object("AdsonKocher").setPosition({bin.x, bin.y, 0});
  kocher.SearchVirus();
  ASSERT_EQ(f.parentOf(virus(3)), &f.bin());
  const Vec3 at = f.object(virus(3)).position();
  auto& physics = engine::Physics::in(f.world());
  EXPECT_FALSE(physics.raycast(at - Vec3{0, 0, 2}, {0, 0, 1}, 5, engine::layerBit(scenes::kVirusLayer)));
  // The next step of the same frame leaves it in the bin.
  kocher.SearchVirus();
  EXPECT_EQ(f.parentOf(virus(3)), &f.bin());
}

TEST(DoctorForceps, TheFifthVirusInTheBinEndsTheXRayAndTheMainCameraComesBackExactly) {
  Forceps f;
  for (int i = 0; i < 5; ++i) {
    f.over(virus(i));
    f.over("Corbeille");
    ASSERT_EQ(f.binned(), i + 1);
    if (i < 4) {
      EXPECT_TRUE(f.active("AdsonKocher"));
    }
  }
  // The closing task deactivates the forceps that own it, and goes on by its tweens.
  f.idle(1);
  EXPECT_FALSE(f.active("AdsonKocher"));
  EXPECT_FALSE(f.active("Corbeille"));
  EXPECT_EQ(f.parentOf(virus(5)), nullptr);
  f.until([&] { return !f.active("RentgenPhase_Camera"); });
  f.until([&] { return !f.active("Rentgen_Phase"); });
  EXPECT_FALSE(f.active("Skeleton"));
  const auto& main = *engine::Camera::main(f.world());
  EXPECT_EQ(main.object().position().y, 0);
  EXPECT_EQ(main.orthographicSize(), 12.3f);
  EXPECT_TRUE(f.active("Spoon_Screen"));
}

// A world with one virus, seeded.
float startAngle(std::uint64_t seed) {
  engine::World world;
  world.log().setQuiet(true);
  world.random().reseed(seed);
  auto& v = world.createObject("Virus");
  v.addComponent<doctor::Virus>();
  world.frame(1.0f / 60);
  return v.localEulerAngles().z;
}

TEST(DoctorVirus, EachStartsAtOneOfTheTwoExtremesByChanceAndRocksToTheOther) {
  int left = 0, right = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const float z = startAngle(seed);
    if (std::abs(z - 350) < 0.01f) {
      ++left;
    } else if (std::abs(z - 10) < 0.01f) {
      ++right;
    } else {
      ADD_FAILURE() << "seed " << seed << " starts at " << z;
    }
  }
  EXPECT_GE(left, 10);
  EXPECT_GE(right, 10);

  engine::World world;
  auto& v = world.createObject("Virus");
  v.addComponent<doctor::Virus>();
  world.frame(1.0f / 60);
  const float start = v.localEulerAngles().z;
  for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
  EXPECT_NEAR(v.localEulerAngles().z, start == 10 ? 350 : 10, 0.01f);
  for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
  EXPECT_NEAR(v.localEulerAngles().z, start, 0.01f);
  // Disabled, it stops rocking.
  v.setActive(false);
  const float stopped = v.localEulerAngles().z;
  for (int i = 0; i < 20; ++i) world.frame(1.0f / 60);
  EXPECT_EQ(v.localEulerAngles().z, stopped);
}

TEST(DoctorHeart, ItBlinksToClearAndBackAndAfterAPauseFromTheColourItHadThen) {
  engine::World world;
  auto& canvas = world.createObject("Canvas");
  canvas.addComponent<engine::Canvas>();
  auto& o = canvas.createChild("Heart");
  o.addComponent<engine::UIElement>();
  auto& image = o.addComponent<engine::Image>();
  image.setColor({1, 0.2f, 0.3f, 1});
  o.setActive(false);
  o.addComponent<doctor::Heart>().Image = &image;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0f / 60);
  };
  o.setActive(true);
  frames(10);  // 0.375 s a way: 22.5 frames
  const engine::Color halfWay = image.color();
  EXPECT_GT(halfWay.a, 0.3f);
  EXPECT_LT(halfWay.a, 0.9f);
  o.setActive(false);
  frames(5);
  EXPECT_EQ(image.color(), halfWay);
  o.setActive(true);
  frames(23);
  EXPECT_NEAR(image.color().a, 0, 0.05f);
  frames(22);
  EXPECT_NEAR(image.color().a, halfWay.a, 0.05f);
}

}  // namespace
