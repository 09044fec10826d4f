// The gym beside the stack-jump game: the treadmill's workouts and their
// switch, the dance that parks it, the trampoline's three bounces, the ball,
// and the gym staying shut once a game has begun.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/interface/camera.h"
#include "minigame/arcade.h"
#include "shell/shell.h"
#include "voice/voice.h"

namespace {

using arcade::Arcade;

struct Gym : Arcade {
  Gym() : Arcade([](engine::SettingsStore& s) { core::keys::write(s, core::keys::Guide, core::keys::Done); }) {
    frames(1);
  }
  minigame::MainGym& gym() const { return *world->findBehaviour<minigame::MainGym>(); }
  minigame::Trampoline& trampoline() const { return *world->findBehaviour<minigame::Trampoline>(); }
  engine::Vec3 treadmill() const { return object("Treadmill").position(); }
  engine::Vec3 point(const std::string& name) const { return object(name).position(); }
  std::string count() const { return object("TM_Count").getComponent<engine::Text>()->text(); }
  bool listening() const { return voice::VoiceRecognitionRepeating::Instance->CanRecord; }
  int played(const std::string& state, int since = 0) const {
    int n = 0;
    for (const auto& [f, t] : triggers(since)) n += t == state;
    return n;
  }
  float seconds(float s) {
    frames(static_cast<int>(s * 60 + 0.5f));
    return s;
  }
};

TEST(Treadmill, AWorkoutMovesInCountsTheSecondsAndParksAgain) {
  Gym g;
  ASSERT_TRUE(g.shown("Walk_Button"));
  ASSERT_TRUE(g.listening());
  const float length = g.gym().Clip_Gym->length();
  ASSERT_GT(length, 3);
  g.click("Walk_Button");
  EXPECT_FALSE(g.shown("Walk_Button"));
  EXPECT_FALSE(g.shown("Run_Button"));
  EXPECT_FALSE(g.listening());
  g.seconds(1.05f);
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_End"));
  EXPECT_EQ(g.pet().CurrentAnimation, "Walk");
  EXPECT_TRUE(g.shown("Run_Button"));
  EXPECT_FALSE(g.shown("Walk_Button"));
  g.seconds(3);
  EXPECT_EQ(g.count(), "3");
  g.seconds(length - 3);  // the clip's end: back to the parked point
  EXPECT_EQ(g.pet().CurrentAnimation, "Idle");
  EXPECT_NE(g.count(), "0");  // read again only once parked
  g.seconds(1.05f);
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_Start"));
  EXPECT_EQ(g.count(), "0");
  EXPECT_TRUE(g.listening());
  EXPECT_TRUE(g.shown("Walk_Button"));
  EXPECT_TRUE(g.shown("Run_Button"));
}

TEST(Treadmill, SwitchingToRunOnlyChangesTheStateAndTheButton) {
  Gym g;
  const float length = g.gym().Clip_Gym->length();
  g.click("Walk_Button");
  g.seconds(3.05f);
  ASSERT_EQ(g.count(), "2");
  g.click("Run_Button");
  EXPECT_EQ(g.pet().CurrentAnimation, "Run");
  EXPECT_TRUE(g.shown("Walk_Button"));
  EXPECT_FALSE(g.shown("Run_Button"));
  g.seconds(1);
  EXPECT_EQ(g.count(), "3");  // not reset
  g.click("Walk_Button");
  EXPECT_EQ(g.pet().CurrentAnimation, "Walk");
  // The workout still ends a clip's length after its first start.
  g.seconds(length - 3.15f);
  EXPECT_EQ(g.pet().CurrentAnimation, "Walk");
  g.seconds(0.2f);
  EXPECT_EQ(g.pet().CurrentAnimation, "Idle");
  EXPECT_EQ(g.events("audio", {{"object", "MainGym"}, {"op", "play_once"}}).size(), 1u);
}

TEST(Treadmill, TheDanceEndsAWorkoutAtOnce) {
  Gym g;
  g.click("Walk_Button");
  g.seconds(2.05f);
  ASSERT_EQ(g.count(), "1");
  g.click("Dance_Button");
  EXPECT_EQ(g.count(), "0");
  EXPECT_TRUE(g.shown("Walk_Button"));
  EXPECT_TRUE(g.shown("Run_Button"));
  EXPECT_FALSE(g.gym().isInvoking("StopingTreadmill"));
  EXPECT_FALSE(g.gym().isInvoking("Counting"));
  g.seconds(1.05f);
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_Start"));
  EXPECT_EQ(g.count(), "0");
}

// A dance while the treadmill moves in kills the move: no workout inside the
// dance, and the pet does not start listening before the dance ends.
TEST(Treadmill, ADanceDuringTheMoveInStartsNoWorkout) {
  Gym g;
  g.click("Walk_Button");
  g.seconds(0.5f);
  const int since = g.frame();
  g.gym().Dance();
  g.seconds(2);
  EXPECT_EQ(g.played("Walk", since), 0);
  EXPECT_FALSE(g.gym().isInvoking("StopingTreadmill"));
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_Start"));
  EXPECT_EQ(g.count(), "0");
}

TEST(Treadmill, ADanceDuringTheMoveOutDoesNotTurnListeningOn) {
  Gym g;
  const float length = g.gym().Clip_Gym->length();
  g.click("Walk_Button");
  g.seconds(1.05f + length + 0.3f);  // moving out
  ASSERT_FALSE(g.listening());
  g.gym().Dance();
  g.seconds(1.5f);
  EXPECT_FALSE(g.listening());
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_Start"));
}

TEST(Gym, NothingStartsOnceAStackJumpGameHasBegun) {
  Gym g;
  g.play();
  EXPECT_FALSE(g.shown("Walk_Button"));
  EXPECT_FALSE(g.shown("Run_Button"));
  EXPECT_FALSE(g.shown("Trampoline_Button"));
  const engine::Vec3 parked = g.object("Trampoline").position();
  g.gym().Walk();
  g.trampoline().ManageTrampoline(true);
  g.trampoline().StartRun();
  g.seconds(1.5f);
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_Start"));
  EXPECT_EQ(g.object("Trampoline").position(), parked);
  EXPECT_FALSE(g.trampoline().running());
}

TEST(Gym, AWorkoutRunningWhenAGameBeginsEndsWithoutTurningListeningOn) {
  Gym g;
  g.click("Walk_Button");
  g.seconds(2);
  g.play();
  EXPECT_EQ(g.count(), "0");
  EXPECT_FALSE(g.gym().isInvoking("StopingTreadmill"));
  g.seconds(1.1f);
  EXPECT_EQ(g.treadmill(), g.point("TreadmillPoint_Start"));
  EXPECT_FALSE(g.listening());
  EXPECT_FALSE(g.shown("Walk_Button"));
  // Nor does a game's start bring the idle screen back when a run ends.
  g.game().ResetAfterTrampoline();
  EXPECT_FALSE(g.shown("Play_Button[0]"));
  EXPECT_FALSE(g.listening());
}

// Neither shows its buttons while the other has the pet: they would do nothing.
TEST(Gym, TheTreadmillAndTheTrampolineTakeTurns) {
  Gym g;
  g.click("Walk_Button");
  EXPECT_FALSE(g.shown("Trampoline_Button"));
  g.click("Trampoline_Button");
  EXPECT_FALSE(g.trampoline().running());
  EXPECT_TRUE(g.shown("Play_Button[0]"));
  g.seconds(g.gym().Clip_Gym->length() + 2.2f);
  ASSERT_FALSE(g.gym().working());
  EXPECT_TRUE(g.shown("Trampoline_Button"));
  g.click("Trampoline_Button");
  EXPECT_TRUE(g.trampoline().running());
  EXPECT_FALSE(g.shown("Walk_Button"));
  EXPECT_FALSE(g.shown("Run_Button"));
  const int since = g.frame();
  g.click("Walk_Button");
  g.gym().Run();
  g.seconds(1.2f);
  EXPECT_TRUE(g.gym().parked());
  EXPECT_EQ(g.played("Walk", since) + g.played("Run", since), 0);
}

TEST(Trampoline, ARunBouncesExactlyThreeTimesThenBringsTheIdleScreenBack) {
  Gym g;
  const int since = g.frame();
  g.click("Trampoline_Button");
  EXPECT_FALSE(g.shown("Play_Button[0]"));
  EXPECT_FALSE(g.shown("Football"));
  EXPECT_FALSE(g.shown("Dance_Button"));
  EXPECT_FALSE(g.shown("Trampoline_Button"));
  g.seconds(0.5f);
  // Its control is ignored while the run goes on.
  g.click("Trampoline_Button");
  g.trampoline().ManageTrampoline(true);
  g.seconds(1 + 3 * 1.25f + 1 + 0.3f);
  EXPECT_EQ(g.played("Jump Trampoline", since), 3);
  EXPECT_EQ(g.events("audio", {{"object", "Trampoline"}, {"op", "play_once"}}).size(), 3u);
  EXPECT_FALSE(g.trampoline().running());
  EXPECT_EQ(g.trampoline().countJump(), 0);
  EXPECT_EQ(g.object("Trampoline").position(), g.trampoline().StartPosition);
  EXPECT_EQ(g.pet().object().position(), g.point("PositionCactus_3"));
  EXPECT_TRUE(g.shown("Play_Button[0]"));
  EXPECT_TRUE(g.shown("Football"));
  EXPECT_TRUE(g.shown("Dance_Button"));
  EXPECT_TRUE(g.shown("Walk_Button"));
  EXPECT_TRUE(g.shown("Run_Button"));
  EXPECT_TRUE(g.shown("Trampoline_Button"));
  EXPECT_TRUE(g.listening());
  // And it can run again.
  g.click("Trampoline_Button");
  EXPECT_TRUE(g.trampoline().running());
}

// The bounces take the pet from the dance, as the treadmill does; the dance's
// own end does not come back in a later run, since the run's end already
// gives the dance button and the listening back.
TEST(Trampoline, ARunEndsTheDance) {
  Gym g;
  g.click("Dance_Button");
  g.seconds(0.5f);
  ASSERT_FALSE(g.listening());
  const int since = g.frame();
  g.click("Trampoline_Button");
  g.frames(1);
  EXPECT_GE(g.played("Idle", since), 1);
  EXPECT_FALSE(g.shown("Dance_Button"));
  g.seconds(1 + 3 * 1.25f + 1 + 0.3f);
  ASSERT_TRUE(g.shown("Dance_Button"));
  g.click("Trampoline_Button");
  g.seconds(4);  // past the cut dance's own end, inside the second run
  EXPECT_TRUE(g.trampoline().running());
  EXPECT_FALSE(g.shown("Dance_Button"));
}

TEST(Football, ATapOnTheBallHopsItAndATapWhileItHopsDoesNothing) {
  Gym g;
  auto& ball = *g.world->findBehaviour<minigame::Football>();
  const engine::Vec3 rest = ball.object().position();
  const auto at = g.world->screenPointOf(ball.object());
  ASSERT_TRUE(at.has_value());
  // A tap beside it does nothing.
  g.tap({at->x + 300, at->y});
  g.frames(5);
  EXPECT_FALSE(ball.hopping());
  g.tap(*at);
  EXPECT_TRUE(ball.hopping());
  g.frames(30);
  const int tweens = tween::Tweens::in(*g.world).liveCount();
  g.tap(*at);
  EXPECT_EQ(tween::Tweens::in(*g.world).liveCount(), tweens);
  g.seconds(4);
  EXPECT_FALSE(ball.hopping());
  EXPECT_EQ(ball.object().position(), rest);
}

// The slats' summed travel along the belt over some frames, unwrapped.
float beltTravel(Gym& g, int frames) {
  const auto& belt = *g.world->findBehaviour<minigame::TreadmillBelt>();
  float travel = 0;
  for (int i = 0; i < frames; ++i) {
    const float before = belt.Slats.at(0)->localPosition().z;
    g.frames(1);
    float step = belt.Slats.at(0)->localPosition().z - before;
    if (step < 0) step += belt.Length;
    travel += step;
  }
  return travel;
}

TEST(Treadmill, TheBeltRunsOnlyInAWorkoutAndFasterForARun) {
  Gym g;
  EXPECT_EQ(beltTravel(g, 30), 0);
  g.click("Walk_Button");
  EXPECT_EQ(beltTravel(g, 55), 0);  // moving in, the pet not yet walking
  g.frames(10);
  const float walked = beltTravel(g, 30);
  EXPECT_GT(walked, 0.3f);
  g.click("Run_Button");
  EXPECT_GT(beltTravel(g, 30), walked * 2);
  g.gym().Dance();
  EXPECT_EQ(beltTravel(g, 30), 0);
}

// Where a sphere shows on the screen: the square round its projected centre
// out to its projected radius.
engine::Rect sphereOnScreen(const engine::Camera& camera, const engine::SceneObject& ball) {
  const engine::Vec3 c = ball.position();
  const float r = ball.lossyScale().x / 2;
  const engine::Vec3 centre = camera.worldToScreenPoint(c);
  const engine::Vec3 side = camera.worldToScreenPoint(c + engine::Vec3{r, 0, 0});
  const engine::Vec3 top = camera.worldToScreenPoint(c + engine::Vec3{0, r, 0});
  const float radius = std::max(std::fabs(side.x - centre.x), std::fabs(top.y - centre.y));
  return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
}

bool overlap(engine::Rect a, engine::Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Nothing of the idle screen hides the ball at any moment of its five hops.
TEST(Football, EveryHopStaysInSightClearOfTheButtonsAndTheCount) {
  Gym g;
  const auto& ball = g.object("Football");
  const auto* camera = engine::Camera::main(*g.world);
  ASSERT_TRUE(camera);
  g.tap(*g.world->screenPointOf(ball));
  ASSERT_TRUE(g.world->findBehaviour<minigame::Football>()->hopping());
  const char* covers[] = {"Walk_Button", "Run_Button", "Trampoline_Button", "Dance_Button", "Play_Button[0]",
                          "Doctor_Button[0]", "TM_Count", "TM_Count_Caption"};
  float highest = 0;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    g.frames(1);
    const engine::Rect seen = sphereOnScreen(*camera, ball);
    highest = std::max(highest, seen.y + seen.height);
    ASSERT_GE(seen.x, 0);
    for (const char* name : covers) {
      const auto& o = g.object(name);
      if (!o.activeInHierarchy()) continue;
      const engine::Rect r = o.getComponent<engine::UIElement>()->screenRect();
      ASSERT_FALSE(overlap(seen, r)) << name << " covers the ball at hop frame " << frame << ": ball at " << seen.x
                                     << "," << seen.y << " " << seen.width << ", " << name << " at " << r.x << ","
                                     << r.y << " " << r.width << "x" << r.height;
    }
  }
  // The hops did go up: the test looked at the ball in the air.
  EXPECT_GT(highest, sphereOnScreen(*camera, ball).y + sphereOnScreen(*camera, ball).height + 150);
}

TEST(Football, TheBallIsBackInItsPlaceEachTimeItShows) {
  Gym g;
  auto& ball = g.object("Football");
  const engine::Vec3 rest = ball.position();
  ball.setPosition(rest + engine::Vec3{1, 0, 0});
  ball.setActive(false);
  ball.setActive(true);
  EXPECT_EQ(ball.position(), rest);
}

}  // namespace
