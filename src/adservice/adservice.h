// The ad mediation service: the one door through which the game asks for ads.
//
// Gameplay talks to AdService only. Behind it sits a Backend: the embedded
// house network (offline ads for this game itself), or later an adapter for a
// real mediation library. Whatever the backend, the service
//   - writes an `ad` trace event for every operation, with its arguments
//     (the application key only by its length: it is a secret of the studio);
//   - delivers every event on the main thread, between frames: a backend
//     posts events to the service's queue (from any thread), and the service
//     hands them to the subscribers at the AdEvents stage of the next frame,
//     right after input is sampled and before any behaviour hook. No
//     event ever arrives inside a call into the service, nor in the frame of
//     the call. Each delivery writes `ad_event` (name).
//
// Events come in two families, as mediation libraries offer them: one per ad
// kind without details (Events::interstitialAdClosed...), and a newer one per
// ad unit that carries an AdInfo (Events::interstitialUnit.onAdClosed...). A
// backend raises both for every happening.
//
// While a full-screen ad (an interstitial or a rewarded video) is on screen
// the service holds the world (World::setHold): the game stands still behind
// it and only the ad takes input. The backend's clock moves at the RealTime
// stage, so an ad that runs out lets the game go on in that same frame.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/world.h"

namespace adservice {

struct AdError {
  int code = 0;
  std::string description;
};

// What the per-unit events tell about the ad that served.
struct AdInfo {
  std::string adUnit;  // "banner", "interstitial" or "rewarded_video"
  std::string adNetwork;
  std::string instanceName;
};

// The reward a rewarded video promises.
struct Placement {
  std::string name;
  std::string rewardName;
  int rewardAmount = 0;
};

enum class BannerPosition { Top, Bottom };

// In density-independent pixels.
struct BannerSize {
  int width = 320;
  int height = 50;
  static constexpr BannerSize standard() { return {320, 50}; }
};

// Error codes of the house network; a real backend passes its own through.
namespace errors {
inline constexpr int kNotInitialised = 1;
inline constexpr int kNoFill = 2;
inline constexpr int kNotReady = 3;
inline constexpr int kShowFailed = 4;
inline constexpr int kAlreadyShowing = 5;
}  // namespace errors

// One event: handlers run in the order subscribed. Subscriptions are for the
// whole run (the ad manager never leaves).
template <class... Args>
class Event {
 public:
  void subscribe(std::function<void(Args...)> handler) { handlers_.push_back(std::move(handler)); }
  // For the service's delivery only (backends post, they never raise).
  void raise(const Args&... args) const {
    const auto handlers = handlers_;  // a handler may subscribe another
    for (const auto& h : handlers) h(args...);
  }
  std::size_t subscribers() const { return handlers_.size(); }

 private:
  std::vector<std::function<void(Args...)>> handlers_;
};

struct BannerUnitEvents {
  Event<AdInfo> onAdLoaded;
  Event<AdError> onAdLoadFailed;
  Event<AdInfo> onAdClicked;
  Event<AdInfo> onAdScreenPresented;
  Event<AdInfo> onAdScreenDismissed;
  Event<AdInfo> onAdLeftApplication;
};

struct InterstitialUnitEvents {
  Event<AdInfo> onAdReady;
  Event<AdError> onAdLoadFailed;
  Event<AdInfo> onAdOpened;
  Event<AdInfo> onAdClicked;
  Event<AdInfo> onAdShowSucceeded;
  Event<AdError, AdInfo> onAdShowFailed;
  Event<AdInfo> onAdClosed;
};

struct RewardedUnitEvents {
  Event<AdInfo> onAdOpened;
  Event<AdInfo> onAdClosed;
  Event<AdInfo> onAdAvailable;
  Event<> onAdUnavailable;
  Event<AdError, AdInfo> onAdShowFailed;
  Event<Placement, AdInfo> onAdRewarded;
  Event<Placement, AdInfo> onAdClicked;
};

struct Events {
  Event<> sdkInitializationCompleted;

  Event<> bannerAdLoaded;
  Event<AdError> bannerAdLoadFailed;
  Event<> bannerAdClicked;
  Event<> bannerAdScreenPresented;
  Event<> bannerAdScreenDismissed;
  Event<> bannerAdLeftApplication;

  Event<> interstitialAdReady;
  Event<AdError> interstitialAdLoadFailed;
  Event<> interstitialAdShowSucceeded;
  Event<AdError> interstitialAdShowFailed;
  Event<> interstitialAdClicked;
  Event<> interstitialAdOpened;
  Event<> interstitialAdClosed;

  Event<> rewardedVideoAdOpened;
  Event<> rewardedVideoAdClosed;
  Event<bool> rewardedVideoAvailabilityChanged;
  Event<> rewardedVideoAdStarted;
  Event<> rewardedVideoAdEnded;
  Event<Placement> rewardedVideoAdRewarded;
  Event<AdError> rewardedVideoAdShowFailed;
  Event<Placement> rewardedVideoAdClicked;

  BannerUnitEvents bannerUnit;
  InterstitialUnitEvents interstitialUnit;
  RewardedUnitEvents rewardedUnit;
};

// Where a backend reports. Safe to post from any thread: a real library calls
// back from its own; the queue is emptied on the main thread only.
//
// What the main thread posts during a frame waits for the next one, wherever
// in the frame it was posted: a click that asks for an ad hears back in the
// next frame, whether the interface handles its clicks before or after this
// service. What other threads post goes out at the next delivery.
class EventQueue {
 public:
  using Delivery = std::function<void(Events&)>;
  // `frameCount` is the world's frame counter, read on the main thread only.
  explicit EventQueue(const int& frameCount);
  // `name` is what the trace calls the event, e.g. "interstitialAdClosed".
  void post(std::string name, Delivery deliver);
  struct Posted {
    std::string name;
    Delivery deliver;
    int frame = 0;  // posted in this frame (or between it and the next)
  };
  // In posting order, what is due at the start of `frame`; the rest stays.
  std::vector<Posted> takeDue(int frame);
  void clear();

 private:
  friend class AdService;
  std::mutex mutex_;
  std::vector<Posted> posted_;
  const int& frameCount_;
  const std::thread::id mainThread_ = std::this_thread::get_id();
  // Set while the backend's clock moves on at the start of a frame: what it
  // posts then happened between the frames, and is due at once.
  bool betweenFrames_ = false;
};

// The operations a mediation backend offers. The service calls them on the
// main thread; the backend answers through the EventQueue it was given, never
// by calling gameplay itself.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void init(std::string_view appKey) = 0;
  // A diagnostic of the integration, written to the log; no result.
  virtual void validateIntegration() = 0;
  virtual void setMetaData(std::string_view key, std::string_view value) = 0;
  virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual void loadRewardedVideo() = 0;
  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo() = 0;
  virtual void setPaused(bool paused) = 0;
  // Once a frame, at the start: the unscaled frame duration (ads keep real
  // time, whatever the game's time scale or hold).
  virtual void advance(float /*unscaledDt*/) {}
  // An interstitial or a rewarded video is on screen now.
  virtual bool isFullScreenAdShowing() const = 0;
  // The object of the game's interface that shows it, when the backend draws
  // it there (the house network): the only one that takes input meanwhile.
  virtual engine::SceneObject* fullScreenAdObject() const { return nullptr; }
};

class AdService : public engine::Service {
 public:
  // With the house network under its default settings (HouseAdsConfig{}).
  explicit AdService(engine::World& world);
  ~AdService() override;
  // The world's ad service, added on first use.
  static AdService& in(engine::World& world);

  // Puts another backend behind the service; events the old one posted and
  // that are not delivered yet are dropped.
  void useBackend(std::unique_ptr<Backend> backend);
  EventQueue& queue() { return queue_; }
  Events& events() { return events_; }

  void init(std::string_view appKey);
  void validateIntegration();
  void setMetaData(std::string_view key, std::string_view value);
  void loadBanner(BannerSize size, BannerPosition position);
  void loadInterstitial();
  bool isInterstitialReady();
  void showInterstitial();
  void loadRewardedVideo();
  bool isRewardedVideoAvailable();
  void showRewardedVideo();
  void setPaused(bool paused);
  // An interstitial or a rewarded video is on screen (not traced: the
  // service itself asks every frame).
  bool isFullScreenAdShowing() const;

  std::vector<Slot> stages() const override { return {{engine::Stage::RealTime}, {engine::Stage::AdEvents}}; }
  void run(engine::Stage stage, const engine::Time& time) override;

 private:
  void advanceClock(float unscaledDt);
  void deliver();
  engine::World& world_;
  EventQueue queue_;
  Events events_;
  std::unique_ptr<Backend> backend_;
};

// ---- the house network ----

// How the embedded offline network behaves. Chances are drawn from the
// world's random service, so a run is repeatable under its seed; a chance of
// exactly 0 or 1 draws nothing, so the defaults leave gameplay's random
// sequence untouched.
struct HouseAdsConfig {
  float fill = 1;     // chance that a load finds an ad
  float load = 0.5f;  // seconds a load takes
  float fail = 0;     // chance that showing a loaded ad fails
  float length = 3;   // seconds an interstitial or a rewarded video lasts
};

// "fill=1,load=0.5,fail=0,length=3": any of the keys, in any order; the ones
// left out keep their defaults, and an empty text gives all the defaults.
// Null, with the reason in `error`, for an unknown key, a key given twice, or
// a value out of range (fill and fail 0 to 1, load and length 0 or more).
std::optional<HouseAdsConfig> parseHouseAdsConfig(std::string_view text, std::string* error = nullptr);
std::string formatHouseAdsConfig(const HouseAdsConfig& config);

// Puts the house network with these settings behind the world's ad service.
// Call before the first scene loads (the program's --ads option).
AdService& installHouseAds(engine::World& world, const HouseAdsConfig& config);

}  // namespace adservice
