// The doctor's office: its steps, its icons and the way back to the mini-game.
#include "doctor/office.h"

#include <string>
#include <vector>

namespace {

using doctor_test::Office;

float anchoredX(const engine::SceneObject& o) { return o.getComponent<engine::UIElement>()->anchoredPosition().x; }

// The line number in the trace of the first event that matches `needle`.
int traceLine(engine::World& world, const std::string& needle) {
  // Plain substring search, so a needle has to be spelled exactly as the trace writes it, quotes
  // included.
  const auto& lines = world.trace().lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
  // With no match the result is -1, which sorts before every real line; callers check for it
  // before comparing two positions.
  return -1;
}

// The first icon comes by itself; each ManageStep call then brings one more.
TEST(DoctorSteps, EachStepSlidesInTheNextIconFromOffTheScreenToItsMirror) {
  Office o;
  const char* icons[] = {"Temperature_Screen", "Lung_Inspetion_Screen", "Oxygen_Phase_Screen", "Rentgen_Phase_Screen",
                         "Spoon_Screen"};
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(icons[step]);
    if (step > 0) o.office().ManageStep();
    // Only the icons still to come are checked here, so a step that showed two at once would fail.
    for (int later = step + 1; later < 5; ++later) EXPECT_FALSE(o.active(icons[later])) << icons[later];
    EXPECT_TRUE(o.active(icons[step]));
    // No frame has run since ManageStep, so the icon has to be at its starting place as soon as
    // the call returns.
    EXPECT_FLOAT_EQ(anchoredX(o.object(icons[step])), 160);
    o.idle(60);
    EXPECT_FLOAT_EQ(anchoredX(o.object(icons[step])), -160);
  }
  // The forceps' icon belongs to the X-ray device, not to a step.
  EXPECT_FALSE(o.active("AdsonKocher_Screen"));
}

TEST(DoctorSteps, TheLastStepClearsTheFailureCountBeforeItLeavesForTheMiniGameOnce) {
  // Starts from 2 so that a cleared count can be told from one never written.
  Office o([](engine::World& w) { core::keys::write(w.settings(), core::keys::Doctor, 2); });
  o.skipTo(4);
  // Reaching the last step leaves the count alone; only finishing it clears the count.
  EXPECT_EQ(core::keys::read(o.world().settings(), core::keys::Doctor), 2);
  o.office().ManageStep();
  EXPECT_EQ(core::keys::read(o.world().settings(), core::keys::Doctor), 0);
  // A second call after the last step asks for nothing more.
  o.office().ManageStep();
  o.office().ManageStep();
  o.until([&] { return o.world().activeSceneName() == "MiniGame"; });

  const int cleared = traceLine(o.world(), R"("ev":"pref","key":"Doctor","value":0)");
  const int panel = traceLine(o.world(), R"("object":"Panel_LoadingScreen","on":true)");
  ASSERT_GE(cleared, 0);
  // Holds the order of the two events. It also fails if the panel was never shown, since -1 is
  // below any found line.
  EXPECT_LT(cleared, panel);
  EXPECT_EQ(o.game.events("scene", {{"name", "MiniGame"}, {"phase", "load"}}).size(), 1u);
  EXPECT_EQ(o.game.events("active", {{"object", "Panel_LoadingScreen"}, {"on", true}}).size(), 1u);
  EXPECT_EQ(o.game.events("pref", {{"key", "Doctor"}, {"value", 0}}).size(), 1u);
}

// The step lives only as long as the scene: loading it again from the fourth step begins at the
// first.
TEST(DoctorSteps, AVisitLeftHalfWayStartsAgainAtTheThermometer) {
  Office o;
  o.skipTo(3);
  ASSERT_TRUE(o.active("Rentgen_Phase_Screen"));
  o.world().loadScene("Doctor");
  o.idle(2);
  EXPECT_TRUE(o.active("Temperature_Screen"));
  EXPECT_FALSE(o.active("Lung_Inspetion_Screen"));
  EXPECT_FALSE(o.active("Rentgen_Phase_Screen"));
}

TEST(DoctorSteps, PointerDownHandsOverTheToolNamedAndHidesItsIcon) {
  struct Case {
    const char* type;
    const char* tool;
    const char* icon;
  };
  const Case cases[] = {{"Temperature", "Temperature", "Temperature_Screen"},
                        {"Lung Inspetion", "Lung_Inspetion", "Lung_Inspetion_Screen"},
                        {"Oxygen Phase", "Oxygen_Phase", "Oxygen_Phase_Screen"},
                        {"Rentgen Phase", "Rentgen_Phase", "Rentgen_Phase_Screen"},
                        {"Adson Kocher", "AdsonKocher", "AdsonKocher_Screen"},
                        {"Spoon", "Spoon", "Spoon_Screen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A fresh office for each row, so no tool or icon left over from the row before can decide the
    // result.
    Office o;
    // Most of these icons are still inactive at the first step. Without this line the check that
    // the icon was hidden would pass for nothing.
    o.object(c.icon).setActive(true);
    o.office().PointerDown(c.type);
    EXPECT_TRUE(o.active(c.tool));
    EXPECT_FALSE(o.active(c.icon));
  }
  // Names as written elsewhere, or cased differently, hand over nothing.
  Office o;
  // The match is exact: "AdsonKocher" is the object's name, while the office expects "Adson
  // Kocher" with a blank.
  for (const char* wrong : {"Lung_Inspetion", "Lung Inspection", "temperature", "AdsonKocher", ""})
    o.office().PointerDown(wrong);
  for (const Case& c : cases) EXPECT_FALSE(o.active(c.tool)) << c.tool;
  EXPECT_TRUE(o.active("Temperature_Screen"));
}

TEST(DoctorSteps, AnIconPressedWhileItSlidesHandsOverItsToolAndFinishesItsSlideOutOfSight) {
  Office o;
  o.idle(20);
  const float halfWay = anchoredX(o.object("Temperature_Screen"));
  ASSERT_LT(halfWay, 160);
  ASSERT_GT(halfWay, -160);
  o.finger.down(o.screenOf("Temperature_Screen"));
  EXPECT_TRUE(o.active("Temperature"));
  EXPECT_FALSE(o.active("Temperature_Screen"));
  // 20 frames before the press and 45 after it cover the whole slide, which goes on although the
  // icon is inactive.
  o.idle(45);
  EXPECT_FLOAT_EQ(anchoredX(o.object("Temperature_Screen")), -160);
}

}  // namespace
