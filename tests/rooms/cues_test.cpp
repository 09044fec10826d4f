// The cues for dragging beside the rooms' own hints: the door's hand from the
// toilet step's start until the door is taken, the drag shown after a tap on
// a tool, and the bedroom's wobble once its own hints have gone.
#include <gtest/gtest.h>

#include <cmath>

#include "core/saved_keys.h"
#include "engine/interface/ui.h"
#include "support/game_world.h"
#include "support/pointer.h"

namespace {

struct Room : game_test::GameWorld {
  std::unique_ptr<test::Finger> finger;
  explicit Room(const std::string& scene, int pack = 0) {
    scenes::registerAll(*world);
    // The bathroom plays the other pack than the stored one.
    if (pack) core::keys::write(world->settings(), core::keys::Pack_BathRoom, pack == 1 ? 2 : 1);
    world->loadScene(scene);
    finger = std::make_unique<test::Finger>(*world);
    finger->idle(3);
  }
  engine::Vec2 at(const std::string& name) const { return *world->screenPointOf(object(name)); }
  bool handShown() const { return object("DragCue_Hand").activeSelf(); }
  engine::Vec2 handAt() const { return object("DragCue_Hand").getComponent<engine::UIElement>()->screenPosition(); }
};

TEST(DoorCue, ShowsTheDoorsDragFromTheStartUntilTheDoorIsTaken) {
  Room r("BathRoom", 1);
  ASSERT_TRUE(r.object("Door").activeInHierarchy());
  EXPECT_TRUE(r.handShown());
  // The hand slides from the door to the left, again and again.
  const engine::Vec2 first = r.handAt();
  r.finger->idle(20);
  EXPECT_LT(r.handAt().x, first.x);
  r.finger->idle(200);
  EXPECT_TRUE(r.handShown()) << "it waits as long as the door does";
  r.finger->down(r.at("Door"));
  EXPECT_FALSE(r.handShown()) << "gone once the door is taken";
  r.finger->move(r.at("Door") + engine::Vec2{-40, 0});
  r.finger->up(r.at("Door") + engine::Vec2{-40, 0});
  r.finger->idle(200);
  EXPECT_FALSE(r.handShown()) << "and not back";
}

TEST(DoorCue, PackTwoHasNoToiletAndNoDoorHand) {
  Room r("BathRoom", 2);
  EXPECT_FALSE(r.object("Door").activeInHierarchy());
  EXPECT_FALSE(r.handShown());
}

TEST(TapCue, ATapOnAToolShowsItsDragForAWhileAndADragDoesNot) {
  Room r("Doctor");
  r.finger->idle(120);
  ASSERT_TRUE(r.object("Temperature_Screen").activeInHierarchy());
  const engine::Vec2 icon = r.at("Temperature_Screen");
  EXPECT_FALSE(r.handShown());
  r.finger->tap(icon);
  EXPECT_TRUE(r.handShown());
  EXPECT_TRUE(r.object("Temperature_Screen").activeInHierarchy()) << "the room put its tool back, as before";
  EXPECT_LT((r.handAt() - icon).length(), 40.0f) << "the gesture starts at the tool";
  r.finger->idle(20);
  const engine::Vec2 pet = r.at("CactusPoint");
  EXPECT_LT((r.handAt() - pet).length(), (icon - pet).length()) << "and heads for the pet";
  r.finger->idle(150);
  EXPECT_FALSE(r.handShown()) << "a short gesture, then gone";

  // A press that moves is a drag: the room's own business, no cue.
  r.finger->down(icon);
  for (int i = 1; i <= 10; ++i) r.finger->move(icon + engine::Vec2{-10.0f * i, 0});
  r.finger->up(icon + engine::Vec2{-100, 0});
  r.finger->idle(2);
  EXPECT_FALSE(r.handShown());
}

TEST(WobbleCue, AMissAfterTheBlanketsHandHasGoneWobblesTheBlanketOnce) {
  Room r("BedRoom");
  r.finger->idle(60);
  ASSERT_TRUE(r.object("HandBlanketWrap").activeSelf()) << "the blanket's own hand, as the room shows it";
  engine::SceneObject& wrap = r.object("BlanketWrap");
  const engine::Vec3 rest = wrap.localEulerAngles();
  // A press beside the blanket: the room hides its hand for good; the blanket wobbles.
  r.finger->down({540, 1500});
  r.finger->up({540, 1500});
  EXPECT_FALSE(r.object("HandBlanketWrap").activeSelf());
  float most = 0;
  for (int i = 0; i < 30; ++i) {
    r.finger->idle();
    most = std::max(most, std::fabs(wrap.localEulerAngles().z - rest.z));
  }
  EXPECT_GT(most, 3.0f);
  r.finger->idle(30);
  EXPECT_NEAR(wrap.localEulerAngles().z, rest.z, 1e-3f) << "once, then still";
  // A press on the blanket starts its drag: no wobble while it is held.
  const engine::Vec2 on = r.at("BlanketWrap");
  r.finger->down(on);
  float during = 0;
  for (int i = 0; i < 20; ++i) {
    r.finger->move(on);
    during = std::max(during, std::fabs(wrap.localEulerAngles().z - rest.z));
  }
  EXPECT_LT(during, 1e-3f);
}

}  // namespace
