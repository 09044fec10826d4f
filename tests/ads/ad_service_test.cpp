// The ad service and its house network: settings, timing, the full-screen
// overlay, the banner strip, and when events arrive.
#include <functional>
#include <utility>

#include "ads_fixture.h"
#include "engine/interface/interface.h"
#include "engine/interface/ui.h"

using namespace ads_test;
using adservice::AdService;
using adservice::HouseAdsConfig;

namespace {

// Writes each hook into a journal as name@frame, so hook calls and event deliveries recorded by
// the test land in one list and their relative order can be compared.
struct Stamp : engine::Behaviour {
  std::vector<std::string>* journal;
  explicit Stamp(std::vector<std::string>& j) : journal(&j) {}
  void note(const char* what) {
    journal->push_back(what + std::string("@") + std::to_string(world().time().frameCount));
  }
  void onFirstFrame() override { note("first"); }
  void onFrame() override { note("frame"); }
};

// Calling click() on the result reaches the button directly, without pointer input or a frame, so
// the tests can look at the state between a click and the frame that answers it.
engine::Button& buttonOf(engine::World& w, const char* name) {
  engine::SceneObject* o = w.find(name);
  EXPECT_NE(o, nullptr) << name;
  return *o->getComponent<engine::Button>();
}

// Does one thing to the pointer in the next frame's input.
struct Finger : engine::InputSource {
  // Holds one action at a time. The exchange empties it before the action runs, so a press set for
  // one frame isn't repeated in the next.
  std::function<void(engine::Input&)> next;
  void sample(engine::World&, engine::Input& in) override {
    if (next) std::exchange(next, nullptr)(in);
  }
};

// Initialised, with an interstitial and a rewarded video loaded.
AdService& readyService(AdWorld& w, HouseAdsConfig config) {
  // Needs a config with fill=1 and load=0: each load gets a single frame to arrive, and the
  // default 0.5 s delay would fail the checks below. A failure chance is harmless here because it
  // acts on showing, not loading. Two frames have passed on return.
  AdService& ads = adservice::installHouseAds(w.world, config);
  ads.init("key");
  // Initialisation completes in a frame, not inside init(), and a load asked for before that is
  // refused with kNotInitialised.
  w.frames(1);
  ads.loadInterstitial();
  ads.loadRewardedVideo();
  w.frames(1);
  EXPECT_TRUE(ads.isInterstitialReady());
  EXPECT_TRUE(ads.isRewardedVideoAvailable());
  return ads;
}

}  // namespace

TEST(HouseAdsConfigTest, ParsesEveryKeyAndRejectsWhatItCannotUse) {
  const HouseAdsConfig defaults;
  EXPECT_EQ(adservice::formatHouseAdsConfig(defaults), "fill=1,load=0.5,fail=0,length=3");

  // Keys may come in any order with spaces around them, and those left out keep their defaults:
  // "fail=0.5,fill=0" still has load 0.5 and length 3. Results are compared through their
  // formatted text.
  struct Good {
    const char* text;
    HouseAdsConfig want;
  };
  for (const Good& c : {Good{"", defaults}, Good{"fill=0.25,load=0,fail=1,length=2", {0.25f, 0, 1, 2}},
                        Good{" length = 5 ", {1, 0.5f, 0, 5}}, Good{"fail=0.5,fill=0", {0, 0.5f, 0.5f, 3}}}) {
    std::string error;
    auto got = adservice::parseHouseAdsConfig(c.text, &error);
    ASSERT_TRUE(got) << c.text << ": " << error;
    EXPECT_EQ(adservice::formatHouseAdsConfig(*got), adservice::formatHouseAdsConfig(c.want)) << c.text;
  }
  // In turn: a chance above 1, a chance below 0, a negative delay, a word for a number, an
  // infinite length, an unknown key, a repeated key, a key without a value, a trailing comma, and
  // trailing characters after a number. Empty text, by contrast, is valid and means the defaults.
  for (const char* bad : {"fill=2", "fail=-0.1", "load=-1", "length=x", "length=inf", "speed=1", "fill=1,fill=0",
                          "fill", "fill=1,", "fill=0.5x"}) {
    std::string error;
    EXPECT_FALSE(adservice::parseHouseAdsConfig(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// Each handler makes the next request from inside its own delivery, so the chain moves one step a
// frame: initialised in frame 1, ready in 2, opened in 3. Within a frame the delivery comes ahead
// of both onFirstFrame and onFrame.
TEST(AdServiceTest, EventsArriveBetweenFramesBeforeAnyHookNeverInsideACall) {
  AdWorld w;
  std::vector<std::string> journal;
  w.world.createObject("stamp").addComponent<Stamp>(journal);
  AdService& ads = adservice::installHouseAds(w.world, quick());
  auto& e = ads.events();
  auto stamp = [&](const char* what) { journal.push_back(what + std::string("@") + std::to_string(w.frame())); };
  // Calls made from inside a delivery answer in a later frame, even an
  // instant load.
  e.sdkInitializationCompleted.subscribe([&] {
    stamp("initialised");
    ads.loadInterstitial();
  });
  e.interstitialAdReady.subscribe([&] {
    stamp("ready");
    ads.showInterstitial();
  });
  e.interstitialAdOpened.subscribe([&] { stamp("opened"); });

  ads.init("key");
  // The handler is already subscribed, so an entry here would mean that init() called it directly.
  EXPECT_TRUE(journal.empty());
  w.frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"initialised@1", "first@1", "frame@1", "ready@2", "frame@2", "opened@3",
                                               "frame@3"}));
  // Every delivery is in the trace, legacy family first.
  EXPECT_EQ(w.delivered(),
            (std::vector<std::string>{"sdkInitializationCompleted", "interstitialAdReady", "interstitialUnit.onAdReady",
                                      "interstitialAdOpened", "interstitialUnit.onAdOpened",
                                      "interstitialAdShowSucceeded", "interstitialUnit.onAdShowSucceeded"}));
}

TEST(AdServiceTest, WhatAClickAsksForIsAnsweredInTheNextFrame) {
  AdWorld w;
  // The interface hands out its clicks in the same stage as the ad service
  // its events, and here before it.
  engine::Interface::in(w.world);
  Finger finger;
  w.world.setInputSource(&finger);
  AdService& ads = readyService(w, quick());
  ads.showInterstitial();
  w.frames(1);
  // Taken a frame after the ad was shown, so the overlay has been through one frame before its
  // button's position is read.
  const engine::Vec2 at = *w.world.screenPointOf(*w.world.find("AdClose"));
  finger.next = [at](engine::Input& in) { in.pointerDown(at); };
  w.frames(1);
  // The click counts on release, at the same point as the press. Only three frames of the
  // one-second ad have run by then, so its own countdown, due after 60, can't be what closes it.
  finger.next = [at](engine::Input& in) { in.pointerUp(at); };
  w.frames(1);
  const int clicked = w.frame();
  // The overlay goes within the frame of the click, while the closed event waits for the next one.
  // Code reacting to the event therefore runs after the ad has left the screen.
  EXPECT_FALSE(w.overlayShowing());
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClosed"), 0);
  w.frames(1);
  auto closed = w.lines("ad_event");
  std::erase_if(closed, [](const std::string& l) { return field(l, "name") != "interstitialAdClosed"; });
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(frameOf(closed[0]), clicked + 1);
}

TEST(AdServiceTest, LoadsTakeTheirDelayInUnscaledTimeStandStillWhenPausedAndFillDecides) {
  AdWorld w;
  AdService& ads = adservice::installHouseAds(w.world, {1, 0.5f, 0, 3});
  std::vector<int> failures;
  ads.events().interstitialAdLoadFailed.subscribe([&](const adservice::AdError& e) { failures.push_back(e.code); });

  ads.loadInterstitial();  // before init
  ads.init("");            // no key: never initialised
  w.frames(2);
  // One failure, from the early load. The empty key adds no error of its own; it shows in the
  // missing completion event below.
  EXPECT_EQ(failures, (std::vector<int>{adservice::errors::kNotInitialised}));
  EXPECT_EQ(AdWorld::count(w.delivered(), "sdkInitializationCompleted"), 0);

  ads.init("key");
  // At half speed a delay counted in scaled time would need 60 frames for its 0.5 s; the 30 frames
  // expected below show that the load ignores the scale.
  w.world.setTimeScale(0.5f);  // ads keep real time
  w.frames(1);
  ads.loadInterstitial();
  const int asked = w.frame();
  w.frames(29);
  EXPECT_FALSE(ads.isInterstitialReady());
  w.frames(1);
  EXPECT_TRUE(ads.isInterstitialReady());
  EXPECT_EQ(frameOf(w.lines("ad_event").back()), asked + 30);

  ads.loadRewardedVideo();
  ads.setPaused(true);
  // Twice the load's delay, yet none of it counts: after resuming, the load still needs its full
  // 30 frames.
  w.frames(60);
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  ads.setPaused(false);
  w.frames(30);
  EXPECT_TRUE(ads.isRewardedVideoAvailable());

  AdWorld empty;
  // With fill=0 both loads come back empty. The interstitial reports a load failure, while the
  // rewarded video reports itself unavailable, even though it was never available before.
  AdService& none = adservice::installHouseAds(empty.world, {0, 0, 0, 3});
  std::vector<std::string> unavailable;
  none.events().rewardedUnit.onAdUnavailable.subscribe([&] { unavailable.push_back("unavailable"); });
  none.init("key");
  empty.frames(1);
  none.loadInterstitial();
  none.loadRewardedVideo();
  empty.frames(5);
  EXPECT_FALSE(none.isInterstitialReady());
  EXPECT_FALSE(none.isRewardedVideoAvailable());
  EXPECT_EQ(AdWorld::count(empty.delivered(), "interstitialAdLoadFailed"), 1);
  EXPECT_EQ(unavailable.size(), 1u);
}

TEST(AdServiceTest, AFullScreenAdCountsDownClosesByItselfOrByItsButtonAndOutlivesARoomChange) {
  AdWorld w;
  w.world.registerScene({"Here", 0, [](engine::World& wd) { wd.createObject("HereThing"); }});
  w.world.registerScene({"There", 1, [](engine::World& wd) { wd.createObject("ThereThing"); }});
  w.world.loadScene("Here");
  AdService& ads = readyService(w, {1, 0, 0, 3});

  ads.showInterstitial();
  const int shown = w.frame();
  ASSERT_TRUE(w.overlayShowing());
  // Finds the text again on each call, so it reads the overlay as it stands after the room change.
  auto countdown = [&] { return w.world.find("AdCountdown")->getComponent<engine::Text>()->text(); };
  EXPECT_EQ(countdown(), "Back to the game in 3");
  w.world.loadScene("There");  // a room change right after asking for an ad
  w.frames(60);
  ASSERT_TRUE(w.overlayShowing());
  EXPECT_EQ(countdown(), "Back to the game in 2");
  // A click on the panel is reported as a click on the ad and leaves it open with its countdown
  // unchanged.
  buttonOf(w.world, "AdPanel").click();
  // 60 + 119 = 179 frames, one short of the 3 s ad's 180.
  w.frames(119);
  EXPECT_TRUE(w.overlayShowing());
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClosed"), 0);
  w.frames(1);
  EXPECT_FALSE(w.overlayShowing());
  auto closed = w.lines("ad_event");
  // The last line belongs to the unit family because it's delivered after the legacy one. An ad
  // that runs out reports its closing in that same frame, shown + 180, unlike one closed by its
  // button.
  EXPECT_EQ(field(closed.back(), "name"), "interstitialUnit.onAdClosed");
  EXPECT_EQ(frameOf(closed.back()), shown + 180);
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClicked"), 1);

  ads.loadInterstitial();
  w.frames(1);
  ads.showInterstitial();
  w.frames(10);
  buttonOf(w.world, "AdClose").click();
  EXPECT_FALSE(w.overlayShowing());
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClosed"), 1);  // not inside the click
  w.frames(1);
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClosed"), 2);
  // Well past the 180 frames the second ad would have lasted: closing by the button also ends its
  // countdown, so no second closed event follows.
  w.frames(300);
  EXPECT_EQ(AdWorld::count(w.delivered(), "interstitialAdClosed"), 2);
}

TEST(AdServiceTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  AdWorld w;
  AdService& ads = readyService(w, quick());
  // Loading has already put events in the trace; this mark leaves them out of the comparison
  // below.
  const std::size_t before = w.delivered().size();
  ads.showRewardedVideo();
  // The video is used up inside the call, though the event announcing it comes in the next frame.
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  // The full second of the ad. The reward is delivered before the close, so a handler for the
  // close can rely on the reward having been handled.
  w.frames(60);
  auto all = w.delivered();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
            (std::vector<std::string>{"rewardedVideoAvailabilityChanged", "rewardedUnit.onAdUnavailable",
                                      "rewardedVideoAdOpened", "rewardedUnit.onAdOpened", "rewardedVideoAdStarted",
                                      "rewardedVideoAdEnded", "rewardedVideoAdRewarded", "rewardedUnit.onAdRewarded",
                                      "rewardedVideoAdClosed", "rewardedUnit.onAdClosed"}));

  ads.loadRewardedVideo();
  w.frames(1);
  ads.showRewardedVideo();
  // Half the video. The 60 frames after the click pass its original end, which shows that neither
  // a late reward nor a second close arrives.
  w.frames(30);
  buttonOf(w.world, "AdClose").click();
  w.frames(60);
  EXPECT_EQ(AdWorld::count(w.delivered(), "rewardedVideoAdClosed"), 2);
  EXPECT_EQ(AdWorld::count(w.delivered(), "rewardedVideoAdRewarded"), 1);
}

TEST(AdServiceTest, AShowThatFailsUsesTheAdUpAndSaysWhy) {
  AdWorld w;
  AdService& ads = readyService(w, {1, 0, 1, 3});
  // Interstitial failures are read from the unit family and rewarded ones from the legacy family,
  // so both families' failure events get exercised.
  std::vector<int> interstitial, rewarded;
  ads.events().interstitialUnit.onAdShowFailed.subscribe(
      [&](const adservice::AdError& e, const adservice::AdInfo&) { interstitial.push_back(e.code); });
  ads.events().rewardedVideoAdShowFailed.subscribe([&](const adservice::AdError& e) { rewarded.push_back(e.code); });

  ads.showInterstitial();
  ads.showRewardedVideo();
  EXPECT_FALSE(ads.isInterstitialReady());
  EXPECT_FALSE(ads.isRewardedVideoAvailable());
  // The failed show above took the only interstitial, so this one reports kNotReady. Both codes
  // arrive in the next frame, in the order of the calls.
  ads.showInterstitial();  // nothing left to show
  w.frames(1);
  EXPECT_FALSE(w.overlayShowing());
  EXPECT_EQ(interstitial, (std::vector<int>{adservice::errors::kShowFailed, adservice::errors::kNotReady}));
  EXPECT_EQ(rewarded, (std::vector<int>{adservice::errors::kShowFailed}));
}

TEST(AdServiceTest, TheBannerIsAStripAtTheEdgeOfTheSafeAreaAndTheCloseButtonStaysInsideIt) {
  for (float notch : {0.0f, 100.0f}) {
    for (auto position : {adservice::BannerPosition::Top, adservice::BannerPosition::Bottom}) {
      const bool top = position == adservice::BannerPosition::Top;
      SCOPED_TRACE(std::string(top ? "top" : "bottom") + ", notch " + std::to_string(notch));
      AdWorld w;
      engine::Screen& screen = w.world.screen();
      screen.safeY = notch;
      // The notch is taken off both ends. With 100 the safe area runs from y = 100 to 1820, and y
      // grows upwards.
      screen.safeHeight = 1920 - 2 * notch;
      AdService& ads = adservice::installHouseAds(w.world, quick());
      ads.init("key");
      w.frames(1);
      ads.loadBanner(adservice::BannerSize::standard(), position);
      ads.loadInterstitial();
      // Even an instant banner isn't built inside the call; the strip appears in the next frame.
      EXPECT_EQ(w.world.find("AdBannerStrip"), nullptr);
      w.frames(1);
      engine::SceneObject* strip = w.world.find("AdBannerStrip");
      ASSERT_NE(strip, nullptr);
      const engine::Rect r = strip->getComponent<engine::UIElement>()->screenRect();
      EXPECT_FLOAT_EQ(r.width, 960);
      EXPECT_FLOAT_EQ(r.height, 150);
      EXPECT_FLOAT_EQ(r.x + r.width / 2, 540);
      // The edge facing the screen's border is the one checked: at notch 100 a top strip ends at
      // 1820 and a bottom strip starts at 100.
      EXPECT_FLOAT_EQ(top ? r.y + r.height : r.y, top ? 1920 - notch : notch);
      buttonOf(w.world, "AdBannerStrip").click();
      w.frames(1);
      EXPECT_EQ(AdWorld::count(w.delivered(), "bannerAdClicked"), 1);

      // The full-screen ad covers the notch; its close button keeps clear of it.
      ads.showInterstitial();
      ASSERT_TRUE(w.overlayShowing());
      const engine::Rect panel = w.world.find("AdPanel")->getComponent<engine::UIElement>()->screenRect();
      EXPECT_FLOAT_EQ(panel.height, 1920);
      const engine::Rect close = w.world.find("AdClose")->getComponent<engine::UIElement>()->screenRect();
      // The button's upper edge lies 40 below the top of the safe area: 1920 - 100 - 40 = 1780
      // with the notch, 1880 without.
      EXPECT_FLOAT_EQ(close.y + close.height, 1920 - notch - 40);
    }
  }
}

TEST(AdServiceTest, ChancesFollowTheSeedAndCertainOutcomesDrawNothing) {
  // Plays 24 rounds in a fresh world and returns a letter for each: '-' when the load wasn't
  // filled, 'S' when the ad was shown, 'F' when it loaded but failed to show.
  auto outcomes = [](HouseAdsConfig config, std::uint64_t seed, std::uint32_t* nextDraw) {
    AdWorld w;
    w.world.random().reseed(seed);
    AdService& ads = adservice::installHouseAds(w.world, config);
    ads.init("key");
    w.frames(1);
    std::string seen;
    for (int i = 0; i < 24; ++i) {
      ads.loadInterstitial();
      w.frames(1);
      const bool ready = ads.isInterstitialReady();
      if (ready) ads.showInterstitial();
      w.frames(1);
      seen += !ready ? '-' : w.overlayShowing() ? 'S' : 'F';
      // Clears the screen for the next round. An overlay left open would make a later failed show
      // read as 'S'.
      if (w.overlayShowing()) buttonOf(w.world, "AdClose").click();
    }
    if (nextDraw) *nextDraw = w.world.random().next();
    return seen;
  };
  // On average half the loads fill and half of those show, so about 12 '-', 6 'S' and 6 'F' in 24
  // rounds. The exact string isn't pinned, only that the same seed repeats it and that all three
  // letters occur.
  const HouseAdsConfig chancy{0.5f, 0, 0.5f, 1};
  const std::string first = outcomes(chancy, 7, nullptr);
  EXPECT_EQ(first, outcomes(chancy, 7, nullptr));
  EXPECT_NE(first.find('-'), std::string::npos);
  EXPECT_NE(first.find('S'), std::string::npos);
  EXPECT_NE(first.find('F'), std::string::npos);

  std::uint32_t next = 0;
  EXPECT_EQ(outcomes(quick(), 7, &next), std::string(24, 'S'));
  // If any of the 24 certain rounds had drawn a number, the world's generator would have moved
  // past the first value of a fresh one with the same seed.
  EXPECT_EQ(next, engine::Random(7).next());
}
