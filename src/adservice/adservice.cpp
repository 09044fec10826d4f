/*
 * Passes the game's ad requests to one backend and carries the backend's answers back to
 * subscribers a little later. Requests are traced and forwarded at once, while answers are posted
 * to a mutex-guarded queue with a frame stamp. In each frame the RealTime stage moves the
 * backend's clock and sets the hold on the world, and the AdEvents stage then raises what is due.
 * The stamps decide which frame an event lands in, so the queue and the two stages have to be
 * changed together. The settings text of the house network is also parsed and printed here.
 */
#include "adservice/adservice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

#include "adservice/house_network.h"
#include "engine/compat.h"
#include "engine/trace.h"

namespace adservice {

// ================================================================ the queue

EventQueue::EventQueue(const int& frameCount) : frameCount_(frameCount) {}

// The stamp decides the delivery: an event goes out at the first delivery whose frame number is
// greater. A click in frame 10 is stamped 10, so frame 10's delivery leaves it and frame 11's
// takes it. What the clock posts at the start of frame 11 is stamped 10 and goes out in frame 11
// itself.
void EventQueue::post(std::string name, Delivery deliver) {
  std::lock_guard lock(mutex_);
  int frame = std::numeric_limits<int>::min();  // another thread's: due at once
  // The thread check comes first because the lock does not cover the frame counter or the flag;
  // another thread must not read either.
  if (std::this_thread::get_id() == mainThread_) frame = betweenFrames_ ? frameCount_ - 1 : frameCount_;
  posted_.push_back({std::move(name), std::move(deliver), frame});
}

std::vector<EventQueue::Posted> EventQueue::takeDue(int frame) {
  std::lock_guard lock(mutex_);
  // The partition has to be the stable one: it keeps posting order both in what is handed out and
  // in what stays, and handlers rely on an ad's opening arriving before its closing.
  const auto later =
      std::stable_partition(posted_.begin(), posted_.end(), [&](const Posted& p) { return p.frame < frame; });
  std::vector<Posted> due(std::make_move_iterator(posted_.begin()), std::make_move_iterator(later));
  posted_.erase(posted_.begin(), later);
  return due;
}

void EventQueue::clear() {
  std::lock_guard lock(mutex_);
  posted_.clear();
}

// ============================================================== the service

AdService::AdService(engine::World& world)
    : world_(world),
      queue_(world.time().frameCount),
      backend_(std::make_unique<detail::HouseNetwork>(world, queue_, HouseAdsConfig{})) {}

// Members are destroyed in reverse order of declaration, so the backend goes first, while the
// queue it refers to still exists.
AdService::~AdService() = default;

AdService& AdService::in(engine::World& world) {
  if (AdService* s = world.service<AdService>()) return *s;
  return world.addService<AdService>(world);
}

// The queue outlives the change of backend, so what the old one posted must be dropped or it would
// reach handlers as news of the new one. The new backend is built before this call, so anything
// posted from its constructor is dropped too.
void AdService::useBackend(std::unique_ptr<Backend> backend) {
  queue_.clear();
  backend_ = std::move(backend);
}

void AdService::init(std::string_view appKey) {
  // The key itself stays out of every record.
  world_.trace().event("ad").field("op", "init").field("key_chars", static_cast<int>(appKey.size()));
  backend_->init(appKey);
}

void AdService::validateIntegration() {
  world_.trace().event("ad").field("op", "validateIntegration");
  backend_->validateIntegration();
}

void AdService::setMetaData(std::string_view key, std::string_view value) {
  world_.trace().event("ad").field("op", "setMetaData").field("key", key).field("value", value);
  backend_->setMetaData(key, value);
}

void AdService::loadBanner(BannerSize size, BannerPosition position) {
  world_.trace()
      .event("ad")
      .field("op", "loadBanner")
      .field("width", size.width)
      .field("height", size.height)
      .field("position", position == BannerPosition::Top ? "top" : "bottom");
  backend_->loadBanner(size, position);
}

void AdService::loadInterstitial() {
  world_.trace().event("ad").field("op", "loadInterstitial");
  backend_->loadInterstitial();
}

// The two queries ask the backend before tracing, because the record includes the answer; the
// other operations trace first, so their record precedes anything the backend writes.
bool AdService::isInterstitialReady() {
  const bool ready = backend_->isInterstitialReady();
  world_.trace().event("ad").field("op", "isInterstitialReady").field("result", ready);
  return ready;
}

void AdService::showInterstitial() {
  world_.trace().event("ad").field("op", "showInterstitial");
  backend_->showInterstitial();
}

void AdService::loadRewardedVideo() {
  world_.trace().event("ad").field("op", "loadRewardedVideo");
  backend_->loadRewardedVideo();
}

bool AdService::isRewardedVideoAvailable() {
  const bool available = backend_->isRewardedVideoAvailable();
  world_.trace().event("ad").field("op", "isRewardedVideoAvailable").field("result", available);
  return available;
}

void AdService::showRewardedVideo() {
  world_.trace().event("ad").field("op", "showRewardedVideo");
  backend_->showRewardedVideo();
}

void AdService::setPaused(bool paused) {
  world_.trace().event("ad").field("op", "setPaused").field("paused", paused);
  backend_->setPaused(paused);
}

bool AdService::isFullScreenAdShowing() const { return backend_->isFullScreenAdShowing(); }

void AdService::run(engine::Stage stage, const engine::Time& time) {
  // Unscaled time keeps an ad counting down while the world is held; with scaled time a hold that
  // stops the clock could never end.
  if (stage == engine::Stage::RealTime) advanceClock(time.unscaledDeltaTime);
  if (stage == engine::Stage::AdEvents) deliver();
}

void AdService::advanceClock(float unscaledDt) {
  // The network's clock moving on stands for the time between the frames:
  // what it posts now is due now. (Only the main thread touches the flag.)
  queue_.betweenFrames_ = true;
  // The flag must be set around this call and nothing more. Left on, it would stamp a later click
  // with the previous frame, and the answer could arrive in the frame of the click.
  backend_->advance(unscaledDt);
  queue_.betweenFrames_ = false;
  // Asked every frame, so an ad shown during the last frame holds this one
  // and one that closed (by its button, or running out just now) does not.
  const bool showing = backend_->isFullScreenAdShowing();
  // Set in both cases, since passing false is what releases the world once the ad has gone.
  world_.setHold(showing, showing ? backend_->fullScreenAdObject() : nullptr);
}

void AdService::deliver() {
  const int now = world_.time().frameCount;
  // What a handler posts while this runs (a new load, say) waits for the
  // next frame: one delivery a frame, and never a nested one.
  for (auto& posted : queue_.takeDue(now)) {
    world_.trace().event("ad_event").field("name", posted.name);
    posted.deliver(events_);
  }
}

// ========================================================== the house network

namespace {

// The whole text must be a number: "0.5s" stops at the s and is refused. Infinity and NaN are
// refused here because the range checks in the caller would let NaN through, as it compares false
// with everything.
bool parseNumber(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::compat::fromChars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Strips spaces from both ends and no other white space; text made of spaces alone becomes empty.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::optional<HouseAdsConfig> parseHouseAdsConfig(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<HouseAdsConfig> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  HouseAdsConfig config;
  std::set<std::string, std::less<>> seen;
  if (trimmed(text).empty()) return config;
  std::size_t start = 0;
  // The comparison includes the end of the text so that a trailing comma leaves one last, empty
  // item, which is refused as not key=value. For "load=1,fill=0", 13 characters long, the items
  // start at 0 and 7, and the next start, 14, ends the loop.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    start = comma + 1;

    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) return fail("ads: \"" + trimmed(item) + "\" is not key=value");
    const std::string key = trimmed(item.substr(0, eq));
    const std::string valueText = trimmed(item.substr(eq + 1));
    // Noted after trimming, so "fill=1, fill=0" counts as the same key twice rather than letting
    // the last one win.
    if (!seen.insert(key).second) return fail("ads: \"" + key + "\" given twice");

    float value = 0;
    if (!parseNumber(valueText, value)) return fail("ads: \"" + valueText + "\" is not a number for " + key);
    if (key == "fill" || key == "fail") {
      if (value < 0 || value > 1) return fail("ads: " + key + " is a chance, 0 to 1");
      (key == "fill" ? config.fill : config.fail) = value;
    } else if (key == "load" || key == "length") {
      if (value < 0) return fail("ads: " + key + " is seconds, 0 or more");
      (key == "load" ? config.load : config.length) = value;
    } else {
      return fail("ads: unknown key \"" + key + "\" (fill, load, fail, length)");
    }
  }
  return config;
}

// Writes all four keys, defaults included, in the form that parseHouseAdsConfig reads.
std::string formatHouseAdsConfig(const HouseAdsConfig& c) {
  using engine::shortestText;
  return "fill=" + shortestText(c.fill) + ",load=" + shortestText(c.load) + ",fail=" + shortestText(c.fail) +
         ",length=" + shortestText(c.length);
}

// On first use the service is created with a default house network, which is replaced straight
// away. The new network is given the service's own queue; with any other, its events would never
// be delivered.
AdService& installHouseAds(engine::World& world, const HouseAdsConfig& config) {
  AdService& service = AdService::in(world);
  service.useBackend(std::make_unique<detail::HouseNetwork>(world, service.queue(), config));
  return service;
}

}  // namespace adservice
