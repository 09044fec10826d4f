/*
 * Acts as an offline ad network whose loads are timers and whose ads are panels in the game's own
 * interface. A load request starts a countdown, advance() runs it down, and the matching finish
 * method draws the chance of a fill and posts the outcome. Showing an interstitial or a rewarded
 * video uses up the loaded ad and opens one shared overlay, which closes when its time runs out or
 * its button is pressed. A banner appears as soon as it has loaded. Results leave through the
 * queue, once for each of the two event families, so no handler runs inside these methods.
 */
#include "adservice/house_network.h"

#include <cmath>

namespace adservice::detail {

namespace {

// Over every room's interface, the full-screen ad over the banner.
constexpr int kBannerSortingOrder = 900;
constexpr int kOverlaySortingOrder = 1000;
// A banner's density-independent pixels in the interface's reference pixels
// (a 1080-wide portrait screen is about three pixels to one).
constexpr float kReferencePixelsPerDp = 3;

const char* const kBannerUnit = "banner";
const char* const kInterstitialUnit = "interstitial";
const char* const kRewardedUnit = "rewarded_video";

AdInfo info(const char* unit) { return {unit, "house", "pricklet"}; }
// The game grants nothing for a reward; the placement only names it.
Placement placement() { return {"DefaultRewardedVideo", "Thanks", 1}; }

// Fills the parent: the anchors sit on its corners, and a size delta of zero adds nothing to the
// rectangle between them.
void stretch(engine::UIElement& e) {
  e.setAnchorMin({0, 0});
  e.setAnchorMax({1, 1});
  e.setSizeDelta({0, 0});
}

// The part of the screen clear of a notch or a rounded corner: the full-screen
// ad fills the whole screen, but what a finger must reach (the close button)
// and what must be read stays inside it, and so does the banner.
engine::UIElement& safeArea(engine::SceneObject& parent, std::string name) {
  // Leaves the anchors alone; fitToSafeArea must set them before the element is shown, as open()
  // and showBanner() do. The zero size delta makes the element exactly the rectangle between those
  // anchors.
  auto& e = parent.createChild(std::move(name)).addComponent<engine::UIElement>();
  e.setSizeDelta({0, 0});
  return e;
}

// Turns the safe rectangle from screen pixels into fractions of the screen, so the parent must
// cover the whole screen. On a screen 2400 high with safeY 100 and safeHeight 2200, the vertical
// anchors are 100/2400, about 0.04, and 2300/2400, about 0.96. Width and height must be above
// zero, as both are divisors.
void fitToSafeArea(engine::UIElement& e, const engine::Screen& screen) {
  const float w = static_cast<float>(screen.width);
  const float h = static_cast<float>(screen.height);
  e.setAnchorMin({screen.safeX / w, screen.safeY / h});
  e.setAnchorMax({(screen.safeX + screen.safeWidth) / w, (screen.safeY + screen.safeHeight) / h});
}

// Reference pixels: `anchor` is also the pivot, `position` the offset from it.
void arrange(engine::UIElement& e, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  // With the pivot on the anchor, the offset is measured between matching corners. The close
  // button uses anchor {1, 1} and offset {-40, -40}, so its top right corner sits 40 left of and
  // 40 below that of its parent.
  e.setAnchorMin(anchor);
  e.setAnchorMax(anchor);
  e.setPivot(anchor);
  e.setAnchoredPosition(position);
  e.setSizeDelta(size);
}

void place(engine::SceneObject& o, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  arrange(o.addComponent<engine::UIElement>(), anchor, position, size);
}

// The object needs its UIElement first; callers add it with place() or stretch(). Text starts
// white, and the returned reference lets a caller recolour or align it.
engine::Text& label(engine::SceneObject& o, std::string text, float size) {
  auto& t = o.addComponent<engine::Text>();
  t.setText(std::move(text));
  t.setFontSize(size);
  t.setColor({1, 1, 1, 1});
  return t;
}

}  // namespace

HouseNetwork::HouseNetwork(engine::World& world, EventQueue& queue, HouseAdsConfig config)
    : world_(world), queue_(queue), config_(config) {}

HouseNetwork::~HouseNetwork() {
  // The interface outlives a replaced backend; nothing of it may call here.
  for (auto& b : buttons_)
    if (b) b->clearClickHandlers();
  // Both roots are marked to survive scene loads, so a change of scene would not clear them away.
  if (overlay_) world_.destroy(*overlay_);
  if (banner_) world_.destroy(*banner_);
}

// The comparison is strict: with 0.25, a draw of 0.1 succeeds and a draw of exactly 0.25 does not.
// The two early returns must stay ahead of the draw, or the default settings would start to shift
// the random numbers gameplay gets.
bool HouseNetwork::chance(float p) {
  if (p >= 1) return true;
  if (p <= 0) return false;
  return world_.random().value() < p;
}

// ============================================================== operations

void HouseNetwork::init(std::string_view appKey) {
  // No event reports this, so the caller hears of it through the log and through the
  // not-initialised errors of later loads. A later call with a key still works.
  if (appKey.empty()) {
    world_.log().once("ads.nokey", "ads: no application key; the ad service stays uninitialised");
    return;
  }
  // A repeated call posts nothing, so completion is announced at most once for each network.
  if (initialised_) return;
  initialised_ = true;
  queue_.post("sdkInitializationCompleted", [](Events& e) { e.sdkInitializationCompleted.raise(); });
}

void HouseNetwork::validateIntegration() {
  // The consent comes after this check, so there is no point counting it here.
  world_.log().write("ads: house network, offline, " + formatHouseAdsConfig(config_) +
                     (initialised_ ? ", initialised" : ", not initialised"));
}

void HouseNetwork::setMetaData(std::string_view key, std::string_view value) {
  // Setting a key again replaces its value in place, so the list holds one pair for each key.
  for (auto& [k, v] : metaData_)
    if (k == key) {
      v = value;
      return;
    }
  metaData_.emplace_back(key, value);
}

void HouseNetwork::loadBanner(BannerSize size, BannerPosition position) {
  if (!initialised_) {
    AdError err{errors::kNotInitialised, "the ad service is not initialised"};
    // The error is captured by value because the delivery runs long after this method has
    // returned. The same holds for the other posts that carry one.
    queue_.post("bannerAdLoadFailed", [err](Events& e) { e.bannerAdLoadFailed.raise(err); });
    queue_.post("bannerUnit.onAdLoadFailed", [err](Events& e) { e.bannerUnit.onAdLoadFailed.raise(err); });
    return;
  }
  // Unlike the other two loads, a new banner request replaces a pending one: size and position are
  // overwritten and the countdown starts again.
  bannerSize_ = size;
  bannerPosition_ = position;
  bannerLoad_ = config_.load;
}

void HouseNetwork::loadInterstitial() {
  if (!initialised_) {
    AdError err{errors::kNotInitialised, "the ad service is not initialised"};
    queue_.post("interstitialAdLoadFailed", [err](Events& e) { e.interstitialAdLoadFailed.raise(err); });
    queue_.post("interstitialUnit.onAdLoadFailed", [err](Events& e) { e.interstitialUnit.onAdLoadFailed.raise(err); });
    return;
  }
  // A request while an ad is loading or ready is dropped without an event. If one is loading, the
  // caller still hears that load's outcome; if one is ready, nothing more is posted until it is
  // shown.
  if (interstitialReady_ || interstitialLoad_) return;  // one at a time
  interstitialLoad_ = config_.load;
}

void HouseNetwork::loadRewardedVideo() {
  // Rewarded videos have no load-failed event, so a failed load is reported as not available.
  if (!initialised_) {
    queue_.post("rewardedVideoAvailabilityChanged", [](Events& e) { e.rewardedVideoAvailabilityChanged.raise(false); });
    queue_.post("rewardedUnit.onAdUnavailable", [](Events& e) { e.rewardedUnit.onAdUnavailable.raise(); });
    return;
  }
  if (rewardedReady_ || rewardedLoad_) return;
  rewardedLoad_ = config_.load;
}

void HouseNetwork::showInterstitial() {
  // This check comes before the ad is used up, so a refused request during another ad leaves the
  // loaded one ready for later.
  if (showing_) return failInterstitialShow({errors::kAlreadyShowing, "a full-screen ad is already showing"});
  if (!interstitialReady_) return failInterstitialShow({errors::kNotReady, "no interstitial is loaded"});
  interstitialReady_ = false;  // used up, shown or not
  if (chance(config_.fail)) return failInterstitialShow({errors::kShowFailed, "the house ad could not be shown"});
  open(Kind::Interstitial);
}

void HouseNetwork::showRewardedVideo() {
  if (showing_) return failRewardedShow({errors::kAlreadyShowing, "a full-screen ad is already showing"});
  if (!rewardedReady_) return failRewardedShow({errors::kNotReady, "no rewarded video is loaded"});
  rewardedReady_ = false;
  // Availability is withdrawn before the show is tried, so subscribers hear that the video is used
  // up ahead of the outcome, whether it opens or fails.
  queue_.post("rewardedVideoAvailabilityChanged", [](Events& e) { e.rewardedVideoAvailabilityChanged.raise(false); });
  queue_.post("rewardedUnit.onAdUnavailable", [](Events& e) { e.rewardedUnit.onAdUnavailable.raise(); });
  if (chance(config_.fail)) return failRewardedShow({errors::kShowFailed, "the house video could not be shown"});
  open(Kind::Rewarded);
}

void HouseNetwork::advance(float unscaledDt) {
  // While paused nothing counts down; loads and an ad on screen keep the time they had left.
  if (paused_) return;
  // Takes the frame off a running countdown and tells whether it has ended; an empty one is not
  // running. With load=0.5 and frames of 0.1 seconds, the fifth frame brings it to about 0, and
  // the slack keeps a rounding remainder from costing a sixth. The countdown is not cleared here:
  // each finish method must do that, or it would run again in the next frame.
  auto due = [&](std::optional<double>& left) {
    if (!left) return false;
    *left -= unscaledDt;
    return *left <= engine::kTimeSlack;
  };
  if (due(bannerLoad_)) finishBannerLoad();
  if (due(interstitialLoad_)) finishInterstitialLoad();
  if (due(rewardedLoad_)) finishRewardedLoad();
  // Runs after the loads, which go on behind an open ad, so another ad can become ready meanwhile.
  if (showing_) {
    showingLeft_ -= unscaledDt;
    if (showingLeft_ <= engine::kTimeSlack)
      close(true);
    else
      showCountdown();
  }
}

// ================================================================ outcomes

void HouseNetwork::finishBannerLoad() {
  bannerLoad_.reset();
  // Without a fill the interface is left alone, so a banner from an earlier load stays on screen.
  if (!chance(config_.fill)) {
    AdError err{errors::kNoFill, "no house banner to fill the request"};
    queue_.post("bannerAdLoadFailed", [err](Events& e) { e.bannerAdLoadFailed.raise(err); });
    queue_.post("bannerUnit.onAdLoadFailed", [err](Events& e) { e.bannerUnit.onAdLoadFailed.raise(err); });
    return;
  }
  // There is no separate request to show a banner: a successful load puts it on screen before the
  // event goes out.
  showBanner();
  queue_.post("bannerAdLoaded", [](Events& e) { e.bannerAdLoaded.raise(); });
  queue_.post("bannerUnit.onAdLoaded", [](Events& e) { e.bannerUnit.onAdLoaded.raise(info(kBannerUnit)); });
}

void HouseNetwork::finishInterstitialLoad() {
  interstitialLoad_.reset();
  if (!chance(config_.fill)) {
    AdError err{errors::kNoFill, "no house ad to fill the request"};
    queue_.post("interstitialAdLoadFailed", [err](Events& e) { e.interstitialAdLoadFailed.raise(err); });
    queue_.post("interstitialUnit.onAdLoadFailed", [err](Events& e) { e.interstitialUnit.onAdLoadFailed.raise(err); });
    return;
  }
  interstitialReady_ = true;
  queue_.post("interstitialAdReady", [](Events& e) { e.interstitialAdReady.raise(); });
  queue_.post("interstitialUnit.onAdReady",
              [](Events& e) { e.interstitialUnit.onAdReady.raise(info(kInterstitialUnit)); });
}

void HouseNetwork::finishRewardedLoad() {
  rewardedLoad_.reset();
  rewardedReady_ = chance(config_.fill);
  // Copied for the delivery, which should report this load's result even if the member has changed
  // by then.
  const bool available = rewardedReady_;
  queue_.post("rewardedVideoAvailabilityChanged",
              [available](Events& e) { e.rewardedVideoAvailabilityChanged.raise(available); });
  if (available)
    queue_.post("rewardedUnit.onAdAvailable",
                [](Events& e) { e.rewardedUnit.onAdAvailable.raise(info(kRewardedUnit)); });
  else
    queue_.post("rewardedUnit.onAdUnavailable", [](Events& e) { e.rewardedUnit.onAdUnavailable.raise(); });
}

// Posts the failure and changes no state, so an ad already on screen carries on when a second
// request is refused.
void HouseNetwork::failInterstitialShow(AdError err) {
  queue_.post("interstitialAdShowFailed", [err](Events& e) { e.interstitialAdShowFailed.raise(err); });
  queue_.post("interstitialUnit.onAdShowFailed",
              [err](Events& e) { e.interstitialUnit.onAdShowFailed.raise(err, info(kInterstitialUnit)); });
}

void HouseNetwork::failRewardedShow(AdError err) {
  queue_.post("rewardedVideoAdShowFailed", [err](Events& e) { e.rewardedVideoAdShowFailed.raise(err); });
  queue_.post("rewardedUnit.onAdShowFailed",
              [err](Events& e) { e.rewardedUnit.onAdShowFailed.raise(err, info(kRewardedUnit)); });
}

void HouseNetwork::open(Kind kind) {
  // Both values must be set before showCountdown(), which writes nothing while no ad is showing
  // and takes its number from the time left.
  showing_ = kind;
  showingLeft_ = config_.length;
  // Built for the first full-screen ad and then reused by both kinds; the area is fitted again at
  // each opening because the screen may have changed.
  if (!overlay_) buildOverlay();
  if (overlaySafeArea_) fitToSafeArea(*overlaySafeArea_, world_.screen());
  overlay_->setActive(true);
  // Written now so that the overlay does not appear with the last number of the previous ad.
  showCountdown();
  if (kind == Kind::Interstitial) {
    queue_.post("interstitialAdOpened", [](Events& e) { e.interstitialAdOpened.raise(); });
    queue_.post("interstitialUnit.onAdOpened",
                [](Events& e) { e.interstitialUnit.onAdOpened.raise(info(kInterstitialUnit)); });
    queue_.post("interstitialAdShowSucceeded", [](Events& e) { e.interstitialAdShowSucceeded.raise(); });
    queue_.post("interstitialUnit.onAdShowSucceeded",
                [](Events& e) { e.interstitialUnit.onAdShowSucceeded.raise(info(kInterstitialUnit)); });
  } else {
    queue_.post("rewardedVideoAdOpened", [](Events& e) { e.rewardedVideoAdOpened.raise(); });
    queue_.post("rewardedUnit.onAdOpened", [](Events& e) { e.rewardedUnit.onAdOpened.raise(info(kRewardedUnit)); });
    queue_.post("rewardedVideoAdStarted", [](Events& e) { e.rewardedVideoAdStarted.raise(); });
  }
}

void HouseNetwork::close(bool ranToEnd) {
  // The close button and the countdown both lead here; whichever comes second finds nothing
  // showing, so the closing events are posted once for each ad.
  if (!showing_) return;
  // Copied first, because the reset clears the kind that the rest of the method depends on.
  const Kind kind = *showing_;
  showing_.reset();
  if (overlay_) overlay_->setActive(false);
  if (kind == Kind::Interstitial) {
    queue_.post("interstitialAdClosed", [](Events& e) { e.interstitialAdClosed.raise(); });
    queue_.post("interstitialUnit.onAdClosed",
                [](Events& e) { e.interstitialUnit.onAdClosed.raise(info(kInterstitialUnit)); });
    return;
  }
  // The reward depends on reaching the end: pressing the close button with one second left posts
  // only the two closed events. At the end, the reward goes out before the closing, so a handler
  // of the closing already knows whether it was earned.
  if (ranToEnd) {
    queue_.post("rewardedVideoAdEnded", [](Events& e) { e.rewardedVideoAdEnded.raise(); });
    queue_.post("rewardedVideoAdRewarded", [](Events& e) { e.rewardedVideoAdRewarded.raise(placement()); });
    queue_.post("rewardedUnit.onAdRewarded",
                [](Events& e) { e.rewardedUnit.onAdRewarded.raise(placement(), info(kRewardedUnit)); });
  }
  queue_.post("rewardedVideoAdClosed", [](Events& e) { e.rewardedVideoAdClosed.raise(); });
  queue_.post("rewardedUnit.onAdClosed", [](Events& e) { e.rewardedUnit.onAdClosed.raise(info(kRewardedUnit)); });
}

// A tap on the ad is only reported; the ad stays open and its countdown goes on.
void HouseNetwork::clickFullScreen() {
  if (!showing_) return;
  if (*showing_ == Kind::Interstitial) {
    queue_.post("interstitialAdClicked", [](Events& e) { e.interstitialAdClicked.raise(); });
    queue_.post("interstitialUnit.onAdClicked",
                [](Events& e) { e.interstitialUnit.onAdClicked.raise(info(kInterstitialUnit)); });
  } else {
    queue_.post("rewardedVideoAdClicked", [](Events& e) { e.rewardedVideoAdClicked.raise(placement()); });
    queue_.post("rewardedUnit.onAdClicked",
                [](Events& e) { e.rewardedUnit.onAdClicked.raise(placement(), info(kRewardedUnit)); });
  }
}

void HouseNetwork::clickBanner() {
  queue_.post("bannerAdClicked", [](Events& e) { e.bannerAdClicked.raise(); });
  queue_.post("bannerUnit.onAdClicked", [](Events& e) { e.bannerUnit.onAdClicked.raise(info(kBannerUnit)); });
}

// =============================================================== the screen

void HouseNetwork::showCountdown() {
  if (!countdown_ || !showing_) return;
  // Rounds up, so 2.4 seconds left reads 3 and the number reaches 0 only at the very end.
  // Subtracting the slack first keeps a remainder just above 2, left by rounding, from reading 3
  // for one more frame.
  const int seconds = std::max(0, static_cast<int>(std::ceil(showingLeft_ - engine::kTimeSlack)));
  countdown_->setText((*showing_ == Kind::Interstitial ? "Back to the game in " : "Reward in ") +
                      std::to_string(seconds));
}

void HouseNetwork::buildOverlay() {
  engine::SceneObject& root = world_.createObject("AdOverlay");
  root.markSurvivesSceneLoad();  // a room change asks for an ad and then loads the next room
  root.addComponent<engine::Canvas>().setSortingOrder(kOverlaySortingOrder);

  engine::SceneObject& panel = root.createChild("AdPanel");
  stretch(panel.addComponent<engine::UIElement>());
  // The panel covers the whole screen, beyond the safe area, so no part of the game shows or can
  // be pressed round the edges.
  panel.addComponent<engine::Image>().setColor({0.13f, 0.32f, 0.2f, 1});  // takes every press under it
  auto& panelButton = panel.addComponent<engine::Button>();
  panelButton.onClick([this] { clickFullScreen(); });
  // Kept so that the destructor can detach the handler; a button added here without being listed
  // would keep a pointer to a dead network.
  buttons_.emplace_back(panelButton);

  overlaySafeArea_ = safeArea(panel, "AdSafeArea");
  engine::SceneObject& safe = overlaySafeArea_->object();

  engine::SceneObject& title = safe.createChild("AdTitle");
  place(title, {0.5f, 0.5f}, {0, 80}, {1000, 180});
  label(title, "Pricklet", 140);
  engine::SceneObject& tagline = safe.createChild("AdTagline");
  place(tagline, {0.5f, 0.5f}, {0, -70}, {1000, 100});
  label(tagline, "The cactus that talks back", 60).setColor({0.8f, 0.95f, 0.75f, 1});

  engine::SceneObject& count = safe.createChild("AdCountdown");
  place(count, {0, 1}, {40, -40}, {640, 100});
  // Starts without text; showCountdown() fills it through countdown_ when the ad opens.
  engine::Text& countText = label(count, "", 44);
  countText.setAlignment(engine::Text::Alignment::Left);
  countdown_ = countText;

  engine::SceneObject& closeObject = safe.createChild("AdClose");
  place(closeObject, {1, 1}, {-40, -40}, {140, 140});
  closeObject.addComponent<engine::Image>().setColor({0, 0, 0, 0.6f});
  auto& closeButton = closeObject.addComponent<engine::Button>();
  // False means the ad was cut short, so a rewarded video closed this way earns no reward.
  closeButton.onClick([this] { close(false); });
  buttons_.emplace_back(closeButton);
  engine::SceneObject& cross = closeObject.createChild("AdCloseLabel");
  stretch(cross.addComponent<engine::UIElement>());
  label(cross, "X", 64);

  overlay_ = root;
  // Stays hidden until open() activates it, after fitting the safe area.
  root.setActive(false);
}

void HouseNetwork::showBanner() {
  // The objects are built with the first banner; later loads reuse them and change only the place
  // and size below.
  if (!banner_) {
    engine::SceneObject& root = world_.createObject("AdBanner");
    root.markSurvivesSceneLoad();
    root.addComponent<engine::Canvas>().setSortingOrder(kBannerSortingOrder);
    bannerSafeArea_ = safeArea(root, "AdBannerArea");
    engine::SceneObject& strip = bannerSafeArea_->object().createChild("AdBannerStrip");
    bannerStrip_ = strip.addComponent<engine::UIElement>();
    strip.addComponent<engine::Image>().setColor({0.96f, 0.85f, 0.3f, 1});
    auto& button = strip.addComponent<engine::Button>();
    button.onClick([this] { clickBanner(); });
    buttons_.emplace_back(button);
    engine::SceneObject& text = strip.createChild("AdBannerText");
    stretch(text.addComponent<engine::UIElement>());
    label(text, "Pricklet: talk to your cactus", 44).setColor({0.1f, 0.2f, 0.1f, 1});
    banner_ = root;
  }
  if (!bannerStrip_ || !bannerSafeArea_) return;
  fitToSafeArea(*bannerSafeArea_, world_.screen());
  // The one value serves as vertical anchor and pivot: 1 puts the strip's top edge on the top of
  // the safe area, 0 its bottom edge on the bottom.
  const float edge = bannerPosition_ == BannerPosition::Top ? 1.0f : 0.0f;
  // The standard 320 by 50 banner becomes 960 by 150 reference pixels, which on a 1080-wide screen
  // leaves 60 free on either side.
  arrange(*bannerStrip_, {0.5f, edge}, {0, 0},
          {static_cast<float>(bannerSize_.width) * kReferencePixelsPerDp,
           static_cast<float>(bannerSize_.height) * kReferencePixelsPerDp});
  banner_->setActive(true);
}

}  // namespace adservice::detail
