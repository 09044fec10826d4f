// The "Kitchen" scene in a headless world, with a finger to play it: quick
// house ads (instant loads, one-second interstitials) unless a test asks for
// others, and the stored "Kitchen Pack" the visit starts from.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "adservice/adservice.h"
#include "core/saved_keys.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "pet/pet.h"
#include "rooms/kitchen/kitchen.h"
#include "support/game_world.h"
#include "support/pointer.h"

namespace kitchen_test {

using engine::Vec2;
using engine::Vec3;

// Instant loads, every load filled, one-second ads.
inline adservice::HouseAdsConfig quickAds() { return {1, 0, 0, 1}; }
// No ad is ever ready.
inline adservice::HouseAdsConfig noAds() { return {0, 0, 0, 1}; }

struct KitchenWorld : game_test::GameWorld {
  test::Finger finger{*world};

  explicit KitchenWorld(std::optional<int> storedPack = std::nullopt, adservice::HouseAdsConfig ads = quickAds()) {
    adservice::installHouseAds(*world, ads);
    if (storedPack) core::keys::write(world->settings(), core::keys::Kitchen_Pack, *storedPack);
    loadScene("Kitchen");
  }

  kitchen::Kitchen& kitchen() const { return *kitchen::Kitchen::Instance; }
  kitchen::KitchenItem& item(const std::string& name) const {
    return *object(name).getComponent<kitchen::KitchenItem>();
  }
  pet::Character& pet() const { return *world->findBehaviour<pet::Character>(); }
  bool active(const std::string& name) const { return object(name).activeInHierarchy(); }
  int storedPack() const { return core::keys::read(world->settings(), core::keys::Kitchen_Pack); }

  Vec2 at(const std::string& name) const { return *world->screenPointOf(object(name)); }
  float anchoredX(const std::string& icon) const {
    return object(icon).getComponent<engine::UIElement>()->anchoredPosition().x;
  }
  float mouthAlpha() const { return pet().MouthKitchen->getComponent<engine::SpriteRenderer>()->color().a; }

  // Frames until `done` holds (checked after each frame); false if it never did.
  bool until(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      finger.idle();
    }
    return done();
  }
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  // The finger goes down at `from` and moves to `to` in `n` frames, staying down.
  void drag(Vec2 from, Vec2 to, int n = 8) {
    finger.down(from);
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      finger.move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
  }
  // Moves the finger (down or not) from where it is to `to` in `n` frames.
  void moveTo(Vec2 to, int n = 8) {
    const Vec2 from = world->input().pointerPosition();
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      finger.move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
  }

  // Takes the fruit that has come in to the pet's mouth and lets go once it
  // has been eaten (or after a while).
  void feedFruit(const std::string& fruit) {
    until([&] { return active(fruit) && object(fruit).position().x == 0; });
    drag(at(fruit), at("MouthKitchen"));
    until([&] { return !active(fruit); }, 120);
    finger.up(world->input().pointerPosition());
  }

  // Where an icon waits off the screen; slid in, it stands at minus that.
  static float waitX(const std::string& icon) {
    if (icon == "Milk_Screen") return kitchen::kMilkIconX;
    if (icon == "Oatmeal_Screen") return kitchen::kOatmealIconX;
    if (icon == "Spoon_Screen") return kitchen::kSpoonIconX;
    return kitchen::kKleenexIconX;
  }
  bool slidIn(const std::string& icon) const {
    return active(icon) && object(icon).getComponent<engine::Image>()->raycastTarget() &&
           anchoredX(icon) == -waitX(icon);
  }
  // Presses an icon once it has slid in and takes presses.
  void press(const std::string& icon) {
    until([&] { return slidIn(icon); });
    finger.down(at(icon));
  }
  // The tissue from its icon to the mouth, until it has wiped and left.
  void wipe() {
    press("Kleenex_Screen");
    moveTo(at("MouthKitchen"));
    finger.up(world->input().pointerPosition());
    until([&] { return !active("Kleenex"); }, 600);
  }
};

}  // namespace kitchen_test
