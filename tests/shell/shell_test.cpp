// The game shell in the game's own scenes: the title screen, the room buttons
// and their walk-outs, the dance, and the pet's animation rule.
#include "shell/shell.h"

#include <cmath>
#include <functional>

#include "engine/interface/ui.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "scenes/pet_template.h"
#include "scenes/scenes.h"
#include "support/game_world.h"
#include "voice/voice.h"

namespace {

using game_test::GameWorld;

// A world with every scene registered, an ad probe in place and one scene loaded, so a test starts
// inside a room. The members below look the shell's objects up again on each call, because a scene
// load replaces them; a reference kept by a test must not be used once the next scene is in.
struct Game : GameWorld {
  // Not owned: the world holds the probe, and the probe is marked to survive scene loads, so the
  // pointer and its list of frames stay good across a room change.
  game_test::AdsProbe* ads = nullptr;

  // The probe goes in before the scene loads, so it is already there when the scene's own objects
  // are created.
  explicit Game(const std::string& scene) {
    scenes::registerAll(*world);
    ads = &game_test::addAdsProbe(*world);
    world->loadScene(scene);
  }
  shell::MainGame& game() const { return *shell::MainGame::Instance; }
  pet::Character& pet() const { return *world->findBehaviour<pet::Character>(); }
  voice::VoiceRecognitionRepeating& voice() const { return *voice::VoiceRecognitionRepeating::Instance; }
  // object() also finds inactive objects and throws on an unknown name, so a button can be clicked
  // here even while it is hidden.
  engine::Button& button(const std::string& name) const { return *object(name).getComponent<engine::Button>(); }
  // The object's own switch, without regard to whether a parent is inactive.
  bool shown(const std::string& name) const { return object(name).activeSelf(); }
  // Frames until a scene has been loaded after this one, at most `limit`;
  // the frame it loaded in, or -1.
  int runUntilNextScene(int limit = 600) {
    // Goes by the frame of the last load and not by the scene's name, so reloading the room one is
    // already in counts too. The comparison is strict: a load that happened in the current frame
    // is not a new one.
    const int since = frame();
    for (int i = 0; i < limit && world->frameSceneLoaded() <= since; ++i) frames(1);
    return world->frameSceneLoaded() > since ? frame() : -1;
  }
};

// ------------------------------------------------------------------ title

class ShellTitle : public ::testing::TestWithParam<bool> {};

// The same click and the same outcome for both parameter values. The permission is set before the
// title loads, so whatever the title does at its start already sees it.
TEST_P(ShellTitle, PlayLoadsTheFirstRoomWithOrWithoutTheMicrophonePermission) {
  GameWorld w;
  scenes::registerAll(*w.world);
  engine::Platform::in(*w.world).setMicrophoneAvailable(GetParam());
  w.world->loadScene(0);
  ASSERT_EQ(w.world->activeSceneName(), scenes::kTitle);
  w.frames(3);
  w.object("Title_Play").getComponent<engine::Button>()->click();
  w.frames(1);
  EXPECT_EQ(w.world->activeSceneName(), "MainRoom");
  EXPECT_EQ(w.world->activeSceneIndex(), 1);
  // No button may be switched on or off on the way, with the permission or without it.
  EXPECT_TRUE(w.events("interactable").empty());
}

INSTANTIATE_TEST_SUITE_P(Permission, ShellTitle, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Granted" : "Missing"; });

// ------------------------------------------------------------------ rooms

const char* const kRooms[] = {"MainRoom", "BathRoom", "BedRoom", "Kitchen", "MiniGame", "Doctor"};

class ShellEveryRoom : public ::testing::TestWithParam<const char*> {};

// Runs once for each room name. The last step reloads the main room when the test began there,
// which only the load frame can show.
TEST_P(ShellEveryRoom, SpawnsThePetAtItsPointAndLeadsBackToTheMainRoom) {
  const std::string room = GetParam();
  Game g(room);
  g.frames(2);
  auto& spawn = g.object("CactusPoint");
  auto& pet = g.pet().object();
  EXPECT_EQ(pet.name(), "Cactus");
  EXPECT_EQ(pet.position(), spawn.position());
  EXPECT_EQ(pet.localScale(), spawn.localScale());
  EXPECT_NEAR(pet.eulerAngles().y, 180, 1e-3);
  EXPECT_NE(pet::AnimationHandler::_instance, nullptr);
  // Compares identity, not settings: the handler must hold the very AudioSource on its own object.
  EXPECT_EQ(pet::AnimationHandler::_instance->audioPlayingSource.get(),
            pet::AnimationHandler::_instance->object().getComponent<engine::AudioSource>())
      << "the loop plays back on the source it tests";
  EXPECT_TRUE(g.voice().object().getComponent<engine::AudioSource>()->mute()) << "the capture source is never heard";
  EXPECT_EQ(engine::Platform::in(*g.world).sleepTimeout(), engine::kSleepNever);
  EXPECT_FALSE(g.shown("Panel_LoadingScreen"));
  // The main room and the gym beside the stack-jump game dance and listen.
  const bool listens = room == "MainRoom" || room == "MiniGame";
  // One flag for both checks: the dance button and the recording loop are on in the same two rooms
  // and off in the other four.
  EXPECT_EQ(g.shown("Dance_Button"), listens);
  EXPECT_EQ(g.voice().CanRecord, listens);
  // The bathroom's first visit shows the body's soap bubbles at once.
  for (const char* prop : {"MouthKitchen", "SoapBubbles[0]", "SoapBubblesHair[0]", "WaterDrop[0]", "ToothPast[0]"})
    EXPECT_EQ(g.object(prop).activeSelf(), room == "BathRoom" && std::string(prop) == "SoapBubbles[0]") << prop;

  g.button("Room_MainRoom").click();
  // 120 frames leave no room for the 135-frame walk to the bedroom, so the way back has to be a
  // change without it.
  EXPECT_GT(g.runUntilNextScene(120), 0);
  EXPECT_EQ(g.world->activeSceneName(), "MainRoom");
}

INSTANTIATE_TEST_SUITE_P(Scenes, ShellEveryRoom, ::testing::ValuesIn(kRooms),
                         [](const auto& info) { return std::string(info.param); });

// Starts from the hardest case, a press in the middle of a dance: the dance has to stop, the pet
// has to leave the vase, and the panel, the ad and the load have to follow in that order. Every
// frame is counted from the press.
TEST(ShellRoomButtons, KitchenFromTheMainRoomWalksOutOfTheVaseThenLoadsBehindThePanel) {
  Game g("MainRoom");
  g.frames(3);
  g.game().Dance();
  g.frames(3);
  // A plain reference into the main room, as is the bar below, so the loop reads both only while
  // that room is still the active scene.
  auto& vase = *g.pet().Vase;
  const engine::Vec3 vaseAt = vase.position();
  auto& bar = *g.object("Loading").getComponent<engine::Image>();

  g.button("Room_Kitchen").click();
  const int pressed = g.frame();
  for (const auto& b : g.game().UISettings.AllButtons)
    EXPECT_FALSE(b->getComponent<engine::Button>()->interactable()) << b->name();
  g.button("Room_BedRoom").click();  // a second press during the change does nothing
  g.button("Dance_Button").click();
  EXPECT_FALSE(g.voice().CanRecord);
  EXPECT_EQ(g.events("audio", {{"object", "MainGame"}, {"op", "stop"}}).size(), 1u) << "the dance stops";
  // Stopping the dance does not cancel the call that was scheduled when it began; it is still
  // pending during the walk-out.
  EXPECT_TRUE(g.game().isInvoking("AfterDance"));

  int panelAt = -1;
  float lastFill = 0;
  // The limit of 400 frames ends the loop if the change never happens; the checks after it then
  // fail instead of the test hanging.
  while (g.world->activeSceneName() == "MainRoom" && g.frame() < pressed + 400) {
    g.frames(1);
    // The scene is asked again after the step, since that very frame may have loaded the kitchen,
    // whose own panel must not be taken for this one.
    if (panelAt < 0 && g.world->activeSceneName() == "MainRoom" && g.shown("Panel_LoadingScreen")) panelAt = g.frame();
    if (g.world->activeSceneName() == "MainRoom") {
      lastFill = bar.fillAmount();
      EXPECT_EQ(vase.position(), vaseAt) << "the vase stays where it stood, frame " << g.frame();
    }
  }
  // 0.25 s wait, 0.5 s turn, 1 s jump, 1 s walk: 165 frames; then 0.25 s more to the load.
  using T = std::pair<int, std::string>;
  // At 60 frames a second the wait and the turn take 0.75 s, so the jump comes at 45; the jump's
  // second brings the walk at 105, and the walk's second the panel at 165.
  const auto t = g.triggers(pressed);
  EXPECT_EQ(t, (std::vector<T>{{pressed, "Idle"}, {pressed + 45, "Jump Vase"}, {pressed + 105, "Walk"}}));
  EXPECT_EQ(panelAt, pressed + 165);
  // The dance began three frames before the press, hence the first entry. The second shows that
  // the ad is asked for with the panel and not with the press.
  EXPECT_EQ(g.ads->asked, (std::vector<int>{pressed - 3, pressed + 165})) << "the dance's, then the scene change's";
  EXPECT_EQ(g.world->activeSceneName(), "Kitchen");
  // The last fill seen before the room went away: the bar has to have passed its middle in the
  // short time the panel is up.
  EXPECT_GT(lastFill, 0.5f);
  EXPECT_GT(g.frame(), pressed + 180);
}

// One way of leaving a room: where it starts, what is pressed, where it must end, and what the pet
// does in between.
struct Change {
  const char* from;
  std::function<void(shell::MainGame&)> press;
  const char* to;
  // Frames from the press to the loading panel: 0 without a walk-out.
  int walkFrames;
  // Whether the vase loses its parent at some point before the new scene loads, which is how the
  // test sees the pet leave it behind.
  bool jumpsFromVase;
};

// Found by GoogleTest through the type's namespace; without it a failing case would be printed as
// raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class ShellSceneChange : public ::testing::TestWithParam<Change> {};

// Checks a change twice: right after the press, where only a change without a walk-out shows its
// panel and asks for an ad, and frame by frame until the load. Either way exactly one ad is asked
// for in all.
TEST_P(ShellSceneChange, WalksOutOnlyFromTheMainRoomAndTheBathroom) {
  const Change& c = GetParam();
  const bool walks = c.walkFrames > 0;
  Game g(c.from);
  g.frames(3);
  engine::Ref<engine::SceneObject> vase = g.pet().Vase;
  c.press(g.game());
  const int pressed = g.frame();
  // Without a walk-out the panel and the interstitial come with the press.
  EXPECT_EQ(g.shown("Panel_LoadingScreen"), !walks);
  EXPECT_EQ(g.ads->asked.size(), walks ? 0u : 1u);
  int panelAt = -1;
  bool vaseLeft = false;
  // Waits for a load later than the press, so the main room's change to itself ends the loop as
  // well.
  while (g.world->frameSceneLoaded() <= pressed && g.frame() < pressed + 400) {
    // Read before the step, while the old scene and its vase are still there.
    vaseLeft = vaseLeft || vase->parent() == nullptr;
    g.frames(1);
    // Leaves before looking at the panel, which by now would be the new scene's.
    if (g.world->frameSceneLoaded() > pressed) break;
    if (panelAt < 0 && g.shown("Panel_LoadingScreen")) panelAt = g.frame();
  }
  EXPECT_EQ(g.world->activeSceneName(), c.to);
  EXPECT_EQ(g.ads->asked.size(), 1u);
  if (walks) {
    EXPECT_EQ(panelAt, pressed + c.walkFrames);
  }
  EXPECT_EQ(vaseLeft, c.jumpsFromVase);
}

// Turns a button handler into the same callable type as the lambdas that call LoadScene directly.
// The member pointer is captured by value, so the callable outlives this call.
std::function<void(shell::MainGame&)> press(void (shell::MainGame::*op)()) {
  return [op](shell::MainGame& g) { (g.*op)(); };
}

// The frame counts are the seconds times 60: 2.75 s gives 165 and 2.25 s gives 135. A zero stands
// for a change whose panel comes with the press.
INSTANTIATE_TEST_SUITE_P(
    Rooms, ShellSceneChange,
    // Out of the vase: 0.25 s wait, 0.5 s turn, 1 s jump, 1 s walk. The
    // bathroom's walk-out: 0.25 s wait, then a 2 s walk.
    ::testing::Values(Change{"MainRoom", press(&shell::MainGame::OnClick_BathRoom), "BathRoom", 165, true},
                      Change{"MainRoom", press(&shell::MainGame::OnClick_BedRoom), "BedRoom", 165, true},
                      Change{"MainRoom", press(&shell::MainGame::OnClick_MiniGame), "MiniGame", 165, true},
                      Change{"MainRoom", press(&shell::MainGame::OnClick_Doctor), "Doctor", 0, false},
                      Change{"MainRoom", press(&shell::MainGame::OnClick_MainRoom), "MainRoom", 0, false},
                      Change{"Kitchen", press(&shell::MainGame::OnClick_BathRoom), "BathRoom", 0, false},
                      Change{"BathRoom", press(&shell::MainGame::OnClick_Kitchen), "Kitchen", 0, false},
                      // The finished bathroom walks the pet to the bedroom, without its vase.
                      Change{"BathRoom", [](shell::MainGame& g) { g.LoadScene("BedRoom", true); }, "BedRoom", 135,
                             false},
                      Change{"Doctor", [](shell::MainGame& g) { g.LoadScene("MiniGame", false); }, "MiniGame", 0,
                             false}),
    [](const auto& info) { return std::string(info.param.from) + "To" + info.param.to + std::to_string(info.index); });

class ShellMissingScene : public ::testing::TestWithParam<bool> {};

// A failed load has to undo what the press did: the panel goes, the buttons answer again, and the
// message is logged once.
TEST_P(ShellMissingScene, ALoadOfAMissingSceneLeavesTheRoomPlayable) {
  const bool walkOut = GetParam();
  Game g("MainRoom");
  g.frames(3);
  g.game().LoadScene("Attic", walkOut);
  // The walk-out needs 165 frames and the load another 15, so 200 is past the failure; without a
  // walk-out 30 is enough for the 15.
  g.frames(walkOut ? 200 : 30);
  EXPECT_EQ(g.logCount("no scene \"Attic\" to load"), 1);
  EXPECT_EQ(g.world->activeSceneName(), "MainRoom");
  EXPECT_FALSE(g.shown("Panel_LoadingScreen"));
  for (const auto& b : g.game().UISettings.AllButtons)
    EXPECT_TRUE(b->getComponent<engine::Button>()->interactable()) << b->name();

  // A real change afterwards shows that the failed one left no change marked as under way.
  g.button("Room_Kitchen").click();
  EXPECT_GT(g.runUntilNextScene(), 0);
  EXPECT_EQ(g.world->activeSceneName(), "Kitchen");
}

INSTANTIATE_TEST_SUITE_P(Loads, ShellMissingScene, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AfterTheWalkOut" : "AtOnce"; });

// ------------------------------------------------------------------ dance

TEST(ShellDance, PlaysTheClipAndListensAgainAfterItsLengthAndASecond) {
  Game g("MainRoom");
  g.frames(3);
  ASSERT_TRUE(g.voice().CanRecord);
  g.button("Dance_Button").click();
  const int danced = g.frame();
  const auto plays = g.events("audio", {{"object", "MainGame"}, {"op", "play_once"}});
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["clip"], "Clip_Dance");
  EXPECT_FALSE(g.shown("Dance_Button"));
  EXPECT_FALSE(g.voice().CanRecord);
  EXPECT_EQ(g.triggers(danced).back().second, "Dance");

  // The first whole frame at or after the clip's length plus one second. The small subtraction
  // keeps rounding from adding a frame: a 10 s clip gives 660, and 660.00001 must not become 661.
  const int end = danced + static_cast<int>(std::ceil((g.game().Clip_Dance->length() + 1) * 60 - 1e-3));
  // Stops one frame short, so that the next single step shows the switch happening in exactly that
  // frame.
  g.frames(end - 1 - g.frame());
  EXPECT_FALSE(g.shown("Dance_Button"));
  const auto micStarts = g.events("mic", {{"op", "start"}}).size();
  g.frames(1);
  EXPECT_TRUE(g.shown("Dance_Button"));
  EXPECT_TRUE(g.voice().CanRecord);
  EXPECT_EQ(g.events("mic", {{"op", "start"}}).size(), micStarts + 1);
  EXPECT_EQ(g.triggers(danced).back(), std::make_pair(end, std::string("Idle")));
}

// Stopping brings the button and the idle pose back at once, but recording waits for the call
// scheduled when the dance began.
TEST(ShellDance, StopDanceLeavesTheLoopOffUntilThePendingAfterDance) {
  Game g("MainRoom");
  g.frames(3);
  g.game().Dance();
  g.frames(30);
  g.game().StopDance();
  EXPECT_EQ(g.events("audio", {{"object", "MainGame"}, {"op", "stop"}}).size(), 1u);
  EXPECT_TRUE(g.shown("Dance_Button"));
  EXPECT_EQ(g.pet().CurrentAnimation, "Idle");
  EXPECT_TRUE(g.game().isInvoking("AfterDance"));
  g.frames(60);
  EXPECT_FALSE(g.voice().CanRecord);
  // With the 90 frames already run this makes the clip's length plus 1.5 s, half a second beyond
  // the pending call; the cast drops less than one frame of that.
  g.frames(static_cast<int>(g.game().Clip_Dance->length() * 60));
  EXPECT_TRUE(g.voice().CanRecord) << "the earlier AfterDance turns the loop back on";
}

// ------------------------------------------------------------------ the pet

struct Asked {
  // Asked for in this order on a fresh pet, with no frame run in between.
  std::vector<std::string> names;
  // How many of the requests must reach the animator.
  int triggers;
  const char* current;
};

// Prints the requested names, so a failing case can be told by its input.
void PrintTo(const Asked& a, std::ostream* os) {
  for (const auto& n : a.names) *os << '"' << n << "\" ";
}

class ShellPlayAnimation : public ::testing::TestWithParam<Asked> {};

// A request is dropped only when it equals the current animation and is not one of the repeating
// names. So Idle, Walk, Idle sets three triggers, and "idle" before "Idle" sets two, because the
// comparison minds case.
TEST_P(ShellPlayAnimation, RepeatsOnlyJumpJumpTrampolineAndEat) {
  GameWorld w;
  auto& pet = *w.world->instantiate(scenes::cactusTemplate(), {}).getComponent<pet::Character>();
  for (const auto& name : GetParam().names) pet.PlayAnimation(name);
  EXPECT_EQ(w.triggers().size(), static_cast<std::size_t>(GetParam().triggers));
  EXPECT_EQ(pet.CurrentAnimation, GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Names, ShellPlayAnimation,
                         ::testing::Values(Asked{{"Idle", "Idle"}, 1, "Idle"}, Asked{{"Eat", "Eat"}, 2, "Eat"},
                                           Asked{{"Jump", "Jump"}, 2, "Jump"},
                                           Asked{{"Jump Trampoline", "Jump Trampoline"}, 2, "Jump Trampoline"},
                                           Asked{{"Idle", "Walk", "Idle"}, 3, "Idle"},
                                           Asked{{"idle", "Idle"}, 2, "Idle"}));

// Triggers each of the 17 states in turn on one pet, notes the pose and compares it with all the
// earlier ones, which covers every pair, 136 in all.
TEST(ShellPetTemplate, HasAPlainlyDifferentStateForEveryName) {
  GameWorld w;
  auto& pet = w.world->instantiate(scenes::cactusTemplate(), {});
  auto& am = *pet.getComponent<engine::Animator>();
  const char* names[] = {"Idle",
                         "Idle Minigame",
                         "Idle Bathroom",
                         "Idle Bedroom",
                         "Idle Kitchen",
                         "Listen",
                         "Dance",
                         "Jump Vase",
                         "Walk",
                         "Run",
                         "Teeth",
                         "Loo",
                         "Shower",
                         "Eat",
                         "Jump",
                         "Jump Trampoline",
                         scenes::kTalkState};
  // The voice loop's talk animation has to be the name tested below, or the pet's answer would
  // play some other state.
  EXPECT_EQ(pet.getComponent<voice::VoiceRecognitionRepeating>()->talkAnim, scenes::kTalkState);
  // Each state, half a second in, poses the parts differently from every other.
  std::vector<std::vector<float>> poses;
  for (const char* name : names) {
    ASSERT_TRUE(am.hasTrigger(name)) << name;
    am.setTrigger(name);
    w.frames(12);
    std::vector<float> pose;
    for (const char* partName : {"Plant", "Mouth", "Eye_L", "Arm_L", "Body"}) {
      auto& p = *pet.findDescendant(partName);
      auto e = p.localEulerAngles();
      auto s = p.localScale();
      auto q = p.localPosition();
      // Seven numbers a part, and the blue of its material if it has a mesh. The order and the
      // length must be the same for every state, since poses are compared index by index.
      pose.insert(pose.end(), {e.x, e.y, e.z, s.x, s.y, s.z, q.y});
      if (auto* m = p.getComponent<engine::MeshRenderer>()) pose.push_back(m->materialColor().b);
    }
    for (std::size_t i = 0; i < poses.size(); ++i) {
      float d = 0;
      // The largest single difference decides, so one part that clearly differs is enough to tell
      // two states apart.
      for (std::size_t k = 0; k < pose.size(); ++k) d = std::max(d, std::fabs(pose[k] - poses[i][k]));
      EXPECT_GT(d, 0.01f) << name << " looks like " << names[i];
    }
    poses.push_back(pose);
  }
  // The talk state moves the mouth.
  am.setTrigger(scenes::kTalkState);
  // Start values at the far ends, so the first sample replaces both. A mouth standing still at 0.5
  // would leave both at 0.5 and the difference at zero.
  float lowest = 1, highest = 0;
  for (int i = 0; i < 30; ++i) {
    w.frames(1);
    const float y = pet.findDescendant("Mouth")->localScale().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
  }
  EXPECT_GT(highest - lowest, 0.1f);
}

}  // namespace

namespace {

// Speed 3 must bring the camera to the target plus its offset, and speed 0 must leave it at the
// origin. The comparison is exact, so a camera that only drew ever closer would fail.
TEST(ShellMainCamera, ReachesAStillTargetExactlyAndStandsWithNoSpeed) {
  for (float speed : {3.0f, 0.0f}) {
    GameWorld w;
    auto& target = w.world->createObject("Target");
    target.setPosition({1, 2, 3});
    auto& cameraObject = w.world->createObject("Camera");
    auto& follow = cameraObject.addComponent<pet::MainCamera>();
    follow.Speed = speed;
    follow.OffSet = {0, 1, -10};
    w.frames(1);
    follow.SetTarget(&target);
    // At speed 3 the 7.7 units take about 2.6 s, or 154 frames, which leaves some 46 in which the
    // camera must stay put.
    w.frames(200);  // 7.7 units away: there in under 3 s
    const engine::Vec3 expected = speed > 0 ? engine::Vec3{1, 3, -7} : engine::Vec3{};
    EXPECT_EQ(cameraObject.position(), expected) << "speed " << speed;
    // Once released the camera ignores the target: in the ten frames after the move, speed 3 would
    // have carried it half a unit.
    follow.Unfollow();
    target.setPosition({5, 5, 5});
    w.frames(10);
    EXPECT_EQ(cameraObject.position(), expected);
  }
}

}  // namespace
