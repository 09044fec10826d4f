// The house network: ads for this game itself, offline, on the game's own
// interface. Not for gameplay: reach it through AdService.
//
// A load takes `load` seconds and finds an ad with the chance `fill`. Showing
// a loaded ad fails with the chance `fail` (the ad is used up either way). An
// interstitial or a rewarded video is a full-screen panel ("AdOverlay") with a
// countdown ("AdCountdown") and a close button ("AdClose"), both kept inside
// the screen's safe area; it closes by itself after `length` seconds, and a
// rewarded video pays its reward only when it ran to the end. Clicking the
// panel ("AdPanel") counts as a click on the ad. The banner is a strip
// ("AdBannerStrip") at the top or bottom edge of the safe area, shown from the
// moment it has loaded. Both survive scene loads. Timers run in unscaled time
// and stand still while the service is paused.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adservice/adservice.h"
#include "engine/interface/ui.h"

namespace adservice::detail {

class HouseNetwork : public Backend {
 public:
  HouseNetwork(engine::World& world, EventQueue& queue, HouseAdsConfig config);
  ~HouseNetwork() override;

  void init(std::string_view appKey) override;
  void validateIntegration() override;
  void setMetaData(std::string_view key, std::string_view value) override;
  void loadBanner(BannerSize size, BannerPosition position) override;
  void loadInterstitial() override;
  bool isInterstitialReady() const override { return interstitialReady_; }
  void showInterstitial() override;
  void loadRewardedVideo() override;
  bool isRewardedVideoAvailable() const override { return rewardedReady_; }
  void showRewardedVideo() override;
  void setPaused(bool paused) override { paused_ = paused; }
  void advance(float unscaledDt) override;
  bool isFullScreenAdShowing() const override { return showing_.has_value(); }
  engine::SceneObject* fullScreenAdObject() const override { return overlay_.get(); }

 private:
  enum class Kind { Interstitial, Rewarded };

  bool chance(float p);
  void finishBannerLoad();
  void finishInterstitialLoad();
  void finishRewardedLoad();
  void failInterstitialShow(AdError error);
  void failRewardedShow(AdError error);
  void open(Kind kind);
  void close(bool ranToEnd);
  void clickFullScreen();
  void clickBanner();
  void showCountdown();
  void buildOverlay();
  void showBanner();

  engine::World& world_;
  EventQueue& queue_;
  HouseAdsConfig config_;
  bool initialised_ = false;
  bool paused_ = false;
  std::vector<std::pair<std::string, std::string>> metaData_;

  std::optional<double> bannerLoad_, interstitialLoad_, rewardedLoad_;  // seconds left
  BannerSize bannerSize_;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  bool interstitialReady_ = false;
  bool rewardedReady_ = false;

  std::optional<Kind> showing_;
  double showingLeft_ = 0;

  engine::Ref<engine::SceneObject> overlay_;
  engine::Ref<engine::UIElement> overlaySafeArea_;
  engine::Ref<engine::Text> countdown_;
  engine::Ref<engine::SceneObject> banner_;
  engine::Ref<engine::UIElement> bannerSafeArea_;
  engine::Ref<engine::UIElement> bannerStrip_;
  std::vector<engine::Ref<engine::Button>> buttons_;  // whose handlers point here
};

}  // namespace adservice::detail
