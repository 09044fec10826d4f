// The ad manager: one for the whole run. It starts the ad service with the
// application key and the children's-privacy consent, loads the banner once,
// shows interstitials on request with a gap after each closed ad, and can
// show a rewarded video. The kitchen waits for its end-of-cycle ad; the
// manager starts the kitchen's next step when that ad is settled.
#pragma once

#include <string>

#include "adservice/adservice.h"
#include "core/core.h"
#include "engine/engine.h"

namespace ads {

// The game shell reaches it through core::ShowInterstitial, without knowing it.
class AdManager : public engine::Behaviour, public core::InterstitialShower {
 public:
  enum class STATUSCOPPA { OFF = 0, ON = 1 };
  enum class STATUSDirectedForChildren { OFF = 0, ON = 1 };
  enum class StatusAgeRestriction { OFF = 0, ON = 1 };
  enum class StatusGDPR { OFF = 0, ON = 1 };
  enum class Position { TOP = 0, BOTTOM = 1 };

  // Passed to the service at start-up, and to nothing else: it never goes to
  // the log or the trace.
  std::string APP_KEY;
  // Who asked for the current interstitial: "Kitchen" or empty.
  std::string SideID;
  // Seconds after a closed ad before the next interstitial; 0 to 120.
  int TimerBetweenAds = 30;
  // Interstitials may be shown now (false during the gap).
  bool ShowAds = true;
  static inline engine::Ref<AdManager> Instance;
  STATUSCOPPA COPPA = STATUSCOPPA::ON;
  STATUSDirectedForChildren DirectedForChildren = STATUSDirectedForChildren::ON;
  StatusAgeRestriction AgeRestrictedUser = StatusAgeRestriction::ON;
  StatusGDPR GDPR = StatusGDPR::ON;
  Position Banner = Position::BOTTOM;

  static constexpr const char* kKitchenSide = "Kitchen";

  AdManager();

  void onCreated() override;
  void onEnabled() override;
  void onFirstFrame() override;
  void onPaused() override;
  void onResumed() override;

  void Singleton();
  void ShowInterstitial(const std::string& Side) override;
  void ShowRewardedVideo();
  void LoadBanner();
  void LoadInterstitial();
  void LoadRewardedVideo();
  void ReactiveAds();

 private:
  adservice::AdService& service();
  void SubscribeEvents();
  void SendConsent();
  void StartKitchenStep();

  void SdkInitializationCompletedEvent();

  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(const adservice::AdError& error);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();
  void BannerOnAdLoadedEvent(const adservice::AdInfo& info);
  void BannerOnAdLoadFailedEvent(const adservice::AdError& error);
  void BannerOnAdClickedEvent(const adservice::AdInfo& info);
  void BannerOnAdScreenPresentedEvent(const adservice::AdInfo& info);
  void BannerOnAdScreenDismissedEvent(const adservice::AdInfo& info);
  void BannerOnAdLeftApplicationEvent(const adservice::AdInfo& info);

  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(const adservice::AdError& error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(const adservice::AdError& error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();
  void InterstitialOnAdReadyEvent(const adservice::AdInfo& info);
  void InterstitialOnAdLoadFailed(const adservice::AdError& error);
  void InterstitialOnAdOpenedEvent(const adservice::AdInfo& info);
  void InterstitialOnAdClickedEvent(const adservice::AdInfo& info);
  void InterstitialOnAdShowSucceededEvent(const adservice::AdInfo& info);
  void InterstitialOnAdShowFailedEvent(const adservice::AdError& error, const adservice::AdInfo& info);
  void InterstitialOnAdClosedEvent(const adservice::AdInfo& info);

  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClickedEvent(const adservice::Placement& placement);
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdRewardedEvent(const adservice::Placement& placement);
  void RewardedVideoAdShowFailedEvent(const adservice::AdError& error);
  void RewardedVideoOnAdOpenedEvent(const adservice::AdInfo& info);
  void RewardedVideoOnAdClosedEvent(const adservice::AdInfo& info);
  void RewardedVideoOnAdAvailable(const adservice::AdInfo& info);
  void RewardedVideoOnAdUnavailable();
  void RewardedVideoOnAdShowFailedEvent(const adservice::AdError& error, const adservice::AdInfo& info);
  void RewardedVideoOnAdRewardedEvent(const adservice::Placement& placement, const adservice::AdInfo& info);
  void RewardedVideoOnAdClickedEvent(const adservice::Placement& placement, const adservice::AdInfo& info);

  bool duplicate_ = false;   // a later copy, on its way out
  bool subscribed_ = false;  // handlers stay for the run: subscribe once
};

// Puts an ad manager with the game's scene values on a new object "AdManager"
// of the scene being built. Every scene calls it; only the first one made in
// a run stays (later ones remove themselves).
AdManager& addAdManager(engine::World& world);

}  // namespace ads
