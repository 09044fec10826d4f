// A full-screen ad holds the world: the game stands still behind it and goes
// on from where it stood when the ad closes. And the frame's stages run in
// their declared order, whatever order the services were made in.
#include <functional>
#include <utility>

#include "ads_fixture.h"
#include "engine/audio/audio.h"
#include "engine/interface/interface.h"
#include "engine/interface/ui.h"
#include "engine/render/clock.h"
#include "engine/render/video.h"
#include "scenes/scenes.h"
#include "shell/shell.h"
#include "tween/tween.h"

using namespace ads_test;
using adservice::AdService;

namespace {

// Presses and releases the pointer in the frames it is told.
struct Finger : engine::InputSource {
  std::function<void(engine::Input&)> next;
  void sample(engine::World&, engine::Input& in) override {
    if (next) std::exchange(next, nullptr)(in);
  }
};

// A piece of game that moves on in game time: a call, a task, and whatever
// press its per-frame hook reads.
struct Game : engine::Behaviour {
  std::vector<std::pair<std::string, int>> seen;  // what happened, in which frame
  Game() {
    registerCall("Called", [this] { note("call"); });
  }
  void note(const char* what) { seen.emplace_back(what, world().time().frameCount); }
  engine::Task waitHalfASecond() {
    co_await engine::seconds(0.5f);
    note("task");
  }
  void onFrame() override {
    if (world().input().pointerPressed()) note("press");
    if (world().input().pointerReleased()) note("release");
  }
};

// An interface button over the whole screen, under any ad.
engine::Button& gameButton(engine::World& w, std::vector<std::pair<std::string, int>>& seen) {
  engine::SceneObject& canvas = w.createObject("GameCanvas");
  canvas.addComponent<engine::Canvas>();
  engine::SceneObject& b = canvas.createChild("GameButton");
  auto& e = b.addComponent<engine::UIElement>();
  e.setAnchorMin({0, 0});
  e.setAnchorMax({1, 1});
  e.setSizeDelta({0, 0});
  b.addComponent<engine::Image>();
  auto& button = b.addComponent<engine::Button>();
  button.onClick([&seen, &w] { seen.emplace_back("click", w.time().frameCount); });
  return button;
}

// The house network with an interstitial loaded, and a finger on the screen.
AdService& fingeredAds(AdWorld& w, Finger& finger, adservice::HouseAdsConfig config) {
  engine::Interface::in(w.world);
  w.world.setInputSource(&finger);
  AdService& ads = adservice::installHouseAds(w.world, config);
  ads.init("key");
  w.frames(1);
  ads.loadInterstitial();
  w.frames(1);
  return ads;
}

}  // namespace

TEST(AdHold, AnInterstitialHoldsTheGameAndItsCountdownGoesOnUntilItCloses) {
  AdWorld w;
  Finger finger;
  engine::Audio::configure(w.world, {});
  AdService& ads = fingeredAds(w, finger, {1, 0, 0, 2});
  ASSERT_TRUE(ads.isInterstitialReady());

  engine::SceneObject& thing = w.world.createObject("Thing");
  auto& game = thing.addComponent<Game>();
  gameButton(w.world, game.seen);
  auto& source = thing.addComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::create("Hum", 48000 * 10, 1, 48000));
  source.play();
  tween::moveX(thing, 1, 1.0f).ease(tween::Ease::Linear);
  game.invoke("Called", 0.5f);
  game.startTask(game.waitHalfASecond());
  w.frames(10);  // a third of the way

  ads.showInterstitial();
  ASSERT_TRUE(ads.isFullScreenAdShowing());
  const float x = thing.position().x;
  const double gameTime = w.world.time().time;
  const double realTime = w.world.time().unscaledTime;
  const int playhead = source.timeSamples();
  auto countdown = [&] { return w.world.find("AdCountdown")->getComponent<engine::Text>()->text(); };
  const engine::Vec2 middle{540, 960};

  w.frames(1);
  EXPECT_TRUE(w.world.held());
  EXPECT_EQ(countdown(), "Back to the game in 2");
  // A press on the game under the ad reaches neither its button nor its hooks.
  finger.next = [&](engine::Input& in) { in.pointerDown(middle); };
  w.frames(1);
  finger.next = [&](engine::Input& in) { in.pointerUp(middle); };
  w.frames(1);
  w.frames(60);
  EXPECT_EQ(countdown(), "Back to the game in 1");
  EXPECT_TRUE(w.world.held());
  EXPECT_EQ(thing.position().x, x);
  EXPECT_EQ(w.world.time().time, gameTime);
  EXPECT_EQ(w.world.time().deltaTime, 0.0f);
  EXPECT_NEAR(w.world.time().unscaledTime - realTime, 63.0 / 60, 1e-6);
  EXPECT_EQ(source.timeSamples(), playhead);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_TRUE(game.seen.empty());
  EXPECT_EQ(w.world.time().timeScale, 1.0f);

  const int closed = [&] {
    for (int i = 0; i < 600 && w.overlayShowing(); ++i) w.frames(1);
    return w.frame();
  }();
  // The ad ran out at the start of this frame: the game goes on in it.
  EXPECT_FALSE(w.world.held());
  EXPECT_FALSE(ads.isFullScreenAdShowing());
  EXPECT_GT(thing.position().x, x);
  EXPECT_GT(source.timeSamples(), playhead);
  w.frames(60);
  // Twenty more frames of game time after the ten before it: half a second.
  EXPECT_EQ(game.seen, (std::vector<std::pair<std::string, int>>{{"call", closed + 19}, {"task", closed + 19}}));
  EXPECT_EQ(thing.position().x, 1.0f);
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClosed"), 1);
  EXPECT_EQ(frameOf(w.lines("ad_event").back()), closed);

  // Input reaches the game again.
  finger.next = [&](engine::Input& in) { in.pointerDown(middle); };
  w.frames(1);
  finger.next = [&](engine::Input& in) { in.pointerUp(middle); };
  w.frames(1);
  EXPECT_EQ(game.seen.size(), 5u);
  EXPECT_EQ(game.seen[2].first, "press");
  EXPECT_EQ(game.seen[3].first, "click");  // the interface, before the hooks
  EXPECT_EQ(game.seen[4].first, "release");
}

TEST(AdHold, APressMadeUnderTheAdIsNotTheGamesWhenItIsReleasedAfterIt) {
  AdWorld w;
  Finger finger;
  AdService& ads = fingeredAds(w, finger, quick());
  auto& game = w.world.createObject("Thing").addComponent<Game>();
  gameButton(w.world, game.seen);
  ads.showInterstitial();
  w.frames(1);
  const engine::Vec2 middle{540, 960};
  finger.next = [&](engine::Input& in) { in.pointerDown(middle); };
  w.frames(1);
  while (w.overlayShowing()) w.frames(1);  // the ad runs out under the finger
  w.frames(5);
  finger.next = [&](engine::Input& in) { in.pointerUp(middle); };
  w.frames(1);
  EXPECT_TRUE(game.seen.empty());
  finger.next = [&](engine::Input& in) { in.pointerDown(middle); };
  w.frames(1);
  EXPECT_EQ(game.seen, (std::vector<std::pair<std::string, int>>{{"press", w.frame()}}));
}

TEST(AdHold, ClosingByTheButtonLetsTheGameGoOnInTheNextFrame) {
  AdWorld w;
  Finger finger;
  AdService& ads = fingeredAds(w, finger, quick());
  ads.showInterstitial();
  w.frames(5);
  ASSERT_TRUE(w.world.held());
  const engine::Vec2 at = *w.world.screenPointOf(*w.world.find("AdClose"));
  finger.next = [at](engine::Input& in) { in.pointerDown(at); };
  w.frames(1);
  finger.next = [at](engine::Input& in) { in.pointerUp(at); };
  w.frames(1);
  EXPECT_FALSE(w.overlayShowing());
  EXPECT_TRUE(w.world.held());  // the frame of the click was held from its start
  const double before = w.world.time().time;
  w.frames(1);
  EXPECT_FALSE(w.world.held());
  EXPECT_GT(w.world.time().time, before);
}

// A window out of focus holds the game as an ad does, and each hold is its
// own: the ad closing behind a window out of focus leaves the game standing,
// silent, until the focus is back too.
TEST(AdHold, AFocusLossUnderAnAdHoldsTheGameUntilTheFocusIsBack) {
  AdWorld w;
  Finger finger;
  engine::Audio::configure(w.world, {});
  AdService& ads = fingeredAds(w, finger, quick());
  engine::SceneObject& thing = w.world.createObject("Thing");
  auto& game = thing.addComponent<Game>();
  auto& source = thing.addComponent<engine::AudioSource>();
  source.setClip(engine::AudioClip::create("Hum", 48000 * 10, 1, 48000));
  source.play();
  game.invoke("Called", 0.1f);
  ads.showInterstitial();
  w.frames(5);
  ASSERT_TRUE(w.world.held());

  // The window loses its focus, as the desktop backend reports it.
  w.world.pause();
  w.world.setUnfocusedHold(true);
  const double gameTime = w.world.time().time;
  const int playhead = source.timeSamples();
  for (int i = 0; i < 600 && w.overlayShowing(); ++i) w.frames(1);
  ASSERT_FALSE(ads.isFullScreenAdShowing());
  w.frames(30);
  EXPECT_TRUE(w.world.held()) << "the ad is gone, the focus is not back";
  EXPECT_EQ(w.world.time().time, gameTime);
  EXPECT_EQ(source.timeSamples(), playhead);
  EXPECT_TRUE(game.seen.empty());

  w.world.setUnfocusedHold(false);
  w.world.resume();
  w.frames(1);
  EXPECT_FALSE(w.world.held());
  EXPECT_GT(w.world.time().time, gameTime);
  EXPECT_GT(source.timeSamples(), playhead);
  w.frames(6);
  EXPECT_EQ(game.seen.size(), 1u);  // the call's tenth of a second came
}

// What the game had down when the ad came keeps its end: let go under the ad,
// it is let go in the frame the ad closes, so a dragged tool never stays in
// the hand without a button; kept down, it stays the game's. A press made
// under the ad is the ad's.
TEST(AdHold, WhatTheGameHadDownIsLetGoWhenTheAdClosesIfItWasLetGoUnderIt) {
  struct Case {
    const char* name;
    bool upUnderTheAd, downAgainUnderTheAd;
    // The game's view in the frame the ad closes, and what it sees after.
    bool releasedAtClose, heldAtClose, laterRelease;
  };
  const Case cases[] = {
      {"let go under the ad", true, false, true, false, false},
      {"let go and pressed again under the ad", true, true, true, false, false},
      {"kept down through the ad", false, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdWorld w;
    Finger finger;
    AdService& ads = fingeredAds(w, finger, quick());
    auto& game = w.world.createObject("Thing").addComponent<Game>();
    const engine::Vec2 middle{540, 960};
    finger.next = [&](engine::Input& in) { in.pointerDown(middle); };
    w.frames(2);
    ASSERT_EQ(game.seen.size(), 1u);  // the game's press
    const int pressed = game.seen[0].second;
    ads.showInterstitial();
    w.frames(2);
    ASSERT_TRUE(w.world.held());
    if (c.upUnderTheAd) {
      finger.next = [&](engine::Input& in) { in.pointerUp(middle); };
      w.frames(2);
    }
    if (c.downAgainUnderTheAd) {
      finger.next = [&](engine::Input& in) { in.pointerDown(middle); };
      w.frames(2);
    }
    while (w.world.held()) w.frames(1);
    const int closed = w.frame();
    EXPECT_EQ(w.world.input().pointerReleased(), c.releasedAtClose);
    EXPECT_EQ(w.world.input().pointerHeld(), c.heldAtClose);
    EXPECT_FALSE(w.world.input().pointerPressed());
    const auto atClose = game.seen;
    w.frames(3);
    finger.next = [&](engine::Input& in) { in.pointerUp(middle); };
    w.frames(2);
    std::vector<std::pair<std::string, int>> expected{{"press", pressed}};
    if (c.releasedAtClose) expected.emplace_back("release", closed);
    EXPECT_EQ(atClose, expected);
    if (c.laterRelease) expected.emplace_back("release", closed + 4);
    EXPECT_EQ(game.seen, expected);
  }
}

namespace {

// The same little game in a world whose services were made in the given order.
std::vector<std::string> traceOfAGame(bool reversed) {
  AdWorld w;
  Finger finger;
  w.world.setInputSource(&finger);
  std::vector<std::function<void()>> make{
      [&] { engine::Interface::in(w.world); },
      [&] { adservice::installHouseAds(w.world, quick()); },
      [&] { engine::detail::AnimationClock::in(w.world); },
      [&] { tween::Tweens::in(w.world); },
      [&] { engine::Audio::in(w.world); },
  };
  if (reversed) std::reverse(make.begin(), make.end());
  for (auto& m : make) m();

  AdService& ads = AdService::in(w.world);
  std::vector<std::pair<std::string, int>> seen;
  engine::Button& button = gameButton(w.world, seen);
  // A clip of half a second played once, and a tween of the same length
  // whose end writes a text: both end in the same frame.
  engine::SceneObject& screen = w.world.createObject("Screen");
  screen.addComponent<engine::MeshRenderer>(engine::Shape::quad());
  auto clip = std::make_shared<engine::VideoClip>();
  clip->name = "Clip_Screen";
  for (int i = 0; i < 6; ++i) clip->frames.push_back(std::make_shared<engine::Bitmap>(2, 2));
  auto& video = screen.addComponent<engine::VideoPlayer>();
  video.setLooping(false);
  video.setClip(clip);
  video.play();
  auto& label = button.object().createChild("Label").addComponent<engine::Text>();
  tween::moveX(screen, 1, 0.5f).onComplete([&label] { label.setText("done"); });
  // The first ad event arrives in the frame the button is clicked.
  finger.next = [](engine::Input& in) { in.pointerDown({10, 10}); };
  w.frames(1);
  ads.init("key");
  finger.next = [](engine::Input& in) { in.pointerUp({10, 10}); };
  w.frames(40);
  return w.world.trace().lines();
}

}  // namespace

TEST(FrameStages, ServicesMadeInAnotherOrderGiveTheSameTrace) {
  const auto forwards = traceOfAGame(false);
  EXPECT_EQ(traceOfAGame(true), forwards);
  // And the declared order shows: the click before the ad event of its frame,
  // the video's end (animation) before what the tween's end wrote.
  auto at = [&](const std::string& part) {
    return std::find_if(forwards.begin(), forwards.end(),
                        [&](const std::string& l) { return l.find(part) != std::string::npos; }) -
           forwards.begin();
  };
  ASSERT_LT(at("\"ev\":\"click\""), static_cast<long>(forwards.size()));
  EXPECT_EQ(frameOf(forwards[at("\"ev\":\"click\"")]), frameOf(forwards[at("sdkInitializationCompleted")]));
  EXPECT_LT(at("\"ev\":\"click\""), at("sdkInitializationCompleted"));
  ASSERT_LT(at("\"state\":\"end\""), static_cast<long>(forwards.size()));
  EXPECT_EQ(frameOf(forwards[at("\"state\":\"end\"")]), frameOf(forwards[at("\"text\":\"done\"")]));
  EXPECT_LT(at("\"state\":\"end\""), at("\"text\":\"done\""));
}

// The game controller's room change under the real ad manager: its
// interstitial comes over the old room, and the new room loads only once the
// ad has closed and the controller's quarter of a second has passed.
TEST(AdHold, ARoomChangeShowsItsAdOverTheOldRoomAndLoadsTheNewOneAfterIt) {
  AdWorld w;
  engine::Audio::configure(w.world, {});
  engine::Interface::in(w.world);
  scenes::registerAll(w.world);
  adservice::installHouseAds(w.world, {1, 0, 0, 1});
  w.world.loadScene("BedRoom");
  w.frames(3);
  ASSERT_TRUE(AdService::in(w.world).isInterstitialReady());

  MainGame::Instance->OnClick_Kitchen();
  const int pressed = w.frame();
  ASSERT_TRUE(w.overlayShowing());
  int closed = -1;
  int leftUnderTheAd = -1;
  while (w.world.activeSceneName() == "BedRoom" && w.frame() < pressed + 600) {
    w.frames(1);
    if (closed < 0 && !w.overlayShowing()) closed = w.frame();
    if (closed < 0 && w.world.activeSceneName() != "BedRoom") leftUnderTheAd = w.frame();
  }
  EXPECT_EQ(closed, pressed + 60);
  EXPECT_EQ(leftUnderTheAd, -1);
  EXPECT_EQ(w.world.activeSceneName(), "Kitchen");
  // The load is asked for 0.25 s of game time after the ad: none passed under it.
  auto loads = w.lines("scene");
  std::erase_if(loads, [](const std::string& l) { return field(l, "name") != "Kitchen" || field(l, "phase") != "load"; });
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(frameOf(loads[0]), closed + 14);
  EXPECT_FALSE(w.world.held());
}
