// The ad manager on the house network: the gap between ads, the kitchen's
// resumption, the rewarded video, consent, the key and the single instance.
#include "ads/ad_manager.h"

#include <cstdlib>

#include "ads_fixture.h"
#include "engine/interface/ui.h"
#include "rooms/kitchen/kitchen.h"

using namespace ads_test;
using ads::AdManager;
using adservice::HouseAdsConfig;

namespace {

struct WatchedKitchen : kitchen::Kitchen {
  std::vector<int> steps;  // the frame of every step started
  void ManageStep() override { steps.push_back(world().time().frameCount); }
  // The kitchen's own first step, 0.5 s in, is not the ad manager's doing.
  void onFirstFrame() override {}
};

// Records ShowAds in every frame's per-frame hooks.
struct GapWatch : engine::Behaviour {
  std::vector<bool> seen;
  void onFrame() override { seen.push_back(AdManager::Instance->ShowAds); }
};

struct ManagerWorld : AdWorld {
  AdManager* manager = nullptr;
  WatchedKitchen* kitchen = nullptr;

  // A manager as the scenes make it, on the house network with `config`;
  // after three frames it is initialised and holds an interstitial and a
  // rewarded video (instant loads).
  void start(HouseAdsConfig config = quick(), int timer = 30) {
    adservice::installHouseAds(world, config);
    manager = &ads::addAdManager(world);
    manager->TimerBetweenAds = timer;
    kitchen = &world.createObject("Kitchen").addComponent<WatchedKitchen>();
    frames(3);
  }
  adservice::AdService& service() { return adservice::AdService::in(world); }
  // Runs until the full-screen ad has gone; the frame it went in.
  int untilClosed() {
    for (int i = 0; i < 600 && overlayShowing(); ++i) frames(1);
    return frame();
  }
  int opsNamed(const std::string& op) { return count(ops(), op); }
};

struct AdManagerTest : ::testing::Test, ManagerWorld {};

}  // namespace

TEST_F(AdManagerTest, TheFirstRequestShowsAnAdAtOnceAndTheGapFollowsItsClose) {
  start();
  ASSERT_TRUE(service().isInterstitialReady());
  manager->ShowInterstitial("");
  EXPECT_TRUE(overlayShowing());  // no gap before the first ad
  EXPECT_TRUE(manager->ShowAds);
  const int closed = untilClosed();
  EXPECT_FALSE(manager->ShowAds);
  EXPECT_TRUE(manager->isInvoking("ReactiveAds"));

  // Inside the gap nothing is shown, and nothing asked for, even with an ad ready.
  frames(1);
  ASSERT_TRUE(service().isInterstitialReady());
  const int asked = opsNamed("isInterstitialReady");
  manager->ShowInterstitial("");
  frames(1);
  EXPECT_FALSE(overlayShowing());
  EXPECT_EQ(opsNamed("isInterstitialReady"), asked);
  EXPECT_EQ(opsNamed("showInterstitial"), 1);
  EXPECT_EQ(manager->SideID, "");

  frames(closed + 30 * 60 - 1 - frame());
  EXPECT_FALSE(manager->ShowAds);
  frames(1);
  EXPECT_TRUE(manager->ShowAds);
  manager->ShowInterstitial("");
  EXPECT_TRUE(overlayShowing());
}

TEST_F(AdManagerTest, AZeroGapOpensAgainInTheFrameTheAdClosed) {
  start(quick(), 0);
  auto& watch = world.createObject("watch").addComponent<GapWatch>();
  manager->ShowInterstitial("");
  frames(1);
  watch.seen.clear();
  const int closed = untilClosed();
  // Per-frame hooks of the closing frame still see the gap; the zero-second
  // call runs after them, in the same frame.
  ASSERT_FALSE(watch.seen.empty());
  EXPECT_FALSE(watch.seen.back());
  EXPECT_TRUE(manager->ShowAds);
  EXPECT_FALSE(manager->isInvoking("ReactiveAds"));
  EXPECT_EQ(frame(), closed);
  frames(1);  // the next ad loads
  manager->ShowInterstitial("");
  EXPECT_TRUE(overlayShowing());
}

TEST_F(AdManagerTest, TheKitchenGoesOnOnceWhenItsAdCloses) {
  start();
  manager->ShowInterstitial("Kitchen");
  ASSERT_TRUE(overlayShowing());
  EXPECT_EQ(manager->SideID, "Kitchen");
  frames(59);
  EXPECT_TRUE(kitchen->steps.empty());
  const int closed = untilClosed();
  EXPECT_EQ(kitchen->steps, (std::vector<int>{closed}));
  EXPECT_EQ(frameOf(lines("ad_event").back()), closed);
  EXPECT_EQ(manager->SideID, "");
  frames(120);
  EXPECT_EQ(kitchen->steps.size(), 1u);
}

TEST_F(AdManagerTest, TheKitchenGoesOnAtOnceWhenNoAdIsShown) {
  struct Case {
    const char* name;
    HouseAdsConfig config;
    bool inGap;
    bool stepInsideTheCall;  // else in the next frame, when the failure arrives
  };
  for (const Case& c : {Case{"inside the gap", quick(), true, true}, Case{"none loaded", {0, 0, 0, 1}, false, true},
                        Case{"the ad fails to show", {1, 0, 1, 1}, false, false}}) {
    SCOPED_TRACE(c.name);
    ManagerWorld t;
    t.start(c.config);
    if (c.inGap) t.manager->ShowAds = false;
    const int loadsBefore = t.opsNamed("loadInterstitial");
    t.manager->ShowInterstitial("Kitchen");
    EXPECT_EQ(t.kitchen->steps.size(), c.stepInsideTheCall ? 1u : 0u);
    t.frames(1);
    EXPECT_EQ(t.kitchen->steps.size(), 1u);
    EXPECT_EQ(t.manager->SideID, "");
    EXPECT_FALSE(t.overlayShowing());
    // Outside the gap a new interstitial is asked for; inside it, none.
    EXPECT_EQ(t.opsNamed("loadInterstitial"), loadsBefore + (c.inGap ? 0 : 1));
    // A failure to show leaves interstitials allowed, as an ad not ready does.
    EXPECT_EQ(t.manager->ShowAds, !c.inGap);
    t.frames(120);
    EXPECT_EQ(t.kitchen->steps.size(), 1u);
  }
}

TEST_F(AdManagerTest, AClosedRewardedVideoRestartsTheGapAndItsRewardChangesNothingElse) {
  start();
  manager->ShowInterstitial("");
  untilClosed();
  frames(600);  // 10 s into the 30 s gap
  manager->ShowRewardedVideo();
  ASSERT_TRUE(overlayShowing());
  EXPECT_FALSE(manager->isInvoking("ReactiveAds"));  // the gap waits for the video
  manager->SideID = "Kitchen";
  const int rewardedVideos = opsNamed("loadRewardedVideo");
  const int closed = untilClosed();
  EXPECT_EQ(count(delivered(), "rewardedVideoAdRewarded"), 1);
  EXPECT_EQ(manager->SideID, "");
  EXPECT_TRUE(kitchen->steps.empty());
  EXPECT_FALSE(manager->ShowAds);
  EXPECT_EQ(opsNamed("loadRewardedVideo"), rewardedVideos + 1);

  frames(closed + 30 * 60 - 1 - frame());
  EXPECT_FALSE(manager->ShowAds);
  manager->ShowInterstitial("");
  EXPECT_FALSE(overlayShowing());
  frames(1);
  EXPECT_TRUE(manager->ShowAds);
}

TEST_F(AdManagerTest, ARewardedVideoThatFailsAllowsInterstitialsAtOnceAndOneNotLoadedIsAskedFor) {
  start({1, 0, 1, 1});
  manager->ShowAds = false;
  manager->ShowRewardedVideo();
  EXPECT_FALSE(manager->ShowAds);
  frames(1);
  EXPECT_TRUE(manager->ShowAds);

  const int shows = opsNamed("showRewardedVideo");
  const int loads = opsNamed("loadRewardedVideo");
  ASSERT_FALSE(service().isRewardedVideoAvailable());
  manager->ShowRewardedVideo();
  EXPECT_EQ(opsNamed("showRewardedVideo"), shows);
  EXPECT_EQ(opsNamed("loadRewardedVideo"), loads + 1);
}

TEST_F(AdManagerTest, StartUpSendsTheKeyTheConsentInOrderAndAsksForTheAds) {
  using M = AdManager;
  struct Case {
    const char* name;
    int coppa, children, age, gdpr;
  };
  for (const Case& c : {Case{"all on", 1, 1, 1, 1}, Case{"all off", 0, 0, 0, 0}, Case{"coppa unknown", 2, 1, 0, 1},
                        Case{"the rest unknown", 0, -1, 7, 3}}) {
    SCOPED_TRACE(c.name);
    AdWorld w;
    adservice::installHouseAds(w.world, quick());
    M& m = ads::addAdManager(w.world);
    m.COPPA = static_cast<M::STATUSCOPPA>(c.coppa);
    m.DirectedForChildren = static_cast<M::STATUSDirectedForChildren>(c.children);
    m.AgeRestrictedUser = static_cast<M::StatusAgeRestriction>(c.age);
    m.GDPR = static_cast<M::StatusGDPR>(c.gdpr);
    w.frames(2);

    auto text = [](int flag) { return flag == 1 ? "true" : "false"; };
    std::vector<std::string> want{"init", "validateIntegration"};
    std::vector<std::string> pairs;
    auto expect = [&](int flag, std::initializer_list<const char*> keys) {
      if (flag != 0 && flag != 1) return;
      for (const char* k : keys) pairs.push_back(std::string(k) + "=" + text(flag));
    };
    expect(c.coppa, {"AdMob_TFCD", "AdColony_COPPA", "HouseAds_coppa", "Vungle_coppa"});
    expect(c.children, {"AdColony_APP_Child_Directed"});
    expect(c.age, {"AppLovin_AgeRestrictedUser"});
    expect(c.gdpr, {"AdMob_TFUA"});
    pairs.push_back("AdMob_MaxContentRating=MAX_AD_CONTENT_RATING_G");
    for (std::size_t i = 0; i < pairs.size(); ++i) want.push_back("setMetaData");
    // Once initialised: the banner, an interstitial and a rewarded video.
    for (const char* op : {"loadBanner", "loadInterstitial", "loadRewardedVideo"}) want.push_back(op);
    EXPECT_EQ(w.ops(), want);

    std::vector<std::string> sent;
    for (const auto& l : w.lines("ad"))
      if (field(l, "op") == "setMetaData") sent.push_back(field(l, "key") + "=" + field(l, "value"));
    EXPECT_EQ(sent, pairs);
  }
}

TEST_F(AdManagerTest, TheBannerGoesWhereItIsToldAndNowhereForAnUnknownPosition) {
  for (int position : {0, 1, 2}) {
    AdWorld w;
    adservice::installHouseAds(w.world, quick());
    ads::addAdManager(w.world).Banner = static_cast<AdManager::Position>(position);
    w.frames(3);
    auto banners = w.lines("ad");
    std::erase_if(banners, [](const std::string& l) { return field(l, "op") != "loadBanner"; });
    if (position == 2) {
      EXPECT_TRUE(banners.empty());
      continue;
    }
    ASSERT_EQ(banners.size(), 1u) << position;
    EXPECT_EQ(field(banners[0], "position"), position == 0 ? "top" : "bottom");
    EXPECT_NE(w.world.find("AdBannerStrip"), nullptr);
  }
}

TEST_F(AdManagerTest, TheBuiltInKeyStartsTheServiceAndIsNeverWrittenDown) {
  // Not a saved key: nothing in the store takes the scene's place.
  world.settings().setText("Ads App Key", "stored-key");
  start();
  const std::string key = "pricklet-house-0001";
  EXPECT_EQ(manager->APP_KEY, key);
  auto init = lines("ad").front();
  EXPECT_EQ(field(init, "op"), "init");
  EXPECT_NE(init.find("\"key_chars\":" + std::to_string(key.size())), std::string::npos);
  EXPECT_EQ(count(delivered(), "sdkInitializationCompleted"), 1);
  for (const auto& l : world.trace().lines()) EXPECT_EQ(l.find(key), std::string::npos) << l;
}

TEST(AdManagerKey, ComesFromTheInstallationsSettingWhenOneIsGiven) {
  ::setenv("PRICKLET_ADS_APP_KEY", "installation-key", 1);
  engine::World world;
  world.trace().keepLines();
  world.log().setQuiet(true);
  AdManager& m = ads::addAdManager(world);
  ::unsetenv("PRICKLET_ADS_APP_KEY");
  EXPECT_EQ(m.APP_KEY, "installation-key");
  world.frame(1.0f / 60);
  for (const auto& l : world.trace().lines()) EXPECT_EQ(l.find("installation-key"), std::string::npos) << l;
  EXPECT_EQ(ads::addAdManager(world).APP_KEY, "pricklet-house-0001");  // unset: the studio's key
}

TEST_F(AdManagerTest, OneManagerServesEveryRoomAndLaterCopiesRemoveThemselves) {
  adservice::installHouseAds(world, quick());
  int index = 0;
  for (const char* room : {"Title", "MainRoom", "Kitchen"})
    world.registerScene({room, index++, [](engine::World& w) { ads::addAdManager(w); }});
  world.loadScene("Title");
  frames(3);
  engine::Ref<AdManager> first = AdManager::Instance;
  ASSERT_TRUE(first);
  for (const char* room : {"MainRoom", "Kitchen"}) {
    world.loadScene(room);
    frames(3);
    EXPECT_EQ(AdManager::Instance, first) << room;
    EXPECT_EQ(world.findBehaviours<AdManager>().size(), 1u) << room;
  }
  // The copies took no part: one initialisation, one set of handlers.
  EXPECT_EQ(opsNamed("init"), 1);
  EXPECT_EQ(service().events().interstitialAdClosed.subscribers(), 1u);

  world.pause();
  world.resume();
  auto paused = lines("ad");
  std::erase_if(paused, [](const std::string& l) { return field(l, "op") != "setPaused"; });
  ASSERT_EQ(paused.size(), 2u);
  EXPECT_NE(paused[0].find("\"paused\":true"), std::string::npos);
  EXPECT_NE(paused[1].find("\"paused\":false"), std::string::npos);
}

TEST_F(AdManagerTest, WithTheParentsFullScreenAdsOffNoInterstitialShowsAndTheKitchenGoesOnAtOnce) {
  start();
  world.settings().setText("pricklet.fullscreen_ads", "Off");
  ASSERT_TRUE(service().isInterstitialReady());
  const int shownBefore = opsNamed("showInterstitial");
  manager->ShowInterstitial("Kitchen");
  EXPECT_EQ(kitchen->steps, (std::vector<int>{frame()})) << "inside the call, as in the gap";
  manager->ShowInterstitial("");
  frames(5);
  EXPECT_FALSE(overlayShowing());
  EXPECT_EQ(opsNamed("showInterstitial"), shownBefore);
  EXPECT_EQ(manager->SideID, "");
  EXPECT_TRUE(manager->ShowAds) << "no gap was started: nothing was shown";
  EXPECT_EQ(kitchen->steps.size(), 1u);
  // Back on, the manager's own rules again: the ready ad shows at once.
  world.settings().setText("pricklet.fullscreen_ads", "On");
  manager->ShowInterstitial("Kitchen");
  EXPECT_TRUE(overlayShowing());
  EXPECT_EQ(kitchen->steps.size(), 1u);
  const int closed = untilClosed();
  EXPECT_EQ(kitchen->steps, (std::vector<int>{kitchen->steps.front(), closed}));
}
