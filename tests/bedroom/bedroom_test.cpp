// The bedroom in its own scene: the dream clips and their links, the blanket
// and the mask dropped on the bed, the rocking, the mosquitoes and the light.
#include "rooms/bedroom/bedroom.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>

#include "core/room_kit.h"
#include "core/saved_keys.h"
#include "engine/interface/ui.h"
#include "scenes/ui_kit.h"
#include "support/game_world.h"
#include "support/pointer.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The tests run the room inside the test process, frame by frame, at 60 frames a second. Bedroom
// builds a world with the scene loaded, lets the test alter it before the first frame, and then
// drives it with a Finger, whose calls also move the time on. Rocking and Hunt build on it and
// switch on the bed or the mosquitoes directly, so a stage can be tested without playing the ones
// before it. Results are read from the objects, the saved keys and the world's record of events.
// Many checks sit on an exact frame, so an extra idle() can break them.
void expectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

// The world for one test, with the scene already one frame old when the constructor returns. The
// ad probe is owned by the world; only the pointer to it is kept here.
struct Bedroom : game_test::GameWorld {
  game_test::AdsProbe* ads = nullptr;
  std::unique_ptr<test::Finger> finger;

  // `before` runs once the scene is built, before its first frame: where a
  // scene editor's values or a saved key would be changed.
  explicit Bedroom(const std::function<void(Bedroom&)>& before = {}) {
    // The order matters: scenes are registered before one is loaded by name, and `before` needs
    // the built scene but has to come ahead of the first idle(), which runs the first frame.
    scenes::registerAll(*world);
    ads = &game_test::addAdsProbe(*world);
    world->loadScene("BedRoom");
    if (before) before(*this);
    finger = std::make_unique<test::Finger>(*world);
    finger->idle();
  }

  // Looked up on each call and not kept, because a test may load the scene again, which replaces
  // the room. The result is followed unchecked, so a room has to exist.
  bedroom::BedRoom& room() const { return *world->findBehaviour<bedroom::BedRoom>(); }
  template <class T>
  T& behaviour(const std::string& name) const {
    return *object(name).getComponent<T>();
  }
  bool shown(const std::string& name) const { return object(name).activeSelf(); }
  Vec2 screenOf(Vec3 p) const { return core::worldToScreen(*world, p); }
  Vec2 screenOf(const std::string& name) const { return screenOf(object(name).position()); }
  void idle(int n) {
    for (int i = 0; i < n; ++i) finger->idle();
  }
  // Down on `from`, frames until `picked` says the object follows, then
  // `moves` moves to `to`, then up there.
  void drag(Vec2 from, Vec2 to, const std::function<bool()>& picked, int moves = 8) {
    finger->down(from);
    // The pick is made at a physics step, not at the press itself, so the finger holds still for
    // up to three frames until it has happened.
    for (int i = 0; i < 3 && !picked(); ++i) finger->idle();
    // This leaves drag() alone: the calling test goes on with the finger still down.
    ASSERT_TRUE(picked()) << "the pick test found the object";
    // With 8 moves, the loop puts the pointer at 1/8 to 7/8 of the way. The last move is made
    // apart, so it lands on `to` exactly, with no rounding.
    for (int i = 1; i < moves; ++i)
      finger->move({from.x + (to.x - from.x) * static_cast<float>(i) / static_cast<float>(moves),
                    from.y + (to.y - from.y) * static_cast<float>(i) / static_cast<float>(moves)});
    finger->move(to);
    finger->up(to);
  }
  void spreadBlanket() {
    auto& wrap = behaviour<bedroom::BlanketWrap>("BlanketWrap");
    drag(screenOf("BlanketWrap"), screenOf("Blanket"), [&] { return wrap.selected(); });
    // The two tweens take 36 frames together, so 40 leave a few to spare.
    idle(40);  // 0.1 s shrinking, 0.5 s growing
  }
  std::string clipOnShow() const {
    // There is no clip while nothing has been played; an empty name lets the tests compare without
    // a null check.
    const auto* clip = room().VideoPlayer->clip();
    return clip ? clip->name : "";
  }
  // The key holds the index of the next clip to show, not of the one on show.
  int savedDream() const { return core::keys::read(world->settings(), core::keys::Dream_Bubble); }
  // The light stage, as the rocking's end starts it: the button in place.
  void reachLight() {
    // Step 3 is the light, started with no wait. The button may slide for 60 frames, and one more
    // is left for the step to start.
    room().startTask(room().Step(0, 3));
    idle(61);
  }
  // The light switched to dark through its button, then back.
  void darkThenLight() {
    // LightON_Button is the one in view while the light is on, so a click on it makes the room
    // dark; LightOFF_Button brings the light back.
    behaviour<engine::Button>("LightON_Button").click();
    idle(2);
    behaviour<engine::Button>("LightOFF_Button").click();
    idle(2);
  }
};

// ------------------------------------------------------------------ dreams

TEST(BedroomDreams, EachDarkRoomShowsTheNextClipAndANewVisitGoesOn) {
  auto g = std::make_unique<Bedroom>();
  g->reachLight();
  EXPECT_EQ(g->room().indexVideoClip(), 0) << "a fresh store starts at the first clip";
  std::vector<std::string> shown;
  std::vector<int> saved;
  for (int i = 0; i < 2; ++i) {
    g->darkThenLight();
    shown.push_back(g->clipOnShow());
    saved.push_back(g->savedDream());
  }
  // A new visit in the same run: only the saved key carries over.
  g->world->loadScene("BedRoom");
  g->idle(2);
  g->reachLight();
  // This 2 was saved by the second dark room of the first visit.
  EXPECT_EQ(g->room().indexVideoClip(), 2);
  for (int i = 0; i < 2; ++i) {
    g->darkThenLight();
    shown.push_back(g->clipOnShow());
    saved.push_back(g->savedDream());
  }
  // Four dark rooms over two visits show 0, 1, then 2, 0. The saved key runs one ahead and wraps
  // at the list's end: after clip 2 it is (2 + 1) % 3 = 0.
  EXPECT_EQ(shown, (std::vector<std::string>{"Clips[0]", "Clips[1]", "Clips[2]", "Clips[0]"}));
  EXPECT_EQ(saved, (std::vector<int>{1, 2, 0, 1}));
  // The record of events outlives the reload, so it counts the plays of both visits.
  EXPECT_EQ(g->events("video", {{"object", "DreamBubble"}, {"state", "play"}}).size(), 4u);
}

// One case: the clip list is cut to `clips` entries and `stored` is put in the key before the
// first frame. `savedAfter` is the key after the first dark room.
struct SavedDream {
  const char* name;
  int clips;
  int stored;
  const char* firstShown;  // empty: no clip at all
  int savedAfter;
};

// GoogleTest finds this overload by the argument's type and prints the name where it would
// otherwise dump the struct's bytes.
void PrintTo(const SavedDream& c, std::ostream* os) { *os << c.name; }

class BedroomSavedDream : public ::testing::TestWithParam<SavedDream> {};

// A stored index outside the list is wrapped into it, not reset to 0, and a negative one counts
// back from the end. The scene has three clips, so resize() only shortens the list here.
TEST_P(BedroomSavedDream, IsBroughtIntoTheClipList) {
  const SavedDream c = GetParam();
  Bedroom g([&](Bedroom& b) {
    core::keys::write(b.world->settings(), core::keys::Dream_Bubble, c.stored);
    b.room().Video.Clips.resize(static_cast<std::size_t>(c.clips));
  });
  g.reachLight();
  g.darkThenLight();
  EXPECT_EQ(g.clipOnShow(), c.firstShown);
  EXPECT_EQ(g.savedDream(), c.savedAfter);
  g.darkThenLight();
  // With one clip the next index is (0 + 1) % 1 = 0, so the key stays at 0 and the same clip comes
  // again.
  if (c.clips == 1) {
    EXPECT_EQ(g.clipOnShow(), "Clips[0]") << "every dark room shows the one clip";
    EXPECT_EQ(g.savedDream(), 0);
  }
  // There is no length to wrap by, so the key keeps its 4, as the case's `savedAfter` says.
  if (c.clips == 0) {
    EXPECT_TRUE(g.events("video").empty()) << "an empty list shows nothing";
  }
}

// The remainder by the list's length, lifted by one length if negative, gives the clip. With 3
// clips, 7 gives 1; -1 gives 2; the lowest int, -2147483648, leaves -2 and so gives 1. The last
// shows that the wrapping must not negate the value, which would overflow.
INSTANTIATE_TEST_SUITE_P(Stored, BedroomSavedDream,
                         ::testing::Values(SavedDream{"InRange", 3, 2, "Clips[2]", 0},
                                           SavedDream{"PastTheEnd", 3, 7, "Clips[1]", 2},
                                           SavedDream{"Negative", 3, -1, "Clips[2]", 0},
                                           SavedDream{"Lowest", 3, std::numeric_limits<int>::min(), "Clips[1]", 2},
                                           SavedDream{"SingleClip", 1, 0, "Clips[0]", 0},
                                           SavedDream{"SingleClipStoredHigh", 1, 5, "Clips[0]", 0},
                                           SavedDream{"NoClips", 0, 4, "", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BedroomDreams, ATapOpensTheLinkOfTheDreamOnShow) {
  Bedroom g;
  g.reachLight();
  g.behaviour<engine::Button>("LightON_Button").click();
  g.idle(2);
  ASSERT_EQ(g.clipOnShow(), "Clips[0]");
  g.behaviour<engine::Button>("DreamBubble").click();
  // The tap alone only raises the grown-up check; the link opens once that is passed.
  EXPECT_TRUE(g.events("url").empty()) << "not before a grown-up has answered the check";
  ASSERT_TRUE(g.passAdultGate());
  const auto urls = g.events("url");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "https://example.com/dreams/moon") << "the first clip is the moon";
  EXPECT_TRUE(urls[0]["opened"].get<bool>());
  // The other links are not tapped here, but an entry that is not https would be refused on a tap,
  // so the whole list is checked.
  for (const auto& link : g.room().Video.AndroidLinks) EXPECT_TRUE(link.starts_with("https://")) << link;
}

TEST(BedroomDreams, AMissingOrUnsafeLinkOpensNothingAndSaysSo) {
  // The link is looked up one past the clip's index, so clips 0 and 1 ask for entries 1 and 2. The
  // good link at 0 is not reached, and the two taps meet the two ways to fail.
  Bedroom g([](Bedroom& b) { b.room().Video.AndroidLinks = {"https://example.com/a", "http://example.com/b"}; });
  g.reachLight();
  auto tap = [&] { g.behaviour<engine::Button>("DreamBubble").click(); };
  g.behaviour<engine::Button>("LightON_Button").click();
  g.idle(2);  // clip 0 on show: index 1, a plain http link
  tap();
  g.behaviour<engine::Button>("LightOFF_Button").click();
  g.idle(1);
  g.behaviour<engine::Button>("LightON_Button").click();
  g.idle(2);  // clip 1 on show: index 2, past the list
  tap();
  // No frame runs after the second tap and no check is answered: a link is refused, and the
  // refusal logged, within the tap itself.
  EXPECT_TRUE(g.events("url").empty());
  EXPECT_EQ(g.logCount("dream link 1 is not an https link; not opened"), 1);
  EXPECT_EQ(g.logCount("no dream link at index 2: the list has 2"), 1);
}

TEST(BedroomDreams, TheClipsComeFromTheAssetsFolder) {
  Bedroom g;
  ASSERT_EQ(g.room().Video.Clips.size(), 3u);
  for (const auto& clip : g.room().Video.Clips) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 12) << clip->name;
  }
  // A missing file gives a null clip and one line in the log, so a room can still be built without
  // it.
  EXPECT_EQ(engine::loadVideoAsset(*g.world, "Clips[9]", "video/no-such-dream", 12), nullptr);
  EXPECT_EQ(g.logCount("missing video video/no-such-dream: Clips[9] goes without it"), 1);
}

// ------------------------------------------------------------------- light

TEST(BedroomLight, EverySwitchAsksForAnInterstitialAndSwapsTheRoom) {
  Bedroom g;
  g.reachLight();
  auto& on = g.behaviour<engine::Button>("LightON_Button");
  auto& off = g.behaviour<engine::Button>("LightOFF_Button");
  auto& wallpaper = g.behaviour<engine::SpriteRenderer>("BedBackground[0]");
  EXPECT_EQ(wallpaper.color(), g.room().LightON_Color);
  for (int i = 0; i < 3; ++i) {
    on.click();
    g.idle(1);
    EXPECT_EQ(wallpaper.color(), g.room().LightOFF_Color);
    EXPECT_FALSE(g.shown("Light"));
    EXPECT_TRUE(g.shown("DreamBubble"));
    EXPECT_TRUE(g.shown("LightOFF_Button"));
    EXPECT_FALSE(g.shown("LightON_Button"));
    off.click();
    g.idle(1);
    EXPECT_EQ(wallpaper.color(), g.room().LightON_Color);
    EXPECT_TRUE(g.shown("Light"));
    EXPECT_FALSE(g.shown("DreamBubble"));
  }
  // Three rounds of two switches make six requests. Going dark starts the sleep clip and going
  // light stops it, so there are three of each.
  EXPECT_EQ(g.ads->asked.size(), 6u);
  EXPECT_EQ(g.events("audio", {{"object", "BedRoom"}, {"op", "play"}, {"clip", "Clip_Sleep"}}).size(), 3u);
  EXPECT_EQ(g.events("audio", {{"object", "BedRoom"}, {"op", "stop"}}).size(), 3u);
}

// ------------------------------------------------------ blanket and mask

// The folded blanket and the mask wait each on a shelf of its own, clear of
// the window, where the player can tell what they are.
TEST(BedroomBlanket, TheBlanketAndTheMaskWaitOnShelvesClearOfTheWindow) {
  Bedroom g;
  // In play the mask appears only after the mosquitoes; here it is switched on directly.
  g.object("SleepingMask").setActive(true);
  g.idle(35);  // the mask's pop-in to its held size
  struct Box {
    float left, right, bottom, top;
  };
  // Where an object's shapes reach in x and y (each is a unit shape scaled).
  auto reach = [&](const std::string& name) {
    // The box starts inside out, so the first shape sets all four sides. An object with no drawn
    // shape would keep it so and fail the shelf check below.
    Box b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const auto* part : g.object(name).children()) {
      if (!part->getComponent<engine::MeshRenderer>()) continue;
      const Vec3 c = part->position(), s = part->lossyScale();
      b = {std::min(b.left, c.x - s.x / 2), std::max(b.right, c.x + s.x / 2), std::min(b.bottom, c.y - s.y / 2),
           std::max(b.top, c.y + s.y / 2)};
    }
    return b;
  };
  const auto& window = g.behaviour<engine::SpriteRenderer>("BedBackground[2]");
  const Vec3 w = g.object("BedBackground[2]").position();
  const Box pane{w.x - window.size().x / 2, w.x + window.size().x / 2, w.y - window.size().y / 2,
                 w.y + window.size().y / 2};
  const std::pair<const char*, const char*> resting[] = {{"BlanketWrap", "Shelf_Left"},
                                                         {"SleepingMask", "Shelf_Right"}};
  for (const auto& [name, shelfName] : resting) {
    SCOPED_TRACE(name);
    const Box o = reach(name);
    // Two boxes are clear of each other when one lies wholly to one side of the other, so one true
    // comparison is enough.
    EXPECT_TRUE(o.right < pane.left || o.left > pane.right || o.top < pane.bottom || o.bottom > pane.top)
        << "over the window";
    const Vec3 c = g.object(shelfName).position(), s = g.object(shelfName).lossyScale();
    // The shelf's position is its middle, so half its height is added to reach the top face.
    EXPECT_NEAR(o.bottom, c.y + s.y / 2, 0.03f) << "on the shelf";
    EXPECT_GE(o.left, c.x - s.x / 2);
    EXPECT_LE(o.right, c.x + s.x / 2);
  }
}

struct Bound {
  const char* name;
  // Which bound is put exactly where the release lands; `past` puts it a
  // hair beyond, so the drop falls outside.
  int which;  // 0 MinX, 1 MaxX, 2 MinY, 3 MaxY
  bool past;
};

void PrintTo(const Bound& c, std::ostream* os) { *os << c.name; }

// Each case moves one bound of the drop area to the release point and leaves the other three as
// the scene set them.
class BedroomBlanketDrop : public ::testing::TestWithParam<Bound> {};

TEST_P(BedroomBlanketDrop, OnABoundIsAcceptedAndOutsideGoesBack) {
  const Bound c = GetParam();
  Bedroom g;
  auto& wrap = g.behaviour<bedroom::BlanketWrap>("BlanketWrap");
  const Vec3 rest = g.object("BlanketWrap").position();
  const Vec2 release = g.screenOf(Vec3{0.3f, -0.7f, 0});
  // The landing point is computed back from the screen point, not taken as 0.3 and -0.7: the trip
  // through the screen may round, and the bound has to equal the landing to the last bit.
  const Vec3 lands = core::screenToWorld(*g.world, release, 23.3f);
  const float inf = std::numeric_limits<float>::infinity();
  // The order must match the numbers in Bound::which: even ones are minimums, odd ones maximums,
  // and those below 2 are in x.
  float* bounds[] = {&wrap.MinBedPositionX, &wrap.MaxBedPositionX, &wrap.MinBedPositionY, &wrap.MaxBedPositionY};
  // For a drop that is just outside, a minimum moves up and a maximum down by one float step, the
  // least that can leave the landing point beyond it.
  const float at = c.which < 2 ? lands.x : lands.y;
  *bounds[c.which] = c.past ? std::nextafter(at, c.which % 2 == 0 ? inf : -inf) : at;

  g.drag(g.screenOf("BlanketWrap"), release, [&] { return wrap.selected(); });
  if (c.past) {
    EXPECT_FALSE(wrap.stopped());
    // Checked with no frame in between: a rejected wrap jumps back on the release, it does not
    // glide.
    expectNear(g.object("BlanketWrap").position(), rest, "back where it started");
    EXPECT_EQ(g.object("Blanket").localScale(), (Vec3{0, 0, 0}));
    // A spread needs 36 frames, so after 60 anything wrongly started would have shown itself.
    g.idle(60);
    EXPECT_FALSE(g.shown("Mosquitos[0]"));
    EXPECT_FALSE(g.shown("HandBlanketWrap")) << "the hint stays hidden after a rejected drop";
  } else {
    EXPECT_TRUE(wrap.stopped());
    EXPECT_EQ(g.object("BlanketWrap").layer(), 0);
    // At 60 frames a second, 6 frames are the 0.1 s in which the wrap shrinks and the next 30 the
    // 0.5 s in which the blanket grows. The mosquitoes are still hidden on the last of these and
    // come one frame later.
    g.idle(6);
    EXPECT_EQ(g.object("BlanketWrap").localScale(), (Vec3{0, 0, 0}));
    g.idle(30);
    EXPECT_EQ(g.object("Blanket").localScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(g.shown("Mosquitos[0]"));
    g.idle(1);  // the step waits 0 s: the next frame
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(g.shown(scenes::indexed("Mosquitos", i)));
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, BedroomBlanketDrop,
                         ::testing::Values(Bound{"MinX", 0, false}, Bound{"MaxX", 1, false}, Bound{"MinY", 2, false},
                                           Bound{"MaxY", 3, false}, Bound{"PastMinX", 0, true},
                                           Bound{"PastMaxX", 1, true}, Bound{"PastMinY", 2, true},
                                           Bound{"PastMaxY", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BedroomBlanket, AReleaseWithoutAPickLeavesItAndLaterPressesAreIgnored) {
  Bedroom g;
  auto& wrap = g.behaviour<bedroom::BlanketWrap>("BlanketWrap");
  const Vec3 rest = g.object("BlanketWrap").position();
  EXPECT_TRUE(g.shown("HandBlanketWrap"));
  // A press on the bed, away from the wrap: nothing is picked.
  g.finger->down(g.screenOf("Blanket"));
  g.idle(3);
  EXPECT_FALSE(wrap.selected());
  EXPECT_FALSE(g.shown("HandBlanketWrap")) << "any press hides the hint";
  g.finger->up(g.screenOf("Blanket"));
  expectNear(g.object("BlanketWrap").position(), rest, "untouched");
  EXPECT_FALSE(wrap.stopped());

  g.spreadBlanket();
  ASSERT_TRUE(wrap.stopped());
  // Kept so that the later press can be checked against the exact position: once the blanket is
  // spread, a press must not move the wrap at all.
  const Vec3 dropped = g.object("BlanketWrap").position();
  g.finger->down(g.screenOf(rest));
  g.idle(3);
  g.finger->up(g.screenOf(rest));
  EXPECT_FALSE(wrap.selected());
  EXPECT_EQ(g.object("BlanketWrap").position(), dropped);
}

// The pick test comes at the next physics step but looks where the press
// landed: a swipe that leaves the object in the very next frame still takes
// it, and lets go of it on the bed.
TEST(BedroomSwipe, AQuickSwipeThatStartsOnTheBlanketOrTheMaskTakesIt) {
  for (const bool mask : {false, true}) {
    SCOPED_TRACE(mask ? "mask" : "blanket");
    Bedroom g;
    const std::string name = mask ? "SleepingMask" : "BlanketWrap";
    if (mask) {
      g.object(name).setActive(true);
      g.idle(35);
    }
    auto stopped = [&] {
      return mask ? g.behaviour<bedroom::SleepingMask>(name).stopped() : g.behaviour<bedroom::BlanketWrap>(name).stopped();
    };
    const Vec2 to = g.screenOf(mask ? "Cactus" : "Blanket");
    // Unlike drag(), nothing waits for the pick here: the pointer has left by the next frame. A
    // pick test that looked at the current position would miss the object.
    g.finger->down(g.screenOf(name));
    g.finger->move(to);
    g.finger->move(to);
    g.finger->up(to);
    EXPECT_TRUE(stopped()) << "dropped on the bed";
  }
}

TEST(BedroomMask, APressDuringThePopInHidesNothingForGoodAndTheHintComesAtItsEnd) {
  Bedroom g;
  g.object("SleepingMask").setActive(true);
  // The pop-in grows from nothing, so the scale is still zero after the first frame.
  g.idle(1);
  EXPECT_EQ(g.object("SleepingMask").localScale(), (Vec3{0, 0, 0}));
  g.idle(9);
  g.finger->tap(g.screenOf("SleepingMask"));  // the mask is still small and growing
  EXPECT_FALSE(g.shown("SleepingMask_Hand"));
  g.idle(30);
  // 0.27 is the size while it waits to be picked up; it grows to 1 only on the face.
  EXPECT_NEAR(g.object("SleepingMask").localScale().x, 0.27f, 1e-6);
  ASSERT_TRUE(g.shown("SleepingMask_Hand")) << "the hint comes with the end of the pop-in";
  const Vec2 a = g.behaviour<engine::UIElement>("SleepingMask_Hand").screenPosition();
  g.idle(20);
  EXPECT_NE(g.behaviour<engine::UIElement>("SleepingMask_Hand").screenPosition(), a) << "and slides";
  // A press now hides it, and a drop that misses the bed leaves it hidden.
  auto& mask = g.behaviour<bedroom::SleepingMask>("SleepingMask");
  const Vec3 rest = g.object("SleepingMask").position();
  // This point is off the bed, so the mask is rejected and put back.
  g.drag(g.screenOf("SleepingMask"), g.screenOf(Vec3{-2.8f, 3.5f, 0}), [&] { return mask.selected(); });
  EXPECT_FALSE(g.shown("SleepingMask_Hand"));
  expectNear(g.object("SleepingMask").position(), rest, "back where it started");
  EXPECT_FALSE(mask.stopped());
}

// A quick hand drops the mask on the bed before it has finished popping in:
// it still ends at its size on the face, and no hint comes for a task done.
TEST(BedroomMask, ADropBeforeThePopInEndsLeavesNoHintAndTheFaceSize) {
  Bedroom g;
  g.object("SleepingMask").setActive(true);
  g.idle(10);
  auto& mask = g.behaviour<bedroom::SleepingMask>("SleepingMask");
  // The drag has to end inside the 30 frames of the pop-in. After the 10 already run it takes at
  // most 9: the press, 3 waits, 4 moves and the release, so the drop comes by frame 19.
  g.drag(g.screenOf("SleepingMask"), g.screenOf("Cactus"), [&] { return mask.selected(); }, 4);
  ASSERT_TRUE(mask.stopped()) << "dropped within the pop-in's half second";
  g.idle(60);
  // The pop-in was still heading for 0.27; a full size here shows that it did not overwrite the
  // one set by the drop.
  EXPECT_EQ(g.object("SleepingMask").localScale(), (Vec3{1, 1, 1}));
  // The record is searched, not the present state, so a hint that only flashed up would be caught
  // too.
  EXPECT_TRUE(g.events("active", {{"object", "SleepingMask_Hand"}, {"on", true}}).empty()) << "never shown";
}

TEST(BedroomMask, DroppedOnTheBedItGoesOntoTheFaceAndTheBedBecomesPlayable) {
  Bedroom g;
  g.object("SleepingMask").setActive(true);
  g.idle(35);
  auto& mask = g.behaviour<bedroom::SleepingMask>("SleepingMask");
  auto& pet = *g.world->findBehaviour<pet::Character>();
  g.drag(g.screenOf("SleepingMask"), g.screenOf("Cactus"), [&] { return mask.selected(); });
  ASSERT_TRUE(mask.stopped());
  // The mask changes parent on the release itself, then moves to the new parent's origin over the
  // next frames; from then on it moves with the face.
  EXPECT_EQ(g.object("SleepingMask").parent(), pet.SleepingMask_Point.get());
  g.idle(15);
  EXPECT_EQ(g.object("SleepingMask").localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(g.object("SleepingMask").localScale(), (Vec3{1, 1, 1}));
  auto& bed = g.behaviour<bedroom::Bed>("Bed");
  // An exact count: still off after 59 frames, on at the 60th. The hint is checked the same way
  // below, with 239 + 1 frames for its 4 s.
  g.idle(59);
  EXPECT_FALSE(bed.playing());
  g.idle(1);
  EXPECT_TRUE(bed.playing()) << "1 s after the mask is on";
  EXPECT_TRUE(g.shown("HandBed"));
  g.idle(239);
  EXPECT_TRUE(g.shown("HandBed"));
  g.idle(1);
  EXPECT_FALSE(g.shown("HandBed")) << "the hint shows for 4 s";
}

// --------------------------------------------------------------------- bed

struct Rocking : Bedroom {
  bedroom::Bed* bed = nullptr;
  Vec2 press;
  Rocking() {
    bed = &behaviour<bedroom::Bed>("Bed");
    bed->ManageControlle(true);
    object("HandBed").setActive(true);
    press = screenOf("Bed");
  }
  // The pointer `units` world units right of the press point (the camera
  // shows 12 units over 1920 pixels).
  Vec2 at(float units) const { return {press.x + units * 160, press.y}; }
  // The bed's tilt about z, in (-180, 180].
  float tilt() const {
    // The engine gives angles from 0 up to 360, so a tilt of -1.5 reads as 358.5 and is brought
    // back by taking off 360.
    const float z = object("Bed").localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
};

// A swing counts when the pointer passes a quarter unit from the press point on the side that is
// due: right first, then the sides in turn. Each one adds 0.08, and the play ends once the sum
// reaches 1.
TEST(BedroomBed, ThirteenSwingsRightFirstRockItAndWigglesCountNothing) {
  Rocking g;
  g.finger->down(g.press);
  // The first four stay within the quarter unit. -0.5 goes far enough, but to the left while the
  // right is due.
  for (float x : {0.2f, -0.2f, 0.24f, -0.24f, -0.5f, 0.2f}) g.finger->move(g.at(x));
  EXPECT_EQ(g.bed->progress(), 0) << "within a quarter unit, or left first";
  int swings = 0;
  // The limit of 20 only keeps the test from running forever should the bed never finish.
  while (g.bed->playing() && swings < 20) {
    g.finger->move(g.at(swings % 2 == 0 ? 0.3f : -0.3f));
    ++swings;
    if (swings == 12) {
      EXPECT_LT(g.bed->progress(), 1.0f) << "12 x 0.08 in floats stays below 1";
    }
  }
  EXPECT_EQ(swings, 13);
  // Twelve swings give 0.96 and the thirteenth 1.04; the sum is not cut back to 1.
  EXPECT_FLOAT_EQ(g.bed->progress(), 13 * 0.08f);
  EXPECT_FALSE(g.bed->dragging());
}

TEST(BedroomBed, SwingsAddUpOverSeveralDrags) {
  Rocking g;
  for (int i = 0; i < 13; ++i) {
    // Every press starts a new drag, yet the side that is due carries over: the second drag goes
    // straight left and counts.
    g.finger->down(g.press);
    g.finger->move(g.at(i % 2 == 0 ? 0.3f : -0.3f));
    // The thirteenth swing ends the play while the finger is still down, so it needs no release.
    if (i < 12) g.finger->up(g.at(0));
  }
  EXPECT_FALSE(g.bed->playing());
}

TEST(BedroomBed, TheTiltStaysWithinTwoDegreesAndTurnsAtFifteenASecond) {
  Rocking g;
  g.finger->down(g.press);
  float last = 0, most = 0;
  // Two long pulls make at most two swings, so the bed stays playable throughout. From one limit
  // to the other is 4 degrees, 16 frames at 0.25 each, so 20 frames are enough to arrive.
  for (int i = 0; i < 40; ++i) {
    g.finger->move(g.at(i < 20 ? 1.8f : -3.0f));
    const float now = g.bed->direction();
    EXPECT_LE(std::fabs(now - last), 0.25f + 1e-5f) << "15 degrees a second at 60 frames, frame " << i;
    // The object turns against the sign of direction(): a pull to the right gives a negative angle
    // about z.
    EXPECT_NEAR(g.tilt(), -now, 1e-3);
    most = std::max(most, std::fabs(now));
    last = now;
  }
  EXPECT_FLOAT_EQ(most, 2.0f);
  EXPECT_FLOAT_EQ(last, -2.0f);
  g.finger->up(g.press);
  g.idle(15);
  EXPECT_NEAR(g.tilt(), 0, 1e-4) << "upright again after a release";
}

// The hint shows the drag the bed wants: the hand swings a good way right
// first, then left, each time it is shown, and leans the way it has gone.
TEST(BedroomBed, TheHintsHandSwingsRightFirstAndLeansAsItGoes) {
  Bedroom g;
  auto& hint = g.object("HandBed");
  const auto& hand = g.behaviour<engine::UIElement>("HandBed_Hand");
  const auto& look = g.behaviour<engine::Image>("HandBed_Hand");
  const auto& rock = g.behaviour<bedroom::RockingHand>("HandBed");
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    hint.setActive(true);
    // Read before any frame has run: showing the hint must itself put the hand back in the middle.
    EXPECT_EQ(hand.anchoredPosition().x, 0) << "from the middle";
    float first = 0, least = 0, most = 0;
    for (int i = 0; i < 80; ++i) {
      g.idle(1);
      const float x = hand.anchoredPosition().x;
      // Holds the first offset that is not zero, whose sign tells which way the hand set out.
      if (first == 0) first = x;
      // True only while the hand is at its farthest left so far, that is, still going out. Past 80
      // it must have the picture that leans left, the first of the frames; the right side mirrors
      // this with the last.
      if (x <= least) {
        least = x;
        if (x < -80) {
          EXPECT_EQ(look.sprite(), rock.Frames.front());
        }
      }
      if (x >= most) {
        most = x;
        if (x > 80) {
          EXPECT_EQ(look.sprite(), rock.Frames.back());
        }
      }
    }
    EXPECT_GT(first, 0) << "right first";
    EXPECT_GT(most, 80);
    EXPECT_LT(least, -80);
    // Hidden wherever the hand happens to be, so the second showing proves that it starts over.
    hint.setActive(false);
    g.idle(1);
  }
}

TEST(BedroomBed, ThePressesDuringTheSettleDoNothingAndTheLightButtonFollowsIt) {
  Rocking g;
  auto& button = g.behaviour<engine::UIElement>("LightON_Button");
  // The button waits off to one side; its place after the slide is the same distance on the other
  // side of zero.
  const float hidden = button.anchoredPosition().x;
  g.finger->down(g.press);
  for (int i = 0; i < 13; ++i) g.finger->move(g.at(i % 2 == 0 ? 0.3f : -0.3f));
  ASSERT_FALSE(g.bed->playing()) << "off at once";
  // The settle takes 120 frames from here: at 119 the hint is still in view, and one frame later
  // the bed is at -1.5 and the hint gone.
  const int goal = g.frame();
  // A release and another drag while the bed settles.
  g.finger->up(g.at(0));
  g.finger->down(g.press);
  // A whole unit to the right would count as a swing if the bed were still playing.
  g.finger->move(g.at(1));
  g.finger->up(g.at(1));
  EXPECT_FLOAT_EQ(g.bed->progress(), 13 * 0.08f);
  while (g.frame() < goal + 119) g.finger->idle();
  EXPECT_TRUE(g.shown("HandBed"));
  EXPECT_LT(g.tilt(), -1.0f) << "tilting towards -1.5, not tweened upright";
  g.finger->idle();
  EXPECT_NEAR(g.tilt(), -1.5f, 1e-4);
  EXPECT_FALSE(g.shown("HandBed")) << "hidden when the settle ends";
  EXPECT_FALSE(g.shown("LightON_Button"));
  g.idle(60);
  EXPECT_TRUE(g.shown("LightON_Button")) << "a second later";
  g.idle(60);
  EXPECT_FLOAT_EQ(button.anchoredPosition().x, -hidden) << "slid in from the mirrored side";
  // Rocking on its own, between -1.5 and 1.5.
  float low = 0, high = 0;
  // Over 5 s the lowest and highest tilt are kept. The frames need not fall exactly on the turning
  // points, hence the looser tolerance.
  for (int i = 0; i < 300; ++i) {
    g.finger->idle();
    low = std::min(low, g.tilt());
    high = std::max(high, g.tilt());
  }
  EXPECT_NEAR(low, -1.5f, 0.05f);
  EXPECT_NEAR(high, 1.5f, 0.05f);
}

// --------------------------------------------------------------- mosquitos

struct Hunt : Bedroom {
  explicit Hunt(std::uint64_t seed = 1) : Bedroom([seed](Bedroom& b) { b.world->random().reseed(seed); }) {
    for (int i = 0; i < 4; ++i) object(name(i)).setActive(true);
  }
  static std::string name(int i) { return scenes::indexed("Mosquitos", i); }
  // Aims at where the mosquito is at this moment, so it has to exist still: a swatted one is
  // removed after 5 s.
  void swat(int i) { finger->tap(screenOf(name(i))); }
};

TEST(BedroomMosquitos, TheFirstFlightTakesThreeOrFourWholeSeconds) {
  // Each flight draws its own length. Six seeds with four mosquitoes give 24 flights in which both
  // have to turn up.
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    Hunt g(seed);
    const int start = g.frame();
    std::vector<int> arrived(4, -1);
    // The longest flight is 240 frames, so 260 leave room for every arrival; one that never
    // arrives keeps its -1 and fails below.
    while (g.frame() < start + 260) {
      g.finger->idle();
      for (int i = 0; i < 4; ++i) {
        auto& m = g.object(Hunt::name(i));
        // Compared exactly, because the flight has to end on its goal itself and not just near it.
        if (arrived[static_cast<std::size_t>(i)] < 0 &&
            m.position() == m.getComponent<bedroom::Mosquitos>()->StartPosition)
          arrived[static_cast<std::size_t>(i)] = g.frame() - start - 1;  // from its first frame
      }
    }
    for (int frames : arrived) {
      EXPECT_TRUE(frames == 180 || frames == 240) << "seed " << seed << ": " << frames;
      seen.insert(frames);
    }
  }
  EXPECT_EQ(seen, (std::set<int>{180, 240})) << "both lengths come up";
}

TEST(BedroomMosquitos, TheFourthSwatBringsTheMaskAndLaterSwatsOnlyShowItAgain) {
  Hunt g;
  g.idle(90);  // every one buzzing
  for (int i = 0; i < 4; ++i) {
    g.swat(i);
    // The room counts the swats, and the count reaching 4 is what starts the mask step.
    EXPECT_EQ(g.room().IndexMosquitos, i + 1);
    EXPECT_EQ(g.object(Hunt::name(i)).layer(), 0) << "out of the mask, not swatted twice";
  }
  // The mask is due 60 frames after this one, so it is checked at 59 and again at 60.
  const int fourth = g.frame() - 1;
  while (g.frame() < fourth + 59) g.finger->idle();
  EXPECT_FALSE(g.shown("SleepingMask"));
  g.finger->idle();
  EXPECT_TRUE(g.shown("SleepingMask")) << "1 s after the fourth swat";
  // Swatted ones fall, silent, and are gone 5 s after the swat.
  EXPECT_LT(g.object(Hunt::name(0)).position().y, -1.0f);
  for (int i = 0; i < 4; ++i) {
    const auto stops = g.events("audio", {{"object", Hunt::name(i)}, {"op", "stop"}});
    EXPECT_FALSE(stops.empty());
  }
  // Five seconds are 300 frames. Searching among the inactive too tells a removed mosquito from a
  // merely hidden one.
  g.idle(300);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.world->findIncludingInactive(Hunt::name(i)), nullptr);
}

TEST(BedroomMosquitos, SwatsPastTheFourthStartTheMaskStepAgain) {
  Hunt g;
  g.idle(60);
  // Three swats are made up, so the next real one counts as the fourth.
  g.room().IndexMosquitos = 3;
  g.swat(0);
  g.idle(70);
  ASSERT_TRUE(g.shown("SleepingMask"));
  g.swat(1);
  EXPECT_EQ(g.room().IndexMosquitos, 5);
  g.idle(70);
  EXPECT_TRUE(g.shown("SleepingMask"));
  // The step runs again, but showing an object that is already shown records no second event.
  EXPECT_EQ(g.events("active", {{"object", "SleepingMask"}}).size(), 1u) << "shown once, never hidden";
}

TEST(BedroomMosquitos, ASwatBeforeTheHandShowsCancelsItAndOneWhileShownHidesIt) {
  {
    Hunt g;
    g.idle(60);
    g.swat(0);
    // The swat itself has to cancel the waiting call; the 300 frames after it show that nothing
    // else brings the hand up.
    EXPECT_FALSE(g.behaviour<bedroom::Mosquitos>(Hunt::name(0)).isInvoking("ShowHand"));
    g.idle(300);
    EXPECT_TRUE(g.events("active", {{"object", "Mosquitos_Hand"}}).empty()) << "never shown";
  }
  {
    Hunt g;
    g.idle(200);
    ASSERT_TRUE(g.shown("Mosquitos_Hand"));
    const Vec2 near = g.behaviour<engine::UIElement>("Mosquitos_Hand").screenPosition();
    const Vec2 want = g.screenOf(g.object(Hunt::name(0)).position() + Vec3{0.5f, -0.375f, 0});
    // Placed in the frame's updates, before the flight's tween moves on.
    EXPECT_NEAR(near.x, want.x, 5);
    EXPECT_NEAR(near.y, want.y, 5) << "it follows the flight";
    g.swat(0);
    EXPECT_FALSE(g.shown("Mosquitos_Hand"));
  }
}

TEST(BedroomMosquitos, ASwatClicksOnceOnTheSwattedMosquitosSource) {
  Hunt g;
  g.idle(90);  // every one buzzing
  g.swat(1);
  g.idle(30);
  // Not limited to one object, so a click from any other source as well would make the count 2.
  const auto clicks = g.events("audio", {{"clip", "Clip_Swat"}});
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["object"], Hunt::name(1));
  EXPECT_EQ(clicks[0]["op"], "play_once");
}

TEST(BedroomMosquitos, ASwatBeforeTheFirstBuzzKeepsItSilent) {
  Hunt g;
  // The mosquitoes were switched on just before, so this one is hit ahead of its first sound.
  g.swat(2);  // in the first frames, before its buzz is due
  g.idle(120);
  EXPECT_TRUE(g.events("audio", {{"object", Hunt::name(2)}, {"op", "play"}}).empty());
  // The neighbour is the control: it shows that 120 frames are long enough for a buzz, so the
  // silence above means something.
  const auto buzz = g.events("audio", {{"object", Hunt::name(1)}, {"op", "play"}});
  ASSERT_EQ(buzz.size(), 1u) << "the others buzz";
  EXPECT_GE(buzz[0]["pitch"].get<float>(), 1.0f);
  EXPECT_LE(buzz[0]["pitch"].get<float>(), 1.3f);
}

// Two mosquitoes under one tap: the first collider the test finds is the
// only one that dies, even though its fall takes it off the mask at once.
TEST(BedroomMosquitos, OneTapOnTwoOverlappingMosquitoesSwatsOnlyOne) {
  Hunt g;
  g.idle(60);
  // Between frames, so the tap's test sees both on the same spot.
  g.object(Hunt::name(1)).setPosition(g.object(Hunt::name(0)).position());
  g.swat(0);
  EXPECT_EQ(g.room().IndexMosquitos, 1);
  // Layer 0 marks a swatted mosquito: taps no longer find it there.
  const bool first = g.object(Hunt::name(0)).layer() == 0;
  const bool second = g.object(Hunt::name(1)).layer() == 0;
  EXPECT_NE(first, second) << "one falls, the other flies on";
  g.swat(first ? 1 : 0);
  EXPECT_EQ(g.room().IndexMosquitos, 2) << "and the one flying on is swatted by the next tap";
}

// The hand is placed after the flight has moved for the frame, so it stands
// where the mosquito is drawn, not where it was a frame ago.
TEST(BedroomMosquitos, TheHandStandsByTheMosquitoInEveryFrameOfItsFlight) {
  // Counts the frames really compared, as a seed may have no flight while the hand is up. Seeds
  // are tried until one gives some, and a count of zero fails the test.
  int checked = 0;
  for (std::uint64_t seed = 1; seed <= 6 && checked == 0; ++seed) {
    Hunt g(seed);
    auto& m = g.object(Hunt::name(0));
    auto& hand = g.behaviour<engine::UIElement>("Mosquitos_Hand");
    Vec3 last = m.position();
    // 420 frames are 7 s, well past the longest first flight of 4 s.
    for (int f = 0; f < 420; ++f) {
      g.finger->idle();
      // Frames in which the mosquito stood still are left out: a hand lagging one frame behind
      // would look right in them.
      if (g.shown("Mosquitos_Hand") && !(m.position() == last)) {
        const Vec2 want = g.screenOf(m.position() + Vec3{0.5f, -0.375f, 0});
        EXPECT_NEAR(hand.screenPosition().x, want.x, 1e-3) << "seed " << seed << " frame " << f;
        EXPECT_NEAR(hand.screenPosition().y, want.y, 1e-3) << "seed " << seed << " frame " << f;
        ++checked;
      }
      last = m.position();
    }
  }
  EXPECT_GT(checked, 0) << "some seed flies while the hand shows";
}

TEST(BedroomMosquitos, ATapThatMissesDoesNothing) {
  Hunt g;
  g.idle(60);
  g.finger->tap(g.screenOf(Vec3{3.0f, 5.0f, 0}));
  EXPECT_EQ(g.room().IndexMosquitos, 0);
  // Still off layer 0, so each one can be swatted by a later tap.
  for (int i = 0; i < 4; ++i) EXPECT_NE(g.object(Hunt::name(i)).layer(), 0);
}

}  // namespace
