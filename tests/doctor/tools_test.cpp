// The doctor's five tools: the held band, dropping a tool, and each job.
#include <string>
#include <vector>

#include "doctor/office.h"
#include "engine/render/render.h"

namespace {

using doctor::DoctorItem;
using doctor_test::Office;
using engine::Vec3;

// One row per tool. The type and the object name differ where a type has a space: "Lung Inspetion"
// is handed to the office, "Lung_Inspetion" is looked up in the scene.
struct Tool {
  const char* type;  // what its icon hands the office
  const char* name;
  const char* icon;
  int step;  // the step whose icon it is
};
// Rows run in step order, so a row's step is also the number of ManageStep calls skipTo makes to
// bring its icon in; the thermometer needs none.
const Tool kTools[] = {{"Temperature", "Temperature", "Temperature_Screen", 0},
                       {"Lung Inspetion", "Lung_Inspetion", "Lung_Inspetion_Screen", 1},
                       {"Oxygen Phase", "Oxygen_Phase", "Oxygen_Phase_Screen", 2},
                       {"Rentgen Phase", "Rentgen_Phase", "Rentgen_Phase_Screen", 3},
                       {"Spoon", "Spoon", "Spoon_Screen", 4}};

engine::Camera& mainCamera(Office& o) { return *engine::Camera::main(o.world()); }
engine::Camera& rentgenCamera(Office& o) { return *o.object("RentgenPhase_Camera").getComponent<engine::Camera>(); }

// Each tool gets a fresh office and is taken by handing its type straight to PointerDown, so its
// step need not have been reached.
TEST(DoctorTools, AHeldToolFollowsTheFingerWithinItsBandOfHeightsAlwaysAtZZero) {
  // Far left of the pet, so that nothing is under the tool.
  struct Case {
    float fingerY;
    float toolY;
  };
  // The tool's height is the finger's plus the offset of 0.25, held between -6 and 5: 1.5 gives
  // 1.75, 9 would give 9.25 and stops at 5, -11 would give -10.75 and stops at -6. The last two
  // cases land exactly on the limits.
  const Case cases[] = {{1.5f, 1.75f}, {9, 5}, {-11, -6}, {4.75f, 5}, {-6.25f, -6}};
  for (const Tool& t : kTools) {
    Office o;
    DoctorItem& item = o.item(t.name);
    // The z of 7 is there to be ignored: the tool must still sit at z 0, while x moves from -5 to
    // -4.5.
    item.Offset_Mouse = {0.5f, 0.25f, 7};
    o.finger.down(o.screenOf(Vec3{-5, 0, 0}));
    o.office().PointerDown(t.type);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.name) + " at y " + std::to_string(c.fingerY));
      o.finger.move(o.screenOf(Vec3{-5, c.fingerY, 0}));
      const Vec3 p = o.object(t.name).position();
      EXPECT_NEAR(p.x, -4.5f, 1e-4f);
      EXPECT_NEAR(p.y, c.toolY, 1e-4f);
      EXPECT_EQ(p.z, 0);
    }
  }
}

TEST(DoctorTools, AToolDroppedBeforeItReachesThePetGoesBackToItsIcon) {
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.name);
    Office o;
    o.skipTo(t.step);
    o.finger.down(o.screenOf(t.icon));
    o.finger.move(o.screenOf(Vec3{-5, 2, 0}));
    EXPECT_TRUE(o.active(std::string(t.name) + "_Outline"));
    // Only the X-ray device shows the skeleton while it is held.
    EXPECT_EQ(o.active("Skeleton"), t.step == 3);
    o.finger.up(o.screenOf(Vec3{-5, 2, 0}));
    EXPECT_FALSE(o.active(t.name));
    EXPECT_FALSE(o.active(std::string(t.name) + "_Outline"));
    EXPECT_FALSE(o.active("Skeleton"));
    EXPECT_TRUE(o.active(t.icon));
    // Nothing moved on: the next press takes the same tool.
    o.finger.down(o.screenOf(t.icon));
    // Checked with the finger still down, since letting go away from the pet would put the tool
    // back again.
    EXPECT_TRUE(o.active(t.name));
  }
}

// The counterpart of the drop above: the finger lifts over the chest after contact, and this time
// the tool stays out and its icon stays hidden.
TEST(DoctorTools, OnceAtWorkAToolNoLongerMindsTheFinger) {
  Office o;
  o.carryToPet("Temperature_Screen");
  o.idle(2);
  o.finger.up(o.chest());
  o.idle(2);
  EXPECT_TRUE(o.active("Temperature"));
  EXPECT_FALSE(o.active("Temperature_Screen"));
}

TEST(DoctorTools, TheThermometerCountsToThirtyEightOneReddensAndLeavesAfterTwoPunches) {
  Office o;
  engine::SceneObject& reading = o.object("TM_Temperature");
  o.carryToPet("Temperature_Screen");
  // Polled after every frame, so the frame noted next is the one in which the last reading
  // appeared; the later timings count from it.
  o.until([&] { return o.game.events("text", {{"object", "TM_Temperature"}, {"text", "38.1"}}).size() == 1; });
  const int lastTick = o.frame();

  // The reading counts in single precision and drifts off the tenths; the
  // label shows its first four characters, so it reads in tenths.
  std::vector<std::string> shown;
  for (const auto& e : o.game.events("text", {{"object", "TM_Temperature"}})) shown.push_back(e["text"]);
  // The placeholder comes first, then 31 readings from 35.1 to 38.1. They are built from whole
  // tenths (351 gives "35" and "1") so that the expected text has no rounding of its own, and a
  // skipped or repeated reading fails the comparison.
  std::vector<std::string> expected{"--.-"};
  for (int tenths = 351; tenths <= 381; ++tenths)
    expected.push_back(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
  EXPECT_EQ(shown, expected);
  const engine::Color red = reading.getComponent<engine::Text>()->color();
  EXPECT_EQ(red, (engine::Color{1, 0, 0, 1}));

  // Two punches of half a second, then the way out.
  const Vec3 atWork = o.object("Temperature").position();
  // The largest departure from scale 1 is kept separately for frames 1 to 30 and 31 to 58, so one
  // long punch in the first half second cannot pass for two. The loop ends two frames short of the
  // full second, before the tool may start to move.
  float firstSwing = 0, secondSwing = 0;
  for (int f = 1; f <= 58; ++f) {
    o.idle(1);
    const float swing = std::abs(reading.localScale().x - 1);
    (f <= 30 ? firstSwing : secondSwing) = std::max(f <= 30 ? firstSwing : secondSwing, swing);
    ASSERT_EQ(o.object("Temperature").position(), atWork) << "frame " << f;
  }
  EXPECT_GT(firstSwing, 0.3f);
  EXPECT_GT(secondSwing, 0.3f);
  const int left = o.until([&] { return !o.active("Temperature"); });
  // At 60 frames a second, 120 frames are one second of punches and about one more for the way
  // out.
  EXPECT_NEAR(o.frame() - lastTick, 120, 3);
  // until returns 0 when its condition already holds, so this shows the tool was still out after
  // the punches.
  EXPECT_GT(left, 0);
  EXPECT_EQ(reading.localScale(), (Vec3{1, 1, 1}));
  EXPECT_NEAR(o.object("Temperature").position().x, 12, 1e-4f);
  EXPECT_TRUE(o.active("Lung_Inspetion_Screen"));
}

TEST(DoctorTools, TheStethoscopeListensAtThreePointsWhileTheHeartTraceScrolls) {
  Office o;
  o.skipTo(1);
  o.carryToPet("Lung_Inspetion_Screen");
  o.until([&] { return o.active("EKG"); });
  // Waits for the tool to stand exactly on the point and returns that frame. The points must be
  // asked for in visiting order, as a position already passed would never match and the wait would
  // run to its limit.
  auto arrival = [&](const std::string& point) {
    const Vec3 p = o.object(point).position();
    o.until([&] { return o.object("Lung_Inspetion").position() == p; });
    return o.frame();
  };
  const int atFirst = arrival("Lung_Inspetion_Point[0]");
  auto* panel = o.object("EKG").getComponent<engine::UIElement>();
  auto* line = o.object("EKG_Line").getComponent<engine::UIElement>();
  o.idle(30);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 175);
  // The trace moves on the screen, not only in its transform.
  const float lineX = line->screenPosition().x;
  o.idle(10);
  EXPECT_NE(line->screenPosition().x, lineX);

  const int atSecond = arrival("Lung_Inspetion_Point[1]");
  const int atThird = arrival("Lung_Inspetion_Point[2]");
  // Two seconds from one point to the next.
  EXPECT_NEAR(atSecond - atFirst, 120, 2);
  EXPECT_NEAR(atThird - atSecond, 120, 2);
  o.until([&] { return !o.active("EKG"); });
  // The panel is gone 2.5 s after the third arrival and the tool half a second later, at 180
  // frames.
  EXPECT_NEAR(o.frame() - atThird, 150, 3);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, -175);
  o.until([&] { return !o.active("Lung_Inspetion"); });
  EXPECT_NEAR(o.frame() - atThird, 180, 3);
  EXPECT_TRUE(o.active("Oxygen_Phase_Screen"));
  // The scrolling ended with the panel.
  const float stopped = line->anchoredPosition().x;
  o.idle(10);
  EXPECT_EQ(line->anchoredPosition().x, stopped);
}

TEST(DoctorTools, TheOxygenMaskIsWornForThreeSecondsAndTheBottleTakesItsLeave) {
  Office o;
  o.skipTo(2);
  o.carryToPet("Oxygen_Phase_Screen");
  o.until([&] { return o.active("Oxygen_Mask"); });
  const int on = o.frame();
  // Only the sprite is switched off; the object itself stays active until the bottle has left,
  // which is what the last wait below relies on.
  EXPECT_FALSE(o.object("Oxygen_Phase").getComponent<engine::SpriteRenderer>()->enabled());
  EXPECT_FLOAT_EQ(o.object("Oxygen_Gaz").position().x, -5);
  EXPECT_TRUE(o.active("Oxygen_Line"));
  o.idle(45);
  EXPECT_NE(o.object("Oxygen_Mask").localScale(), (Vec3{1, 1, 1}));  // breathing
  o.until([&] { return !o.active("Oxygen_Mask"); });
  EXPECT_NEAR(o.frame() - on, 180, 2);
  EXPECT_FALSE(o.active("Oxygen_Line"));
  o.until([&] { return !o.active("Oxygen_Phase"); });
  // 45 frames after the mask comes off at 180, so the bottle's exit takes about three quarters of
  // a second.
  EXPECT_NEAR(o.frame() - on, 225, 3);
  EXPECT_FALSE(o.active("Oxygen_Gaz"));
  EXPECT_FLOAT_EQ(o.object("Oxygen_Gaz").position().x, -10);
  EXPECT_TRUE(o.active("Rentgen_Phase_Screen"));
}

TEST(DoctorTools, TheXRayZoomsInAndShowsTheForcepsAboutTwoPointNineSecondsAfterTheFlash) {
  Office o;
  o.skipTo(3);
  o.carryToPet("Rentgen_Phase_Screen");
  auto* flash = o.object("Flash").getComponent<engine::Image>();
  o.until([&] { return flash->color().a > 0; });
  const int flashed = o.frame() - 1;  // the tween made in the frame before its first advance
  o.until([&] { return o.active("AdsonKocher_Screen"); });
  // Frames become seconds at 60 a second; the tolerance of 0.05 s is three frames.
  EXPECT_NEAR((o.frame() - flashed) / 60.0, 2.9, 0.05);
  EXPECT_TRUE(o.active("Corbeille"));
  EXPECT_EQ(flash->color().a, 0);
  // The step moves both cameras, each to its own height and size, so they are checked separately.
  EXPECT_FLOAT_EQ(mainCamera(o).object().position().y, 1.75f);
  EXPECT_FLOAT_EQ(mainCamera(o).orthographicSize(), 0.9f);
  EXPECT_FLOAT_EQ(rentgenCamera(o).object().position().y, -1);
  EXPECT_FLOAT_EQ(rentgenCamera(o).orthographicSize(), 4);
  // The device stays at work until the viruses are out.
  o.idle(120);
  EXPECT_TRUE(o.active("Rentgen_Phase"));
  EXPECT_TRUE(o.active("Skeleton"));
}

TEST(DoctorTools, TheMedicineTakesExactlyThreeSpoonfulsTheFirstTwoSendTheSpoonBackToItsIcon) {
  Office o;
  o.skipTo(4);
  auto* medicine = o.object("Spoon_Full").getComponent<engine::SpriteRenderer>();
  for (int spoonful = 1; spoonful <= 3; ++spoonful) {
    SCOPED_TRACE("spoonful " + std::to_string(spoonful));
    // Read before the spoon is taken, as the place it has to come back to.
    const engine::Vec2 icon = o.screenOf("Spoon_Screen");
    o.carryToPet("Spoon_Screen");
    EXPECT_EQ(medicine->color().a, 1);  // filled again from the icon
    o.until([&] { return !o.active("Spoon"); });
    EXPECT_EQ(medicine->color().a, 0);
    const Vec3 last = o.object("Spoon").position();
    if (spoonful < 3) {
      EXPECT_TRUE(o.active("Spoon_Screen"));
      // The spoon is a world object and the icon is on the screen, so the spoon's last position
      // goes through the main camera and the two are compared to within half a pixel.
      const engine::Vec2 seen = o.screenOf(last);
      EXPECT_NEAR(seen.x, icon.x, 0.5f);
      EXPECT_NEAR(seen.y, icon.y, 0.5f);
      // The stored key must stay untouched until the third spoonful, which writes 0 to it exactly
      // once.
      EXPECT_EQ(o.game.events("pref", {{"key", "Doctor"}}).size(), 0u);
      // The finger is still down from the carry; it has to lift before the next round can press
      // the icon again.
      o.finger.up(o.chest());
    } else {
      EXPECT_FALSE(o.active("Spoon_Screen"));
      // The third time the spoon leaves to x 12, where the thermometer also ends, instead of
      // returning to its icon.
      EXPECT_NEAR(last.x, 12, 1e-4f);
      EXPECT_EQ(o.game.events("pref", {{"key", "Doctor"}, {"value", 0}}).size(), 1u);
    }
  }
}

}  // namespace
