#include "rooms/kitchen/kitchen.h"

#include "core/room_kit.h"
#include "core/saved_keys.h"
#include "engine/interface/ui.h"
#include "engine/render/render.h"
#include "rooms/common/room_setup.h"
#include "rooms/common/tools.h"

namespace kitchen {

namespace keys = core::keys;

namespace {

// The fruits come in one by one; then the tissue, then the end of the cycle.
constexpr int kFruits = 4;
constexpr int kFruitTissue = 4;
constexpr int kFruitEnd = 5;
// The bowl's steps.
constexpr int kBowlIn = 0, kOatmeal = 1, kMix = 2, kBowlOut = 3, kBowlEnd = 4;

constexpr float kEdgeEntry = 0.75f;
constexpr float kIconSlide = 0.5f;
constexpr float kFirstStep = 0.5f;

}  // namespace

Kitchen::Kitchen() {
  registerCall("ManageStep", [this] { ManageStep(); });
}

void Kitchen::onCreated() {
  Instance = this;
  AS = object().getComponent<engine::AudioSource>();
}

void Kitchen::Crunch() {
  if (AS && Clip_Crunch) AS->playOneShot(Clip_Crunch);
}

void Kitchen::onFirstFrame() {
  Character = rooms::findPet(world());
  rooms::prepare(Character.get(), rooms::Vase::Hidden, "Idle Kitchen", rooms::VoiceLoop::Untouched);
  invoke("ManageStep", kFirstStep);
  TakePack();
}

void Kitchen::TakePack() {
  engine::SettingsStore& store = world().settings();
  const int stored = keys::read(store, keys::Kitchen_Pack);
  KitchenPack = packOf(stored);
  // The next pack as the count goes on from what was stored: the remainder
  // keeps its sign, and packOf folds it back when it is read.
  keys::write(store, keys::Kitchen_Pack, keys::plusOne(stored) % kPacks);
}

void Kitchen::ManageStep() {
  switch (KitchenPack) {
    case 0:
    case 1: {
      // Pack 0 comes from the right with a hint on its first fruit; pack 1
      // from the left with none.
      const bool fromRight = KitchenPack == 0;
      if (IndexItem >= 0 && IndexItem < kFruits) {
        FruitStep(fromRight ? Fruit_Pack01 : Fruit_Pack02, IndexItem,
                  fromRight ? RightPoint_InScreen : LeftPoint_InScreen, fromRight && IndexItem == 0);
      } else if (IndexItem == kFruitTissue) {
        IconSlideIn(Kleenex_Screen, "Kleenex");
      } else if (IndexItem == kFruitEnd) {
        // The ad manager may already have run the next cycle's first step
        // inside this call, and moved IndexItem on itself.
        EndOfCycle();
        return;
      } else {
        return;
      }
      break;
    }
    case 2:
      switch (IndexItem) {
        case kBowlIn:
          if (Bowl) {
            Bowl->setActive(true);
            EdgeEntry(*Bowl, LeftPoint_InScreen);
          }
          IconSlideIn(Milk_Screen, "Milk");
          break;
        case kOatmeal:
          IconSlideIn(Oatmeal_Screen, "Oatmeal");
          break;
        case kMix:
          IconSlideIn(Spoon_Screen, "SpoonMix");
          break;
        case kBowlOut:
          if (Bowl) {
            const engine::Vec3 at = Bowl->position();
            const float x =
                LeftPoint_InScreen ? core::screenToWorld(world(), core::screenPointOf(*LeftPoint_InScreen)).x : at.x;
            tween::move(*Bowl, {x, at.y, at.z}, kEdgeEntry).onComplete([self = engine::Ref<Kitchen>(this)] {
              if (self) self->ResetBowl();
            });
          }
          IconSlideIn(Kleenex_Screen, "Kleenex");
          break;
        case kBowlEnd:
          EndOfCycle();
          return;
        default:
          return;
      }
      break;
    default:
      // Not a pack: nothing shows and nothing calls again.
      return;
  }
  ++IndexItem;
}

void Kitchen::FruitStep(const std::vector<engine::Ref<engine::SceneObject>>& pack, int fruit,
                        const engine::Ref<engine::SceneObject>& edge, bool hint) {
  if (fruit == 0 && Character) Character->ShowMouthKitchen();
  if (static_cast<std::size_t>(fruit) >= pack.size() || !pack[static_cast<std::size_t>(fruit)]) return;
  engine::SceneObject& item = *pack[static_cast<std::size_t>(fruit)];
  // Active first: the fruit takes its home position as it is enabled.
  item.setActive(true);
  tween::Handle entry = EdgeEntry(item, edge);
  if (hint)
    entry.onComplete([self = engine::Ref<Kitchen>(this)] {
      if (self) self->ShowHand("Fruit");
    });
}

tween::Handle Kitchen::EdgeEntry(engine::SceneObject& item, const engine::Ref<engine::SceneObject>& marker) {
  if (marker) {
    const engine::Vec3 p = item.position();
    item.setPosition({core::screenToWorld(world(), core::screenPointOf(*marker)).x, p.y, p.z});
  }
  return tween::moveX(item, 0, kEdgeEntry);
}

void Kitchen::IconSlideIn(const engine::Ref<engine::SceneObject>& icon, const std::string& hint) {
  if (!icon) return;
  core::slideIn(*icon, kIconSlide).onComplete([self = engine::Ref<Kitchen>(this), icon, hint] {
    if (!self || !icon) return;
    // An icon pressed while it slid has its item in hand already: a hint
    // now would loop over the working item. The spoon's mixing hint is
    // meant to go on while the player mixes.
    if (icon->activeSelf() || hint == "SpoonMix") self->ShowHand(hint);
    if (auto* image = icon->getComponent<engine::Image>()) image->setRaycastTarget(true);
  });
}

void Kitchen::ShowHand(const std::string& hint) {
  if (!Hand_Kitchen) return;
  Hand_Kitchen->setActive(true);
  if (auto* hand = Hand_Kitchen->getComponent<HandKitchen>()) hand->ManageHand(hint);
}

void Kitchen::ResetBowl() {
  core::show(Bowl, false);
  if (Milk_InBowl) {
    Milk_InBowl->setLocalPosition({0, 0, 0});
    Milk_InBowl->setLocalScale({0, 0, 0});
  }
  if (Oatmeal_InBowl01) {
    Oatmeal_InBowl01->setLocalPosition({0, -0.45f, 0});
    Oatmeal_InBowl01->setLocalScale({0.9f, 0.9f, 0.9f});
  }
  if (Oatmeal_InBowl02)
    if (auto* sprite = Oatmeal_InBowl02->getComponent<engine::SpriteRenderer>()) sprite->setColor({1, 1, 1, 0});
}

void Kitchen::EndOfCycle() {
  TakePack();
  IndexItem = 0;
  // The ad manager starts the next cycle when its ad is settled, at once when
  // it shows none. Without one the cycle would wait for a call that never
  // comes, so it goes on at once.
  if (auto* ads = world().findBehaviour<core::InterstitialShower>())
    ads->ShowInterstitial("Kitchen");
  else
    ManageStep();
}

void Kitchen::PointerDown(const std::string& Type) {
  if (Type == "Spoon") {
    // The mixing hint goes on; the spoon hides it after a few strokes.
    core::show(Spoon, true);
    core::show(Spoon_Screen, false);
    return;
  }
  engine::Ref<engine::SceneObject> item, icon;
  if (Type == "Milk") {
    item = Milk;
    icon = Milk_Screen;
  } else if (Type == "Oatmeal") {
    item = Oatmeal;
    icon = Oatmeal_Screen;
  } else if (Type == "Kleenex") {
    item = Kleenex;
    icon = Kleenex_Screen;
  } else {
    return;
  }
  core::show(item, true);
  core::show(icon, false);
  if (Hand_Kitchen)
    if (auto* hand = Hand_Kitchen->getComponent<HandKitchen>()) hand->ResetHand();
}

}  // namespace kitchen
