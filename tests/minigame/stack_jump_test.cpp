// The stack-jump game in its own scene: the failure count and its lock, the
// best score, the taps that count and those that do not, the camera's steps,
// the guide's slow motion, the retry, the perfect run and the pet's verdicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "minigame/arcade.h"
#include "voice/voice.h"

namespace {

using arcade::Arcade;
using core::keys::BestScore;
using core::keys::Doctor;
using core::keys::Guide;
using core::keys::TryAgain;
namespace keys = core::keys;

void guideDone(engine::SettingsStore& s) { keys::write(s, Guide, keys::Done); }

bool locked(Arcade& a, const std::string& name) {
  return !a.button(name).interactable() && a.object(name).children().front()->activeSelf();
}

int jumps(const Arcade& a, int since = 0) {
  int n = 0;
  for (const auto& [frame, trigger] : a.triggers(since)) n += trigger == "Jump";
  return n;
}

// ------------------------------------------------------------ the lock

struct LockCase {
  int stored;
  bool playLocked;
};

class MiniGameLock : public ::testing::TestWithParam<LockCase> {};

// Play locks at exactly 2 game overs; any other count locks the doctor instead.
TEST_P(MiniGameLock, TheIdleScreenLocksPlayOnlyAtExactlyTwo) {
  const LockCase c = GetParam();
  Arcade a([&](engine::SettingsStore& s) { keys::write(s, Doctor, c.stored); });
  EXPECT_EQ(locked(a, "Play_Button[0]"), c.playLocked);
  EXPECT_EQ(locked(a, "Doctor_Button[0]"), !c.playLocked);
  EXPECT_TRUE(a.shown("Play_Button[0]"));
  EXPECT_TRUE(a.shown("Doctor_Button[0]"));
}

// A game over adds one; the try-again button locks when that makes exactly 2.
TEST_P(MiniGameLock, AGameOverCountsOneAndLocksTryAgainAtTwo) {
  const LockCase c = GetParam();
  Arcade a([&](engine::SettingsStore& s) {
    keys::write(s, Doctor, c.stored);
    guideDone(s);
  });
  a.play();
  a.game().Fail();
  EXPECT_EQ(a.read(Doctor), c.stored + 1);
  const bool tryAgainLocked = c.stored + 1 == 2;
  EXPECT_EQ(locked(a, "Play_Button[1]"), tryAgainLocked);
  EXPECT_EQ(locked(a, "Doctor_Button[1]"), !tryAgainLocked);
  // The panel shows a second later.
  a.frames(59);
  EXPECT_FALSE(a.shown("Panel_GameOver"));
  a.frames(2);
  EXPECT_TRUE(a.shown("Panel_GameOver"));
}

INSTANTIATE_TEST_SUITE_P(Doctor, MiniGameLock,
                         ::testing::Values(LockCase{0, false}, LockCase{1, false}, LockCase{2, true},
                                           LockCase{3, false}));

TEST(MiniGameFail, TwoLosingContactsInOneStepCountOneGameOver) {
  Arcade a(guideDone);
  a.play();
  a.game().Fail();
  a.game().Fail();
  EXPECT_EQ(a.read(Doctor), 1);
  EXPECT_EQ(a.events("pref", {{"key", "Doctor"}}).size(), 1u);
  EXPECT_FALSE(locked(a, "Play_Button[1]"));
}

TEST(MiniGameFail, TheDoctorsResetOpensPlayAgain) {
  Arcade a([](engine::SettingsStore& s) { keys::write(s, Doctor, 1); });
  a.play();
  a.game().Fail();
  ASSERT_EQ(a.read(Doctor), 2);
  // What the doctor's office writes at the end of its steps.
  keys::write(a.world->settings(), Doctor, 0);
  a.world->loadScene("MiniGame");
  a.frames(2);
  EXPECT_FALSE(locked(a, "Play_Button[0]"));
  EXPECT_TRUE(locked(a, "Doctor_Button[0]"));
}

// ------------------------------------------------------------ best score

struct BestCase {
  int stored;
  int scored;
  bool written;
  const char* shown;
};

class MiniGameBest : public ::testing::TestWithParam<BestCase> {};

TEST_P(MiniGameBest, OnlyAHigherScoreIsWritten) {
  const BestCase c = GetParam();
  Arcade a([&](engine::SettingsStore& s) {
    keys::write(s, BestScore, c.stored);
    guideDone(s);
  });
  a.play();
  const std::size_t before = a.events("pref", {{"key", "BestScore"}}).size();
  for (int i = 0; i < c.scored; ++i) a.game().AddScore();
  a.game().Fail();
  EXPECT_EQ(a.events("pref", {{"key", "BestScore"}}).size(), before + (c.written ? 1 : 0));
  EXPECT_EQ(a.read(BestScore), std::max(c.stored, c.scored));
  EXPECT_EQ(a.game().TM_BestScore->text(), c.shown);
  EXPECT_EQ(a.game().TM_Score->text(), "SCORE : " + std::to_string(c.scored));
}

INSTANTIATE_TEST_SUITE_P(Scores, MiniGameBest,
                         ::testing::Values(BestCase{3, 3, false, "BEST SCORE : 3"},
                                           BestCase{3, 4, true, "BEST SCORE : 4"},
                                           BestCase{5, 2, false, "BEST SCORE : 5"},
                                           BestCase{0, 0, false, "BEST SCORE : 0"}));

// ------------------------------------------------------------------ taps

TEST(MiniGameTaps, ATapInTheAirDoesNothingUntilThePetTouchesSomething) {
  Arcade a(guideDone);
  a.play();
  a.frames(5);
  const int since = a.frame();
  a.tap();
  a.frames(5);
  const float rising = a.body().velocity().y;
  EXPECT_GT(rising, 5);
  a.tap();
  a.frames(1);
  EXPECT_LT(a.body().velocity().y, rising);  // no second impulse: gravity only
  EXPECT_EQ(jumps(a, since), 1);
  // Back on the ground the next tap jumps.
  a.frames(60);
  ASSERT_TRUE(a.game().play());
  a.tap();
  EXPECT_EQ(jumps(a, since), 2);
}

TEST(MiniGameTaps, ATapAfterTheGameIsOverDoesNothing) {
  Arcade a(guideDone);
  a.play();
  a.game().Fail();
  const int since = a.frame();
  a.tap();
  a.frames(3);
  EXPECT_EQ(jumps(a, since), 0);
}

TEST(MiniGameSounds, AJumpPlaysItsClipAndALostGameItsGameOverOnce) {
  Arcade a(guideDone);
  a.play();
  a.frames(5);
  a.tap();
  a.frames(5);
  a.tap();  // in the air: no jump, no sound
  a.frames(1);
  EXPECT_EQ(a.events("audio", {{"object", "MiniGame"}, {"clip", "Clip_Jump"}}).size(), 1u);
  // Untouched, the pet stays on the ground and the first block knocks it over.
  for (int f = 0; f < 60 * 10 && !a.game().youLose(); ++f) a.frames(1);
  ASSERT_TRUE(a.game().youLose());
  a.frames(60);
  EXPECT_EQ(a.events("audio", {{"object", "MiniGame"}, {"clip", "Clip_GameOver"}, {"op", "play_once"}}).size(), 1u);
}

TEST(MiniGameTaps, OnlyTheFirstFingersTouchDownJumps) {
  Arcade a(guideDone);
  a.play();
  a.frames(3);
  const int since = a.frame();
  a.fingers.add([](engine::Input& in) { in.touchDown(0, {300, 1500}); });
  a.frames(1);
  EXPECT_EQ(jumps(a, since), 1);
  a.frames(60);  // landed again, the first finger still down
  ASSERT_TRUE(a.game().play());
  a.fingers.add([](engine::Input& in) { in.touchDown(1, {700, 1500}); });
  a.frames(2);
  EXPECT_EQ(jumps(a, since), 1);
  EXPECT_TRUE(a.game().play());
}

// ---------------------------------------------------------------- camera

TEST(MiniGameCamera, TheOffsetStepsBackAtMostEightyTimesAndOnlyAboveTheGround) {
  Arcade a(guideDone);
  a.play();
  auto& camera = *a.world->findBehaviour<pet::MainCamera>();
  const float start = camera.OffSet.z;
  // On the ground the jump does not move the camera.
  a.body().setKinematic(true);
  a.pet().object().setPosition({0, 0, 0});
  a.game().Inputs();
  EXPECT_EQ(a.game().countDrag(), 0);
  EXPECT_EQ(camera.OffSet.z, start);
  a.pet().object().setPosition({0, 5, 0});
  for (int i = 0; i < 100; ++i) {
    a.game().ManageControlle(true);
    a.game().Inputs();
  }
  EXPECT_EQ(a.game().countDrag(), 80);
  EXPECT_FLOAT_EQ(camera.OffSet.z, start - 20);
}

// ----------------------------------------------------------------- guide

TEST(MiniGameGuide, AnEarlyTapDismissesItBeforeItShows) {
  Arcade a;
  a.play();
  a.frames(60);
  a.tap();
  EXPECT_EQ(a.read(Guide), "Done");
  a.frames(120);
  EXPECT_TRUE(a.events("active", {{"object", "Guide"}}).empty());
  EXPECT_EQ(a.world->time().timeScale, 1);
}

TEST(MiniGameGuide, ItSlowsTheGameUntilTheFirstTap) {
  Arcade a;
  a.play();
  a.frames(134);  // 2.25 s
  EXPECT_TRUE(a.shown("Guide"));
  EXPECT_EQ(a.world->time().timeScale, 0.25f);
  EXPECT_NE(a.read(Guide), "Done");
  a.tap();
  EXPECT_FALSE(a.shown("Guide"));
  EXPECT_EQ(a.world->time().timeScale, 1);
  EXPECT_EQ(a.read(Guide), "Done");
}

// The guide tells the truth: it first says to watch the block coming, and says
// "Tap!" from the first moment a tap lands on it, for as long as one does.
TEST(MiniGameGuide, ItSaysToWatchTheBlockAndToTapFromTheFirstMomentATapLands) {
  auto text = [](const Arcade& a) { return a.object("Guide_Text").getComponent<engine::Text>()->text(); };
  // A first game with a tap at frame `tap` after the play button (none: -1):
  // what the guide said in each frame, and whether the tap landed.
  struct Run {
    std::vector<std::string> said;
    bool landed = false;
  };
  auto run = [&](int tap) {
    Arcade a;
    a.play();
    Run r;
    for (int f = 0; f < 60 * 30 && !a.game().youLose() && a.game().countScore() == 0; ++f) {
      if (f == tap) a.fingers.add([&a](engine::Input& in) { in.pointerDown(a.kSky); });
      if (f == tap + 1) a.fingers.add([&a](engine::Input& in) { in.pointerUp(a.kSky); });
      a.frames(1);
      r.said.push_back(a.shown("Guide") ? text(a) : "");
    }
    r.landed = a.game().countScore() == 1 && !a.game().youLose();
    return r;
  };
  const Run watched = run(-1);
  const auto shows = std::find_if(watched.said.begin(), watched.said.end(), [](auto& s) { return !s.empty(); });
  ASSERT_NE(shows, watched.said.end()) << "the guide shows";
  EXPECT_EQ(*shows, "Watch the block coming!");
  const int from = static_cast<int>(std::find(shows, watched.said.end(), "Tap!") - watched.said.begin());
  ASSERT_LT(from, static_cast<int>(watched.said.size())) << "and then says to tap";
  int to = from;
  while (to + 1 < static_cast<int>(watched.said.size()) && watched.said[to + 1] == "Tap!") ++to;
  EXPECT_NE(std::find(watched.said.begin() + to + 1, watched.said.end(), "Watch the block coming!"),
            watched.said.end())
      << "until a tap no longer lands";
  // A child who taps at any moment of "Tap!" lands; "Tap!" comes within a
  // frame of the first tap that lands (a frame is a 240th of a second of game
  // time in the slow motion).
  for (int f = from; f <= to; f += std::max(1, (to - from) / 8)) EXPECT_TRUE(run(f).landed) << "a tap at " << f;
  EXPECT_TRUE(run(to).landed);
  EXPECT_FALSE(run(from - 2).landed);
  std::printf("the guide shows at frame %d, says \"Tap!\" from %d to %d (%.2f s of game time)\n",
              static_cast<int>(shows - watched.said.begin()), from, to, (to - from + 1) / 240.0);
}

TEST(MiniGameGuide, LeavingDuringTheSlowMotionGivesTheNextSceneFullSpeed) {
  Arcade a;
  a.play();
  a.frames(140);
  ASSERT_EQ(a.world->time().timeScale, 0.25f);
  a.world->loadScene("MainRoom");
  a.frames(2);
  ASSERT_EQ(a.world->activeSceneName(), "MainRoom");
  EXPECT_EQ(a.world->time().timeScale, 1);
}

TEST(MiniGameGuide, AGameOverDismissesItForGood) {
  Arcade a;
  a.play();
  a.frames(140);
  a.game().Fail();
  EXPECT_EQ(a.read(Guide), "Done");
  EXPECT_FALSE(a.shown("Guide"));
  EXPECT_EQ(a.world->time().timeScale, 1);
}

// ----------------------------------------------------------------- retry

TEST(MiniGameRetry, TryAgainReloadsStraightIntoAGameAndResetsTheKey) {
  Arcade a(guideDone);
  a.play();
  a.game().Fail();
  a.frames(61);
  const std::size_t asked = a.ads->asked.size();
  a.click("Play_Button[1]");
  EXPECT_EQ(a.ads->asked.size(), asked + 1);
  a.frames(2);
  ASSERT_EQ(a.world->activeSceneName(), "MiniGame");
  EXPECT_EQ(a.read(TryAgain), "False");
  EXPECT_TRUE(a.shown("Score"));
  EXPECT_FALSE(a.shown("Play_Button[0]"));
  EXPECT_FALSE(a.body().isKinematic());
  // The gym's set-up runs first: the game's StopIt stands.
  EXPECT_FALSE(voice::VoiceRecognitionRepeating::Instance->CanRecord);
  // The next ordinary visit starts idle.
  a.world->loadScene("MiniGame");
  a.frames(2);
  EXPECT_TRUE(a.shown("Play_Button[0]"));
  EXPECT_TRUE(voice::VoiceRecognitionRepeating::Instance->CanRecord);
}

TEST(MiniGameRetry, TheDoctorButtonLoadsTheDoctorsOffice) {
  Arcade a(guideDone);
  a.click("Doctor_Button[0]");  // locked: nothing
  a.frames(2);
  EXPECT_EQ(a.world->activeSceneName(), "MiniGame");
  a.game().Doctor();
  a.frames(1);
  EXPECT_EQ(a.world->activeSceneName(), "Doctor");
}

// A dance the game cut short still ends on its own schedule; it must not
// bring the dance button back or turn listening on in the middle of a game.
TEST(MiniGameDance, TheEndOfADanceCutShortByAGameLeavesTheGameAlone) {
  Arcade a(guideDone);
  a.click("Dance_Button");
  a.frames(30);
  a.play();
  ASSERT_FALSE(a.shown("Dance_Button"));
  ASSERT_FALSE(voice::VoiceRecognitionRepeating::Instance->CanRecord);
  const int since = a.frame();
  a.frames(60 * 15);  // past the dance's own end
  EXPECT_FALSE(a.shown("Dance_Button"));
  EXPECT_FALSE(voice::VoiceRecognitionRepeating::Instance->CanRecord);
  for (const auto& [frame, trigger] : a.triggers(since)) EXPECT_NE(trigger, "Idle");
}

// ------------------------------------------------------- playing for real

TEST(MiniGamePlay, AGoodPlayerStacksTwentyBlocks) {
  Arcade a(guideDone);
  a.play();
  a.playUntil(20);
  EXPECT_EQ(a.game().countScore(), 20);
  EXPECT_FALSE(a.game().youLose());
  EXPECT_EQ(a.object("Score").getComponent<engine::Text>()->text(), "20");
  // Each landing scores once and freezes the block on the default layer.
  int judged = 0;
  for (auto* b : a.blocks())
    if (b->stopped()) {
      ++judged;
      EXPECT_EQ(b->object().layer(), 0);
      EXPECT_EQ(b->object().tag(), "Untagged");
      EXPECT_EQ(b->object().getComponent<engine::RigidBody>(), nullptr);
    }
  EXPECT_EQ(judged, 20);
}

TEST(MiniGamePlay, AJumpClearsABlockAndLandsWithinASecond) {
  Arcade a(guideDone);
  a.play();
  a.frames(10);
  const float ground = a.petY();
  a.tap();
  float top = ground;
  int frames = 0;
  do {
    a.frames(1);
    ++frames;
    top = std::max(top, a.petY());
  } while (a.petY() > ground + 0.01f && frames < 120);
  EXPECT_GT(top - ground, 0.95f + 1);
  EXPECT_LT(frames, 60);
  // A jump from the ground does not move the camera back.
  EXPECT_LE(ground, 0);
  EXPECT_EQ(a.game().countDrag(), 0);
}

TEST(MiniGamePlay, ABlockThatHitsThePetFromTheSideEndsTheGameAndPushesItAlong) {
  Arcade a(guideDone);
  a.play();
  for (int i = 0; i < 60 * 9 && !a.game().youLose(); ++i) a.frames(1);
  ASSERT_TRUE(a.game().youLose());
  // The first block, the lowest, hit the pet; the next ones were on their way.
  ASSERT_GE(a.blocks().size(), 2u);
  const minigame::Bloc& block = *a.blocks().front();
  EXPECT_TRUE(block.stopped());
  EXPECT_NE(block.object().position().x, 0);  // stopped where it hit
  const float push = a.body().velocity().x;
  EXPECT_EQ(push > 0, block.direct() == "Right");
  EXPECT_GT(std::abs(push), 5);
  EXPECT_TRUE(a.pet().object().getComponent<engine::Collider>()->isTrigger());
  EXPECT_EQ(a.read(Doctor), 1);
  EXPECT_EQ(a.game().countScore(), 0);
}

TEST(MiniGamePlay, PerfectLandingsFlashTheRun) {
  Arcade a(guideDone);
  a.play();
  a.playUntil(3);  // each landing after the block has come to rest: perfect
  ASSERT_EQ(a.game().countScore(), 3);
  EXPECT_EQ(a.game().listBloc().size(), 3u);
  // The latest landing has just flashed the whole run white.
  for (const auto& b : a.game().listBloc())
    EXPECT_EQ(b->object().getComponent<engine::MeshRenderer>()->materialColor(), (engine::Color{1, 1, 1, 1}));
  a.frames(31);
  for (const auto& b : a.game().listBloc())
    EXPECT_NE(b->object().getComponent<engine::MeshRenderer>()->materialColor(), (engine::Color{1, 1, 1, 1}));
}

// ------------------------------------------------- blocks and the verdict

struct Judged : Arcade {
  Judged() : Arcade(guideDone) { play(); }
  minigame::Bloc& block(engine::Vec3 at) {
    auto& o = world->instantiate(game().Prefab_Bloc, at);
    auto& b = *o.getComponent<minigame::Bloc>();
    b.SetDistination("Left", 0, {0.2f, 0.4f, 0.8f, 1}, {1.5f, 1.5f, 1.5f});
    return b;
  }
  int effects() const {
    int n = 0;
    for (const auto& o : world->objects()) n += o->name() == "FX_Bloc" && !o->destroyed();
    return n;
  }
};

TEST(MiniGameBloc, AWinAtTheCentreIsPerfectAndFlashesTheWholeRun) {
  Judged j;
  auto& first = j.block({0.01f, 0.475f, 0});
  first.ManageDetecter("Win", j.pet());
  auto& second = j.block({0, 1.425f, 0});
  second.ManageDetecter("Win", j.pet());
  EXPECT_EQ(j.game().countScore(), 2);
  EXPECT_EQ(j.game().listBloc().size(), 2u);
  EXPECT_EQ(j.effects(), 2);
  for (auto* b : {&first, &second})
    EXPECT_EQ(b->object().getComponent<engine::MeshRenderer>()->materialColor(), (engine::Color{1, 1, 1, 1}));
  j.frames(31);
  EXPECT_EQ(second.object().getComponent<engine::MeshRenderer>()->materialColor(),
            (engine::Color{0.2f, 0.4f, 0.8f, 1}));
  // The effect is wider than the block, a little taller.
  for (const auto& o : j.world->objects())
    if (o->name() == "FX_Bloc") {
      EXPECT_FLOAT_EQ(o->localScale().x, 1.5f * 1.375f);
      EXPECT_FLOAT_EQ(o->localScale().y, 1.05f);
    }
}

TEST(MiniGameBloc, AnOffCentreWinScoresButEndsTheRun) {
  Judged j;
  j.block({0, 0.475f, 0}).ManageDetecter("Win", j.pet());
  auto& off = j.block({0.03f, 1.425f, 0});
  off.ManageDetecter("Win", j.pet());
  EXPECT_EQ(j.game().countScore(), 2);
  EXPECT_TRUE(j.game().listBloc().empty());
  EXPECT_EQ(j.effects(), 1);
  j.block({0, 2.375f, 0}).ManageDetecter("Win", j.pet());
  EXPECT_EQ(j.game().listBloc().size(), 1u);
}

TEST(MiniGameBloc, ALandingOnASlidingBlockStopsItThereAndEndsTheRun) {
  Judged j;
  j.game().cancelInvoke("SpawnBloc");
  // A perfect run of one, judged away from the pet.
  j.block({0, 0.475f, 6}).ManageDetecter("Win", j.pet());
  ASSERT_EQ(j.game().listBloc().size(), 1u);
  // A slow block: the pet comes down on it before it reaches the centre.
  auto& sliding = j.block({-15, 0.475f, 0});
  sliding.Speed = 3;
  while (Arcade::secondsToCentre(sliding) > 0.62f) j.frames(1);
  j.tap();
  for (int i = 0; i < 60 && !sliding.stopped(); ++i) j.frames(1);
  ASSERT_TRUE(sliding.stopped());
  EXPECT_FALSE(j.game().youLose());
  EXPECT_EQ(j.game().countScore(), 2);
  const float x = sliding.object().position().x;
  EXPECT_LT(x, -0.02f);
  EXPECT_TRUE(j.game().listBloc().empty());
  j.frames(30);
  EXPECT_EQ(sliding.object().position().x, x);
  EXPECT_GT(j.petY(), 0.9f);  // it stands on the block
}

TEST(MiniGameBloc, ABlockSlidesFasterAndFasterAndRestsAtTheCentre) {
  Judged j;
  // Behind the pet, clear of it.
  auto& b = j.block({-15, 0.475f, 4});
  j.frames(60);
  EXPECT_NEAR(b.Speed, 2, 0.02f);
  EXPECT_NEAR(b.object().position().x, -15 + 1.5f, 0.2f);
  j.frames(240);
  EXPECT_EQ(b.object().position(), (engine::Vec3{0, 0.475f, 4}));
  EXPECT_FALSE(b.stopped());
}

// The pet's landing test against blocks it did not land on.
struct Verdicts : engine::Behaviour, core::StackBlock {
  std::vector<std::string> heard;
  void ManageDetecter(const std::string& Value, engine::Behaviour&) override { heard.push_back(Value); }
};

TEST(MiniGameLanding, TwoProbesThatMissGiveOneLose) {
  Judged j;
  auto& target = j.world->createObject("Target");
  target.setTag("Bloc");
  auto& verdicts = target.addComponent<Verdicts>();
  pet::Character& pet = j.pet();
  auto keep = pet.PointDetector;
  pet.PointDetector = {keep[0], keep[1]};
  pet.DetectBloc(target);
  EXPECT_EQ(verdicts.heard, (std::vector<std::string>{"Lose"}));
  EXPECT_EQ(target.tag(), "Untagged");
  // Without probe points nothing is judged, and the tag still goes.
  target.setTag("Bloc");
  pet.PointDetector.clear();
  pet.DetectBloc(target);
  EXPECT_EQ(verdicts.heard.size(), 1u);
  EXPECT_EQ(target.tag(), "Untagged");
}

TEST(MiniGameLanding, AnotherBlockUnderTheFeetGivesLose) {
  Judged j;
  // The pet stands on a block no one has judged; it touched a lower one.
  j.body().setKinematic(true);
  j.pet().object().setPosition({0, 0.95f, 0});
  auto& under = j.block({0, 0.475f, 0});
  auto& target = j.world->createObject("Lower");
  target.setTag("Bloc");
  auto& verdicts = target.addComponent<Verdicts>();
  j.pet().DetectBloc(target);
  EXPECT_EQ(verdicts.heard, (std::vector<std::string>{"Lose"}));
  // The block under the feet is judged "Win" when it is the one touched.
  under.object().setTag("Bloc");
  j.pet().DetectBloc(under.object());
  EXPECT_TRUE(under.stopped());
  EXPECT_EQ(j.game().countScore(), 1);
}

TEST(MiniGameLanding, DeathWithAnyOtherTextStillEndsTheGame) {
  Judged j;
  auto& camera = *j.world->findBehaviour<pet::MainCamera>();
  j.frames(2);
  j.pet().Death("Up");
  j.frames(1);
  EXPECT_NEAR(j.body().velocity().x, 0, 1e-4f);
  EXPECT_GT(j.body().velocity().y, 5);
  EXPECT_TRUE(j.game().youLose());
  EXPECT_EQ(j.read(Doctor), 1);
  // The camera stays where it was.
  const engine::Vec3 at = camera.object().position();
  j.frames(30);
  EXPECT_EQ(camera.object().position(), at);
}

TEST(MiniGameColors, AnEmptyPaletteKeepsTheBlocksWhite) {
  Arcade a(guideDone);
  a.game().Colors.clear();
  a.play();
  a.frames(100);
  ASSERT_FALSE(a.blocks().empty());
  EXPECT_EQ(a.blocks().front()->object().getComponent<engine::MeshRenderer>()->materialColor(),
            (engine::Color{1, 1, 1, 1}));
}

}  // namespace
