/*
 * Runs the game's ads through one manager object that outlives scene loads. The manager registers
 * itself as Instance when created, subscribes to the ad service's events when enabled, and starts
 * the service on its first frame; the service's completion event then requests the first banner,
 * interstitial and rewarded video. ShowAds is the gate for interstitials: closing a full-screen ad
 * shuts it, and a delayed ReactiveAds call opens it again. SideID remembers who asked for the
 * current interstitial, so the kitchen's next step starts after the ad closes, or at once when no
 * ad is shown.
 */
#include "ads/ad_manager.h"

#include <algorithm>
#include <cstdlib>

#include "core/saved_keys.h"

namespace ads {

namespace {

constexpr int kMaxTimerBetweenAds = 120;  // the editor's limit
// The application key is a setting of the installation, not of the code: the
// environment variable, else the studio's key for the house network.
constexpr const char* kAppKeyVariable = "PRICKLET_ADS_APP_KEY";
constexpr const char* kDefaultAppKey = "pricklet-house-0001";

// A variable that is set but empty counts as unset and gives the default key. The null test must
// come first, because getenv returns null for a missing variable.
std::string appKeySetting() {
  const char* set = std::getenv(kAppKeyVariable);
  return set && *set ? std::string(set) : std::string(kDefaultAppKey);
}

// A consent flag as the service wants it; nothing for a value that is
// neither OFF nor ON.
template <class Flag>
const char* flagText(Flag flag) {
  // Each consent flag has its own enum type, so the template casts it to int and relies on OFF
  // being 0 and ON being 1. Callers test the result for null and then send no key at all.
  switch (static_cast<int>(flag)) {
    case 0:
      return "false";
    case 1:
      return "true";
    default:
      return nullptr;
  }
}

}  // namespace

AdManager::AdManager() {
  // invoke and cancelInvoke find the call by this name, so the string must match the one used in
  // the close handlers and in ShowRewardedVideo.
  registerCall("ReactiveAds", [this] { ReactiveAds(); });
}

adservice::AdService& AdManager::service() { return adservice::AdService::in(world()); }

// ================================================================== hooks

void AdManager::onCreated() { Singleton(); }

void AdManager::onEnabled() {
  // duplicate_ is set by Singleton, called from onCreated, so this guard depends on that hook
  // having run before. A duplicate that subscribed would answer every ad event a second time.
  if (duplicate_) return;
  SubscribeEvents();
}

void AdManager::onFirstFrame() {
  if (duplicate_) return;
  adservice::AdService& ads = service();
  // The handlers have to be subscribed before this call, or the completion event that starts the
  // first loads could be missed. APP_KEY is read here and not in the constructor because
  // addAdManager fills the fields after the component is made.
  ads.init(APP_KEY);
  ads.validateIntegration();
  SendConsent();
}

void AdManager::onPaused() {
  // The service is shared by the whole world, so a duplicate on its way out must not pause or
  // resume it for the real manager.
  if (!duplicate_) service().setPaused(true);
}

void AdManager::onResumed() {
  if (!duplicate_) service().setPaused(false);
}

// ============================================================= operations

void AdManager::Singleton() {
  // The first manager wins: a later one destroys its own object and leaves Instance alone. The
  // flag keeps its remaining hooks from touching the service.
  if (Instance && Instance.get() != this) {
    duplicate_ = true;
    world().destroy(object());
    return;
  }
  Instance = this;
  object().markSurvivesSceneLoad();
}

void AdManager::SendConsent() {
  adservice::AdService& ads = service();
  // Each mediated network reads its own consent keys; the house network is
  // one of them.
  if (const char* v = flagText(COPPA)) {
    ads.setMetaData("AdMob_TFCD", v);
    ads.setMetaData("AdColony_COPPA", v);
    ads.setMetaData("HouseAds_coppa", v);
    ads.setMetaData("Vungle_coppa", v);
  }
  if (const char* v = flagText(DirectedForChildren)) ads.setMetaData("AdColony_APP_Child_Directed", v);
  if (const char* v = flagText(AgeRestrictedUser)) ads.setMetaData("AppLovin_AgeRestrictedUser", v);
  if (const char* v = flagText(GDPR)) ads.setMetaData("AdMob_TFUA", v);
  // Sent whatever the flags hold, unlike the keys above, which are left out when their flag is
  // neither OFF nor ON.
  ads.setMetaData("AdMob_MaxContentRating", "MAX_AD_CONTENT_RATING_G");
}

void AdManager::ShowInterstitial(const std::string& Side) {
  // Stored before the show call because the close and show-failed handlers read it to decide
  // whether the kitchen is waiting.
  SideID = Side;
  adservice::AdService& ads = service();
  // With the parents' full-screen ads off, every request is as one inside the gap.
  if (ShowAds && !core::keys::isOff(core::keys::read(world().settings(), core::keys::FullScreenAds))) {
    if (ads.isInterstitialReady()) {
      // SideID stays until the ad is closed or fails to show.
      ads.showInterstitial();
      return;
    }
    // No ad will open, so no close event will come to start the step; it starts now. The load that
    // follows serves a later request, as the ready event shows nothing by itself.
    if (SideID == kKitchenSide) StartKitchenStep();
    SideID.clear();
    LoadInterstitial();
    return;
  }
  // Inside the gap: nothing is shown and nothing is requested.
  if (Side == kKitchenSide) StartKitchenStep();
  // Forgetting the side keeps a later close event from starting the kitchen step again for a
  // request already answered.
  SideID.clear();
}

void AdManager::ShowRewardedVideo() {
  adservice::AdService& ads = service();
  // Neither ShowAds nor the parents' setting is consulted here. A pending ReactiveAds must be
  // cancelled, or it would cut the new gap short: with a gap of 30, a video opened 20 after an
  // interstitial and closed at 25 would see the gate reopen at 30, only 5 later.
  if (ads.isRewardedVideoAvailable()) {
    // The gap starts again when the video closes.
    cancelInvoke("ReactiveAds");
    ads.showRewardedVideo();
    return;
  }
  // Nothing is shown when this load finishes, since the availability handler is empty; the player
  // has to ask again.
  LoadRewardedVideo();
}

void AdManager::LoadBanner() {
  // A value that is neither TOP nor BOTTOM loads no banner.
  switch (Banner) {
    case Position::TOP:
      service().loadBanner(adservice::BannerSize::standard(), adservice::BannerPosition::Top);
      break;
    case Position::BOTTOM:
      service().loadBanner(adservice::BannerSize::standard(), adservice::BannerPosition::Bottom);
      break;
  }
}

void AdManager::LoadInterstitial() { service().loadInterstitial(); }

void AdManager::LoadRewardedVideo() { service().loadRewardedVideo(); }

void AdManager::ReactiveAds() { ShowAds = true; }

void AdManager::StartKitchenStep() { core::ManageStepAfterAd(world()); }

// ================================================================ events

void AdManager::SubscribeEvents() {
  // A second subscription would run each handler twice per event, doubling the loads and the
  // scheduled calls, so enabling the manager again must change nothing.
  if (subscribed_) return;
  subscribed_ = true;
  adservice::Events& e = service().events();
  // The service may outlive the manager (a world tearing down): every
  // handler goes through a reference that reads null by then.
  engine::Ref<AdManager> self(this);
  // Wraps a member function as an event handler. The inner lambda takes any number of arguments,
  // so the same wrapper fits events that pass nothing and those that pass an error and an ad's
  // details. It holds its own copy of self, which stays valid after this function returns.
  auto on = [self](auto method) {
    return [self, method](const auto&... args) {
      if (AdManager* m = self.get()) (m->*method)(args...);
    };
  };

  e.sdkInitializationCompleted.subscribe(on(&AdManager::SdkInitializationCompletedEvent));

  e.bannerAdLoaded.subscribe(on(&AdManager::BannerAdLoadedEvent));
  e.bannerAdLoadFailed.subscribe(on(&AdManager::BannerAdLoadFailedEvent));
  e.bannerAdClicked.subscribe(on(&AdManager::BannerAdClickedEvent));
  e.bannerAdScreenPresented.subscribe(on(&AdManager::BannerAdScreenPresentedEvent));
  e.bannerAdScreenDismissed.subscribe(on(&AdManager::BannerAdScreenDismissedEvent));
  e.bannerAdLeftApplication.subscribe(on(&AdManager::BannerAdLeftApplicationEvent));
  e.bannerUnit.onAdLoaded.subscribe(on(&AdManager::BannerOnAdLoadedEvent));
  e.bannerUnit.onAdLoadFailed.subscribe(on(&AdManager::BannerOnAdLoadFailedEvent));
  e.bannerUnit.onAdClicked.subscribe(on(&AdManager::BannerOnAdClickedEvent));
  e.bannerUnit.onAdScreenPresented.subscribe(on(&AdManager::BannerOnAdScreenPresentedEvent));
  e.bannerUnit.onAdScreenDismissed.subscribe(on(&AdManager::BannerOnAdScreenDismissedEvent));
  e.bannerUnit.onAdLeftApplication.subscribe(on(&AdManager::BannerOnAdLeftApplicationEvent));

  e.interstitialAdReady.subscribe(on(&AdManager::InterstitialAdReadyEvent));
  e.interstitialAdLoadFailed.subscribe(on(&AdManager::InterstitialAdLoadFailedEvent));
  e.interstitialAdShowSucceeded.subscribe(on(&AdManager::InterstitialAdShowSucceededEvent));
  e.interstitialAdShowFailed.subscribe(on(&AdManager::InterstitialAdShowFailedEvent));
  e.interstitialAdClicked.subscribe(on(&AdManager::InterstitialAdClickedEvent));
  e.interstitialAdOpened.subscribe(on(&AdManager::InterstitialAdOpenedEvent));
  e.interstitialAdClosed.subscribe(on(&AdManager::InterstitialAdClosedEvent));
  e.interstitialUnit.onAdReady.subscribe(on(&AdManager::InterstitialOnAdReadyEvent));
  e.interstitialUnit.onAdLoadFailed.subscribe(on(&AdManager::InterstitialOnAdLoadFailed));
  e.interstitialUnit.onAdOpened.subscribe(on(&AdManager::InterstitialOnAdOpenedEvent));
  e.interstitialUnit.onAdClicked.subscribe(on(&AdManager::InterstitialOnAdClickedEvent));
  e.interstitialUnit.onAdShowSucceeded.subscribe(on(&AdManager::InterstitialOnAdShowSucceededEvent));
  e.interstitialUnit.onAdShowFailed.subscribe(on(&AdManager::InterstitialOnAdShowFailedEvent));
  e.interstitialUnit.onAdClosed.subscribe(on(&AdManager::InterstitialOnAdClosedEvent));

  e.rewardedVideoAdOpened.subscribe(on(&AdManager::RewardedVideoAdOpenedEvent));
  e.rewardedVideoAdClicked.subscribe(on(&AdManager::RewardedVideoAdClickedEvent));
  e.rewardedVideoAvailabilityChanged.subscribe(on(&AdManager::RewardedVideoAvailabilityChangedEvent));
  e.rewardedVideoAdStarted.subscribe(on(&AdManager::RewardedVideoAdStartedEvent));
  e.rewardedVideoAdEnded.subscribe(on(&AdManager::RewardedVideoAdEndedEvent));
  e.rewardedVideoAdClosed.subscribe(on(&AdManager::RewardedVideoAdClosedEvent));
  e.rewardedVideoAdRewarded.subscribe(on(&AdManager::RewardedVideoAdRewardedEvent));
  e.rewardedVideoAdShowFailed.subscribe(on(&AdManager::RewardedVideoAdShowFailedEvent));
  e.rewardedUnit.onAdOpened.subscribe(on(&AdManager::RewardedVideoOnAdOpenedEvent));
  e.rewardedUnit.onAdClosed.subscribe(on(&AdManager::RewardedVideoOnAdClosedEvent));
  e.rewardedUnit.onAdAvailable.subscribe(on(&AdManager::RewardedVideoOnAdAvailable));
  e.rewardedUnit.onAdUnavailable.subscribe(on(&AdManager::RewardedVideoOnAdUnavailable));
  e.rewardedUnit.onAdShowFailed.subscribe(on(&AdManager::RewardedVideoOnAdShowFailedEvent));
  e.rewardedUnit.onAdRewarded.subscribe(on(&AdManager::RewardedVideoOnAdRewardedEvent));
  e.rewardedUnit.onAdClicked.subscribe(on(&AdManager::RewardedVideoOnAdClickedEvent));
}

void AdManager::SdkInitializationCompletedEvent() {
  LoadBanner();
  LoadInterstitial();
  LoadRewardedVideo();
}

// The banner runs by itself once loaded; none of its events needs an answer.
void AdManager::BannerAdLoadedEvent() {}
void AdManager::BannerAdLoadFailedEvent(const adservice::AdError&) {}
void AdManager::BannerAdClickedEvent() {}
void AdManager::BannerAdScreenPresentedEvent() {}
void AdManager::BannerAdScreenDismissedEvent() {}
void AdManager::BannerAdLeftApplicationEvent() {}
void AdManager::BannerOnAdLoadedEvent(const adservice::AdInfo&) {}
void AdManager::BannerOnAdLoadFailedEvent(const adservice::AdError&) {}
void AdManager::BannerOnAdClickedEvent(const adservice::AdInfo&) {}
void AdManager::BannerOnAdScreenPresentedEvent(const adservice::AdInfo&) {}
void AdManager::BannerOnAdScreenDismissedEvent(const adservice::AdInfo&) {}
void AdManager::BannerOnAdLeftApplicationEvent(const adservice::AdInfo&) {}

// A failed load changes nothing: the next request loads again.
void AdManager::InterstitialAdReadyEvent() {}
void AdManager::InterstitialAdLoadFailedEvent(const adservice::AdError&) {}
void AdManager::InterstitialAdShowSucceededEvent() {}
void AdManager::InterstitialAdClickedEvent() {}
void AdManager::InterstitialAdOpenedEvent() {}

// An ad that cannot be shown counts as one that was not ready, so the kitchen
// never waits for a close that will not come.
void AdManager::InterstitialAdShowFailedEvent(const adservice::AdError&) {
  // ShowAds is left as it was, so a failed show starts no gap and the next request may try again
  // straight away.
  if (SideID == kKitchenSide) StartKitchenStep();
  SideID.clear();
  LoadInterstitial();
}

void AdManager::InterstitialAdClosedEvent() {
  // The gap is counted from the close, so the time spent watching the ad does not use it up.
  ShowAds = false;
  // The clamp keeps the delay within 0 to 120: 30 stays 30, 200 becomes 120 and -5 becomes 0.
  invoke("ReactiveAds", static_cast<float>(std::clamp(TimerBetweenAds, 0, kMaxTimerBetweenAds)));
  LoadInterstitial();
  // This is the step that ShowInterstitial held back while the ad was on screen. SideID is cleared
  // only after the test, which needs it.
  if (SideID == kKitchenSide) StartKitchenStep();
  SideID.clear();
}

// The newer family repeats what the handlers above already answer.
void AdManager::InterstitialOnAdReadyEvent(const adservice::AdInfo&) {}
void AdManager::InterstitialOnAdLoadFailed(const adservice::AdError&) {}
void AdManager::InterstitialOnAdOpenedEvent(const adservice::AdInfo&) {}
void AdManager::InterstitialOnAdClickedEvent(const adservice::AdInfo&) {}
void AdManager::InterstitialOnAdShowSucceededEvent(const adservice::AdInfo&) {}
void AdManager::InterstitialOnAdShowFailedEvent(const adservice::AdError&, const adservice::AdInfo&) {}
// Acting here as well would schedule a second ReactiveAds and request a second load for the same
// close.
void AdManager::InterstitialOnAdClosedEvent(const adservice::AdInfo&) {}

void AdManager::RewardedVideoAdOpenedEvent() {}
void AdManager::RewardedVideoAdClickedEvent(const adservice::Placement&) {}
void AdManager::RewardedVideoAvailabilityChangedEvent(bool) {}
void AdManager::RewardedVideoAdStartedEvent() {}
void AdManager::RewardedVideoAdEndedEvent() {}

void AdManager::RewardedVideoAdClosedEvent() {
  // A video starts the same gap as an interstitial, so an interstitial does not follow right
  // behind it.
  ShowAds = false;
  invoke("ReactiveAds", static_cast<float>(std::clamp(TimerBetweenAds, 0, kMaxTimerBetweenAds)));
  LoadRewardedVideo();
}

// The game grants nothing for a reward.
void AdManager::RewardedVideoAdRewardedEvent(const adservice::Placement&) { SideID.clear(); }

// ShowRewardedVideo has cancelled any pending ReactiveAds, and this handler schedules none.
// Without opening the gate here, a video that failed during a gap would leave interstitials
// blocked.
void AdManager::RewardedVideoAdShowFailedEvent(const adservice::AdError&) { ShowAds = true; }

void AdManager::RewardedVideoOnAdOpenedEvent(const adservice::AdInfo&) {}
void AdManager::RewardedVideoOnAdClosedEvent(const adservice::AdInfo&) {}
void AdManager::RewardedVideoOnAdAvailable(const adservice::AdInfo&) {}
void AdManager::RewardedVideoOnAdUnavailable() {}
void AdManager::RewardedVideoOnAdShowFailedEvent(const adservice::AdError&, const adservice::AdInfo&) {}
void AdManager::RewardedVideoOnAdRewardedEvent(const adservice::Placement&, const adservice::AdInfo&) {}
void AdManager::RewardedVideoOnAdClickedEvent(const adservice::Placement&, const adservice::AdInfo&) {}

// ================================================================= scenes

AdManager& addAdManager(engine::World& world) {
  engine::SceneObject& object = world.createObject("AdManager");
  AdManager& m = object.addComponent<AdManager>();
  m.APP_KEY = appKeySetting();
  m.TimerBetweenAds = 30;
  // With all four flags ON, SendConsent sends "true" for every key that comes from a flag.
  m.COPPA = AdManager::STATUSCOPPA::ON;
  m.DirectedForChildren = AdManager::STATUSDirectedForChildren::ON;
  m.AgeRestrictedUser = AdManager::StatusAgeRestriction::ON;
  m.GDPR = AdManager::StatusGDPR::ON;
  // LoadBanner reads this when the service reports that it is initialized, so it must be set by
  // then.
  m.Banner = AdManager::Position::BOTTOM;
  return m;
}

}  // namespace ads
