// The bathroom in its own scene, driven by hand: the packs over visits, the
// tools' counts and goals, releases short of a goal, the toilet sequence, the
// bubbles, the paste and the tutorials.
#include <string>
#include <vector>

#include "core/saved_keys.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "rooms/bathroom/bathroom.h"
#include "rooms/common/room_setup.h"
#include "scenes/layers.h"
#include "scenes/ui_kit.h"
#include "support/game_world.h"
#include "support/pointer.h"

namespace {

using bathroom::BathRoom;
using bathroom::BathRoomElement;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace keys = core::keys;

struct Bath : game_test::GameWorld {
  // A visit with "Pack_BathRoom" stored as `stored` before it (absent: < 0).
  explicit Bath(int stored = -1) {
    if (stored >= 0) keys::write(world->settings(), keys::Pack_BathRoom, stored);
    loadScene("BathRoom");
    hand.idle(2);
  }
  BathRoom& room() const { return *world->findBehaviour<BathRoom>(); }
  pet::Character& pet() const { return *rooms::findPet(*world); }
  Vec2 screen(Vec3 at) const {
    const Vec3 p = engine::Camera::main(*world)->worldToScreenPoint(at);
    return {p.x, p.y};
  }
  Vec2 screenOf(const std::string& name) const { return screen(object(name).position()); }
  // Moves over the bubbles `list`[0], [1], ... one a step until `count` are lathered.
  void latherTo(int count, const std::string& list, int size) {
    for (int i = 0; room().CountSoapBubbles < count && i < 400; ++i)
      hand.move(screenOf(scenes::indexed(list, i % size)));
    ASSERT_EQ(room().CountSoapBubbles, count);
  }
  // The release frame's step still measures where the pointer was, so a
  // release at an exact count is made off the pet with the count set by hand.
  void releaseAt(int count) {
    const Vec2 away = screen({0.5f, 3.5f, 0});
    hand.move(away);
    hand.idle();
    room().CountSoapBubbles = count;
    hand.up(away);
  }
  // The middle of the pet's body.
  Vec2 belly() const { return screen(pet().object().position() + Vec3{0, 1.2f, 0}); }
  bool active(const std::string& name) const { return object(name).activeInHierarchy(); }
  // Skips the steps before: the group of the step under test is the one shown.
  void showOnly(const std::string& group) {
    for (const char* g : {"PackOne[0]", "PackOne[1]", "PackOne[2]", "PackOne[3]", "PackOne[4]", "PackTwo[1]",
                          "PackTwo[2]", "PackTwo[5]"})
      object(g).setActive(group == g);
    object("Progress_Bar").setActive(true);  // pack one shows it after the toilet
    hand.idle();
  }
  float fill() const { return room().Progress->fillAmount(); }
  int pack() const { return keys::read(world->settings(), keys::Pack_BathRoom); }

  // One physics step a frame: the press of a frame is handled after that
  // frame's step, and the next frame's step measures where the pointer was.
  test::Finger hand{*world, engine::kFixedStep};
};

// ------------------------------------------------------------------ packs

TEST(BathRoomPacks, AFreshInstallationPlaysPacksOneTwoOneOnThreeVisits) {
  Bath first;
  EXPECT_EQ(first.pack(), 1);
  std::vector<int> packs{first.pack()};
  for (int visit = 0; visit < 2; ++visit) {
    first.world->loadScene("BathRoom");
    first.hand.idle(2);
    packs.push_back(first.pack());
  }
  EXPECT_EQ(packs, (std::vector<int>{1, 2, 1}));
}

TEST(BathRoomPacks, EachPackSetsUpItsOwnFirstStep) {
  {
    Bath one(2);  // the visit after a pack-two one
    EXPECT_EQ(one.pack(), 1);
    EXPECT_TRUE(one.active("SoapBubbles[0]"));
    EXPECT_FALSE(one.active("SoapBubblesHair[0]"));
    EXPECT_TRUE(one.active("Door")) << "the toilet comes first";
    EXPECT_FALSE(one.active("Progress_Bar"));
    EXPECT_FALSE(one.active("Vase"));
  }
  {
    Bath two(1);
    EXPECT_EQ(two.pack(), 2);
    EXPECT_TRUE(two.active("SoapBubblesHair[0]"));
    EXPECT_FALSE(two.active("SoapBubbles[0]"));
    EXPECT_FALSE(two.active("Door"));
    EXPECT_TRUE(two.active("HairBrush"));
    EXPECT_TRUE(two.active("Progress_Bar"));
    EXPECT_EQ(two.room().Icon->sprite(), "hairbrush");
    EXPECT_TRUE(two.object("HairBrush").getComponent<BathRoomElement>()->Outline->enabled());
  }
}

// A value normal play never stores is read as absent: pack one, 1 stored, and
// a room with its bubbles and its toilet.
TEST(BathRoomPacks, AStoredPackOtherThanOneOrTwoPlaysPackOne) {
  for (int stored : {0, 3, 7, -1000}) {
    SCOPED_TRACE(stored);
    game_test::GameWorld w;
    keys::write(w.world->settings(), keys::Pack_BathRoom, stored);
    w.loadScene("BathRoom");
    w.frames(2);
    EXPECT_EQ(keys::read(w.world->settings(), keys::Pack_BathRoom), 1);
    EXPECT_TRUE(w.object("SoapBubbles[0]").activeInHierarchy());
    EXPECT_TRUE(w.object("Door").activeInHierarchy());
  }
}

// ----------------------------------------------------------- counted steps

struct WorkStep {
  const char* tool;
  int stored;  // the pack before the visit
  const char* group;
  bool rub;  // counts only while moving
  const char* next;  // the group shown when done
};

class CountedSteps : public ::testing::TestWithParam<WorkStep> {};

// 1 - 0.01 a hundred times in single precision is still above 0.
TEST_P(CountedSteps, TakeOneHundredAndOneCountedPhysicsSteps) {
  const WorkStep& s = GetParam();
  for (int steps : {100, 101}) {
    SCOPED_TRACE(steps);
    Bath b(s.stored);
    b.showOnly(s.group);
    const Vec2 rest = b.screenOf(s.tool);
    const Vec2 belly = b.belly();
    b.hand.down(rest);
    if (s.rub) {
      // Each move raises the flag and the next step counts it; the release
      // frame's step counts the last.
      for (int i = 0; i < steps; ++i) b.hand.move(belly + Vec2{i % 2 ? 20.0f : -20.0f, 0});
    } else {
      // The first step measures at the tool's rest; then each step over the
      // pet counts, the release frame's too.
      b.hand.move(belly);
      b.hand.idle(steps - 1);
    }
    b.hand.up(belly);
    EXPECT_EQ(b.events("active", {{"object", "Done_Icon"}, {"on", true}}).size(), steps == 101 ? 1u : 0u)
        << "the mark shows once the goal holds";
    EXPECT_EQ(b.active(s.next), steps == 101);
    EXPECT_EQ(b.active(s.group), steps == 100);
    EXPECT_FALSE(b.active("Done_Icon")) << "hidden at every release";
    if (steps == 100) {
      EXPECT_NEAR(b.fill(), 1.0f, 1e-4f);
      EXPECT_EQ(b.object(s.tool).position(), b.object(std::string(s.tool) + "_Point").position());
    } else {
      EXPECT_EQ(b.fill(), 0) << "the next step starts from an empty bar";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    BathRoom, CountedSteps,
    ::testing::Values(WorkStep{"Towel", 2, "PackOne[3]", true, "PackOne[4]"},
                      WorkStep{"HairBrush", 1, "PackTwo[1]", true, "PackTwo[2]"},
                      WorkStep{"HairDrayer", 1, "PackTwo[5]", false, "PackOne[4]"}),
    [](const auto& info) { return std::string(info.param.tool); });

TEST(BathRoomTowel, HoldingStillCountsNothingAndAFlagRaisedOffThePetCountsOnceOnIt) {
  Bath b(2);
  b.showOnly("PackOne[3]");
  b.hand.down(b.screenOf("Towel"));
  b.hand.move(b.belly());
  b.hand.idle(30);
  EXPECT_EQ(b.fill(), 0.01f) << "only the move onto the pet counted";
  // Rubbed beside the pet, then brought onto it without moving far.
  const Vec2 beside = b.belly() + Vec2{400, 0};
  b.hand.move(beside);
  b.hand.move(beside + Vec2{30, 0});
  EXPECT_EQ(b.fill(), 0.01f);
  b.hand.move(b.belly());  // a long move: the flag was up already
  b.hand.idle(20);
  EXPECT_NEAR(b.fill(), 0.02f, 1e-6f);
}

// ------------------------------------------------------------- soap steps

TEST(BathRoomShampoo, TheMarkShowsAtFiveLatheredBubblesAndTheStepEndsAtTen) {
  Bath b(1);
  b.showOnly("PackTwo[2]");
  BathRoom& room = b.room();
  const int hair = static_cast<int>(b.pet().SoapBubblesHair.size());
  ASSERT_GE(hair, 10) << "so that the goal can be reached";
  b.hand.down(b.screenOf("Shampo"));
  b.latherTo(4, "SoapBubblesHair", hair);
  EXPECT_FALSE(b.active("Done_Icon"));
  b.latherTo(5, "SoapBubblesHair", hair);
  EXPECT_TRUE(b.active("Done_Icon"));
  EXPECT_NEAR(b.fill(), 0.5f, 1e-5f) << "0.1 a bubble in pack two";
  b.releaseAt(9);
  EXPECT_TRUE(b.active("PackTwo[2]")) << "short of 10: the step goes on";
  EXPECT_FALSE(b.active("Done_Icon"));
  b.hand.down(b.screenOf("Shampo"));
  b.releaseAt(10);
  EXPECT_FALSE(b.active("PackTwo[2]"));
  EXPECT_TRUE(b.active("Shower"));
  EXPECT_EQ(room.Icon->sprite(), "shower");
}

// The done mark tells the truth: it shows at 55 lathered bubbles, and a
// release from then on ends the step (every body bubble but three).
TEST(BathRoomSponge, TheMarkShowsAtFiftyFiveAndTheStepEndsFromThere) {
  Bath b;
  b.showOnly("PackOne[1]");
  const int all = static_cast<int>(b.pet().SoapBubbles.size());
  EXPECT_EQ(all - 3, 55) << "the step can end where the mark shows";
  b.hand.down(b.screenOf("Sponge"));
  b.latherTo(54, "SoapBubbles", all);
  EXPECT_FALSE(b.active("Done_Icon"));
  b.releaseAt(54);
  EXPECT_TRUE(b.active("PackOne[1]")) << "one bubble short";
  b.hand.down(b.screenOf("Sponge"));
  b.latherTo(55, "SoapBubbles", all);
  EXPECT_TRUE(b.active("Done_Icon"));
  b.releaseAt(55);
  EXPECT_TRUE(b.active("Shower"));
  EXPECT_EQ(b.fill(), 0) << "the shower starts from an empty bar";
}

// Released before the goal the tool goes back and the step stays; only the
// shower blinks again.
TEST(BathRoomRelease, ShortOfTheGoalTheToolGoesBackAndOnlyTheShowerBlinksAgain) {
  struct Case {
    const char* tool;
    int stored;
    const char* group;
  };
  for (const Case& c : {Case{"Sponge", 2, "PackOne[1]"}, Case{"Shower", 2, "PackOne[2]"},
                        Case{"Towel", 2, "PackOne[3]"}, Case{"ToothBrush", 2, "PackOne[4]"},
                        Case{"HairBrush", 1, "PackTwo[1]"}, Case{"Shampo", 1, "PackTwo[2]"},
                        Case{"HairDrayer", 1, "PackTwo[5]"}}) {
    SCOPED_TRACE(c.tool);
    Bath b(c.stored);
    b.showOnly(c.group);
    auto& tool = *b.object(c.tool).getComponent<BathRoomElement>();
    // The shower's step with a lathered bubble left, the others with no work done.
    if (std::string(c.tool) == "Shower") b.room().CountSoapBubbles = 1;
    tool.ManageOutline(true);
    const Vec3 rest = b.object(c.tool).position();
    b.hand.down(b.screenOf(c.tool));
    EXPECT_FALSE(tool.Outline->enabled()) << "picked up";
    b.hand.move(b.screen({0.5f, 2.5f, 0}));  // away from the pet
    EXPECT_NE(b.object(c.tool).position(), rest) << "it follows the pointer";
    b.hand.up(b.screen({0.5f, 2.5f, 0}));
    EXPECT_EQ(b.object(c.tool).position(), rest);
    EXPECT_TRUE(b.active(c.group));
    EXPECT_EQ(tool.Outline->enabled(), std::string(c.tool) == "Shower");
    for (const char* look : {"TowelSprite[0]", "ToothBrushSprite[0]", "ShampoSprite[0]"}) {
      auto* o = b.world->findIncludingInactive(look);
      if (o && o->activeInHierarchy()) {
        EXPECT_TRUE(o->getComponent<engine::SpriteRenderer>()->enabled()) << "the resting look is back";
      }
    }
  }
}

// --------------------------------------------------------------- the toilet

TEST(BathRoomToilet, ADoorLetGoShortOfTheToiletSnapsBackAndNoLongerBobs) {
  Bath b;
  const Vec3 open = b.object("DoorOpen_Point").position();
  auto& door = *b.object("Door").getComponent<BathRoomElement>();
  b.hand.down(b.screenOf("Door"));
  b.hand.move(b.screen(open - Vec3{1.0f, 0, 0}));
  EXPECT_NEAR(b.object("Door").position().x, open.x - 1.0f, 0.2f);
  b.hand.up(b.screen(open - Vec3{1.0f, 0, 0}));
  EXPECT_EQ(b.object("Door").position(), open);
  b.hand.idle(40);
  EXPECT_EQ(b.object("Door").position(), open) << "no bobbing";
  EXPECT_FALSE(door.Outline->enabled());
  // It can still be dragged.
  b.hand.down(b.screenOf("Door"));
  b.hand.move(b.screen(open - Vec3{0.5f, 0, 0}));
  EXPECT_LT(b.object("Door").position().x, open.x - 0.3f);
}

TEST(BathRoomToilet, TheDoorStartsTheToiletOnceAndInputWaitsUntilItIsOver) {
  Bath b;
  BathRoom& room = b.room();
  const Vec3 open = b.object("DoorOpen_Point").position();
  const float threshold = room.MinClampDoor + 3;
  // The press ray hits the door's panel, a child; the door's behaviour is found above it.
  ASSERT_EQ(b.object("Door").getComponent<engine::Collider>(), nullptr);
  ASSERT_NE(b.object("Door_Panel").getComponent<engine::Collider>(), nullptr);
  b.hand.down(b.screenOf("Door"));
  // Across the threshold and on: the door stops where the sequence began.
  b.hand.move(b.screen({threshold - 0.05f, open.y, 0}));
  const float stopped = b.object("Door").position().x;
  EXPECT_LE(stopped - room.MinClampDoor, 3);
  b.hand.move(b.screen({room.MinClampDoor, open.y, 0}));
  EXPECT_EQ(b.object("Door").position().x, stopped) << "no longer dragged";
  b.object("Done_Icon").setActive(true);
  b.hand.up(b.screen({room.MinClampDoor, open.y, 0}));
  EXPECT_FALSE(b.active("Done_Icon")) << "a release in the sequence hides the mark";

  // A press on the pet's sponge-to-be during the sequence does nothing.
  b.hand.idle(300);
  ASSERT_TRUE(b.active("Sponge"));
  b.hand.down(b.screenOf("Sponge"));
  b.hand.move(b.belly());
  EXPECT_EQ(b.object("Sponge").position(), b.object("Sponge_Point").position());
  b.hand.up(b.belly());
  EXPECT_TRUE(keys::read(b.world->settings(), keys::Tutorial_Sponge).empty());

  b.hand.idle(100);
  EXPECT_EQ(b.events("active", {{"object", "Fade"}, {"on", true}}).size(), 2u) << "in once, out once";
  int loo = 0;
  for (const auto& [frame, trigger] : b.triggers()) loo += trigger == "Loo";
  EXPECT_EQ(loo, 1);
  EXPECT_EQ(b.events("audio", {{"clip", "Clip_Loo"}}).size(), 1u);
  EXPECT_EQ(b.events("audio", {{"clip", "Clip_ToiletFlush"}}).size(), 1u);
  EXPECT_EQ(b.object("Door").position(), open);
  EXPECT_EQ(b.pet().object().position(), b.object("Cactus_Point").position());
  EXPECT_TRUE(b.active("Progress_Bar"));
  EXPECT_EQ(room.Icon->sprite(), "sponge");
  // Now the sponge answers.
  b.hand.down(b.screenOf("Sponge"));
  b.hand.move(b.belly());
  EXPECT_NE(b.object("Sponge").position(), b.object("Sponge_Point").position());
  EXPECT_EQ(keys::read(b.world->settings(), keys::Tutorial_Sponge), "Done");
}

// A press ray that hits a collider without a tool above it is ignored.
TEST(BathRoomPress, AHitOnSomethingThatIsNoToolIsIgnored) {
  Bath b(2);
  b.showOnly("PackOne[1]");
  SceneObject& glass = b.world->createObject("Glass");
  glass.setPosition(b.object("Sponge").position() - Vec3{0, 0, 0.5f});
  glass.addComponent<engine::BoxCollider>(Vec3{2, 2, 0.1f});
  b.hand.idle();
  b.hand.down(b.screenOf("Sponge"));
  b.hand.move(b.belly());
  EXPECT_EQ(b.object("Sponge").position(), b.object("Sponge_Point").position());
  b.hand.up(b.belly());
  EXPECT_TRUE(keys::read(b.world->settings(), keys::Tutorial_Sponge).empty());
}

// ----------------------------------------------------- bubbles and paste

TEST(SoapBubble, LatherOnceRinseOnceEachFillingTheBarBySameStep) {
  Bath b;  // pack one: 0.02 a bubble
  BathRoom& room = b.room();
  SceneObject& o = b.object("SoapBubbles[3]");
  auto& bubble = *o.getComponent<bathroom::SoapBubble>();
  auto& mesh = *o.getComponent<engine::MeshRenderer>();
  const Vec3 size = o.localScale();
  auto splashes = [&] {
    int n = 0;
    for (const auto& obj : b.world->objects()) n += !obj->destroyed() && obj->name() == "FX_SplashBubble";
    return n;
  };
  EXPECT_FALSE(mesh.enabled()) << "drawn only once lathered";
  bubble.ManageSoap(false, room);  // rinsing a bubble not lathered: nothing
  EXPECT_EQ(room.CountSoapBubbles, 0);
  EXPECT_EQ(o.layer(), scenes::kSoapBubbleOffLayer);

  bubble.ManageSoap(true, room);
  EXPECT_EQ(room.CountSoapBubbles, 1);
  EXPECT_NEAR(b.fill(), 0.02f, 1e-6f);
  EXPECT_EQ(o.layer(), scenes::kSoapBubbleOnLayer);
  EXPECT_TRUE(mesh.enabled());
  EXPECT_EQ(splashes(), 1);
  bubble.ManageSoap(true, room);  // lathering a lathered bubble: nothing
  EXPECT_EQ(room.CountSoapBubbles, 1);
  EXPECT_NEAR(b.fill(), 0.02f, 1e-6f);
  EXPECT_EQ(splashes(), 1);
  b.hand.idle(25);  // 0.5 s: grown back to its size
  EXPECT_EQ(o.localScale(), size);

  bubble.ManageSoap(false, room);
  EXPECT_EQ(room.CountSoapBubbles, 0);
  EXPECT_NEAR(b.fill(), 0.04f, 1e-6f) << "rinsing fills the bar too";
  EXPECT_EQ(o.layer(), scenes::kSoapBubbleRinsedLayer);
  EXPECT_EQ(b.pet().CurrentAnimation, "Shower");
  b.hand.idle(51);
  EXPECT_FALSE(mesh.enabled()) << "shrunk away";
  EXPECT_EQ(o.localScale(), (Vec3{0, 0, 0}));
}

TEST(ToothPast, ABrushRestingOnABlobCountsAStrokeAStepAfterTheFirst) {
  for (int held : {1, 2, 30}) {
    SCOPED_TRACE(held);
    Bath b(2);
    b.showOnly("PackOne[4]");
    b.pet().ShowToothPast();
    b.hand.idle();
    // The brush's ray starts 1 unit above the pointer.
    const Vec2 under = b.screen(b.object("ToothPast[0]").position() - Vec3{0, 1, 0});
    b.hand.down(b.screenOf("ToothBrush"));
    b.hand.move(under);
    b.hand.idle(held - 1);
    b.hand.up(under);  // the release frame's step is the last on the blob
    EXPECT_EQ(b.room().CountToothPast, held - 1);
    EXPECT_NEAR(b.fill(), 0.02f * static_cast<float>(held - 1), 1e-5f);
  }
}

TEST(ToothPast, ABlobLeftAloneFadesOutInThreeSecondsAndCountsAfreshAfter) {
  Bath b;
  b.pet().ShowToothPast();
  b.hand.idle();
  BathRoom& room = b.room();
  SceneObject& o = b.object("ToothPast[1]");
  auto& paste = *o.getComponent<bathroom::ToothPast>();
  auto& mesh = *o.getComponent<engine::MeshRenderer>();
  paste.ManageTooth(true, room);
  paste.ManageTooth(true, room);
  EXPECT_EQ(room.CountToothPast, 1);
  b.hand.idle(100);
  EXPECT_LT(mesh.materialColor().a, 0.7f);
  EXPECT_TRUE(mesh.enabled());
  paste.ManageTooth(true, room);  // a stroke restarts the fade from opaque
  EXPECT_EQ(mesh.materialColor().a, 1);
  EXPECT_EQ(room.CountToothPast, 2);
  b.hand.idle(151);
  EXPECT_FALSE(mesh.enabled());
  EXPECT_EQ(mesh.materialColor(), (engine::Color{1, 1, 1, 1}));
  paste.ManageTooth(true, room);
  EXPECT_EQ(room.CountToothPast, 2) << "the first touch after the fade counts nothing";
  EXPECT_TRUE(mesh.enabled());
}

// --------------------------------------------------------- tools' looks

TEST(BathRoomElement, ASteadiedOutlineIsHiddenAndOpaqueAndBlinksFromOpaqueAgain) {
  Bath b;
  auto& sponge = *b.object("Sponge").getComponent<BathRoomElement>();
  sponge.ManageOutline(true);
  EXPECT_TRUE(sponge.Outline->enabled());
  b.hand.idle(13);
  EXPECT_LT(sponge.Outline->color().a, 0.9f);
  sponge.ManageOutline(false);
  EXPECT_FALSE(sponge.Outline->enabled());
  EXPECT_EQ(sponge.Outline->color(), (engine::Color{1, 1, 1, 1}));
  b.hand.idle(5);
  EXPECT_EQ(sponge.Outline->color(), (engine::Color{1, 1, 1, 1})) << "the blink is gone";
  sponge.ManageOutline(true);
  b.hand.idle(1);
  EXPECT_GT(sponge.Outline->color().a, 0.95f);
}

TEST(BathRoomElement, HeldLooksAndEffectsFollowManage) {
  Bath b(1);
  auto& shower = *b.object("Shower").getComponent<BathRoomElement>();
  shower.Manage(true);
  EXPECT_TRUE(shower.FX_Shower->activeSelf());
  shower.Manage(false);
  EXPECT_FALSE(shower.FX_Shower->activeSelf());
  auto& towel = *b.object("Towel").getComponent<BathRoomElement>();
  towel.Manage(true);
  EXPECT_FALSE(towel.TowelSprite[0]->enabled());
  EXPECT_TRUE(towel.TowelSprite[1]->enabled());
  towel.Manage(false);
  EXPECT_TRUE(towel.TowelSprite[0]->enabled());
  EXPECT_FALSE(towel.TowelSprite[1]->enabled());
}

// ---------------------------------------------------------------- tutorials

TEST(BathRoomTutorial, TheButtonsOpenAndCloseTheToolsTutorialWithItsClip) {
  Bath b(2);
  b.showOnly("PackOne[1]");
  b.object("OpenTutorial_Sponge").getComponent<engine::Button>()->click();
  EXPECT_TRUE(b.active("Panel_Tutorial"));
  EXPECT_TRUE(b.active("Sponge_Tutorial"));
  EXPECT_FALSE(b.active("Shower_Tutorial"));
  ASSERT_NE(b.room().Video->clip(), nullptr);
  EXPECT_EQ(b.room().Video->clip()->name, "Sponge_Clip");
  EXPECT_TRUE(b.room().Video->isPlaying());
  EXPECT_GT(b.room().Video->clip()->frameCount(), 1) << "a loop, not a still";
  b.object("ExitTutorial_Sponge").getComponent<engine::Button>()->click();
  EXPECT_FALSE(b.active("Panel_Tutorial"));
  EXPECT_FALSE(b.object("Sponge_Tutorial").activeSelf());
  EXPECT_FALSE(b.room().Video->isPlaying());
  // Every tool but the door has its pair of buttons.
  for (const char* tool : {"Sponge", "Shower", "Towel", "ToothBrush", "Shampo", "HairDrayer", "HairBrush"}) {
    EXPECT_NE(b.world->findIncludingInactive(std::string("OpenTutorial_") + tool), nullptr) << tool;
    EXPECT_NE(b.world->findIncludingInactive(std::string("ExitTutorial_") + tool), nullptr) << tool;
  }
}

// The open panel covers the room: a press on it, where the sponge lies under
// it, leaves the sponge on its shelf, blinking, and the pet unlathered.
TEST(BathRoomTutorial, APressOnTheOpenPanelPicksUpNoToolUnderIt) {
  Bath b(2);
  b.showOnly("PackOne[1]");
  auto& sponge = *b.object("Sponge").getComponent<BathRoomElement>();
  sponge.ManageOutline(true);
  b.object("OpenTutorial_Sponge").getComponent<engine::Button>()->click();
  b.hand.idle();
  b.hand.down(b.screenOf("Sponge"));
  for (int i = 0; i < 10; ++i) b.hand.move(b.screenOf(scenes::indexed("SoapBubbles", i)));
  EXPECT_EQ(b.object("Sponge").position(), b.object("Sponge_Point").position());
  EXPECT_EQ(b.room().CountSoapBubbles, 0);
  b.hand.up(b.belly());
  EXPECT_TRUE(sponge.Outline->enabled()) << "still waiting to be used";
  EXPECT_TRUE(keys::read(b.world->settings(), keys::Tutorial_Sponge).empty());
  // Closed, the room takes the presses again.
  b.object("ExitTutorial_Sponge").getComponent<engine::Button>()->click();
  b.hand.idle();
  b.hand.down(b.screenOf("Sponge"));
  b.hand.move(b.belly());
  EXPECT_NE(b.object("Sponge").position(), b.object("Sponge_Point").position());
}

}  // namespace
