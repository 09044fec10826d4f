/*
 * Takes a kitchen item from the player's hand through its job and on to the next step. Enabling an
 * item puts it in hand, except a fruit, which waits for a press; each frame it follows the
 * pointer, and each fixed step a forward cast looks for its target. A hit starts a chain of tweens
 * and timed tasks that ends in Kitchen::ManageStep. Most items are let go at the first hit, while
 * the spoon stays held through many, first mixing and then feeding. Callbacks keep a Ref and test
 * it, as the item may be gone when they run.
 */
#include "core/room_kit.h"
#include "engine/render/render.h"
#include "rooms/common/room_setup.h"
#include "rooms/common/tools.h"
#include "rooms/kitchen/kitchen.h"

namespace kitchen {

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

// How far the finger must move between two frames for a mixing stroke.
constexpr float kStrokeMove = 0.1f;
// Each stroke adds 0.05 to the overlay's alpha, so 20 strokes take it from clear to opaque.
constexpr int kStrokes = 20;
// After this many strokes the mixing hint has done its work.
constexpr int kStrokesHinted = 4;
// Each spoonful adds 0.2 to the mouth's alpha, so five add up to 1.
constexpr int kSpoonfuls = 5;
constexpr float kPickUpReach = 50;
constexpr float kTargetReach = 10;
// Where an item slides off to when its job is done.
constexpr float kLeaveX = 6;

// An effect is shown by activating it; it plays from its start each time,
// also when its object comes back from an earlier play.
void showEffect(const Ref<SceneObject>& o) {
  if (!o) return;
  o->setActive(true);
  if (auto* effect = o->getComponent<engine::ParticleEffect>()) effect->play();
}

// Null when the object is unset or carries no sprite, so callers test the result.
engine::SpriteRenderer* spriteOf(const Ref<SceneObject>& o) {
  return o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

void KitchenItem::onCreated() {
  Camera = engine::Camera::main(world());
  Character = rooms::findPet(world());
}

// Pressing an icon activates its item, so the item is in hand as soon as it appears.
void KitchenItem::onEnabled() { SetData(); }

void KitchenItem::onFixedStep() { Search(); }

// Null outside the kitchen, or when its hand is unset or lacks the component.
HandKitchen* KitchenItem::KitchenHand() const {
  Kitchen* kitchen = Kitchen::Instance.get();
  if (!kitchen || !kitchen->Hand_Kitchen) return nullptr;
  return kitchen->Hand_Kitchen->getComponent<HandKitchen>();
}

engine::Vec3 KitchenItem::FingerPoint() const {
  return core::pointerWorldPoint(world(), core::kPointerDepth, Camera.get()) + Offset_Mouse;
}

// MousePosition keeps the last held point, against which onFrame measures a mixing stroke.
void KitchenItem::Follow() {
  MousePosition = FingerPoint();
  object().setPosition(MousePosition);
}

// The spoon's counters are not reset here: a spoon put down while mixing or feeding goes on from
// where it was.
void KitchenItem::SetData() {
  switch (ItemType) {
    case Type::Milk:
    case Type::Oatmeal:
      IsDrag = true;
      core::show(Outline, true);
      Follow();
      break;
    case Type::Spoon:
      IsDrag = true;
      Spoon_Mix = true;
      core::show(Outline, true);
      Follow();
      break;
    case Type::Kleenex:
      IsDrag = true;
      Follow();
      break;
    case Type::Fruit:
      // The home position, to which Drop and the end of SearchFruit return the fruit.
      OriginalPosition = object().position();
      break;
  }
}

void KitchenItem::onFrame() {
  const engine::Input& input = world().input();
  if (input.pointerPressed() && ItemType == Type::Fruit) {
    // Only one fruit is out at a time, so any fruit under the finger is this one.
    if (core::pointerHit(world(), Fruit_Mask, kPickUpReach, Hit, Camera.get())) {
      IsDrag = true;
      // Taken while it still comes in from the edge: the finger has it now,
      // and the entry would go on pulling it across to the middle.
      tween::killTweensOf(object());
    }
  }
  if (!IsDrag) return;
  if (input.pointerHeld()) {
    // Must come before Follow, which overwrites MousePosition and would make the distance 0. A
    // move of 0.06 is no stroke, one of 0.12 is; the flag then stays set until MixStroke uses it.
    if (Spoon_Mix && (FingerPoint() - MousePosition).length() >= kStrokeMove) Spoon_Move = true;
    Follow();
  }
  if (input.pointerReleased()) Drop();
}

void KitchenItem::Drop() {
  // Back to its icon, which shows again where it stood, slid in.
  auto putBack = [this](const Ref<SceneObject>& icon) {
    core::show(icon, true);
    object().setActive(false);
    IsDrag = false;
  };
  switch (ItemType) {
    case Type::Milk:
      core::show(Outline, false);
      putBack(Milk_Screen);
      break;
    case Type::Oatmeal:
      core::show(Outline, false);
      putBack(Oatmeal_Screen);
      break;
    case Type::Spoon:
      // An empty spoon goes back to its icon like the other utensils.
      if (Spoon_EmptyFull == 0) {
        putBack(Spoon_Screen);
      } else if (Spoon_Screen) {
        // A full spoon is not put away: it waits at its icon's place, still
        // held, and the next touch anywhere takes it up again.
        object().setPosition(
            core::screenToWorld(world(), core::screenPointOf(*Spoon_Screen), core::kPointerDepth, Camera.get()));
      }
      break;
    case Type::Kleenex:
      putBack(Kleenex_Screen);
      break;
    case Type::Fruit:
      // The fruit stays active at home, ready to be picked up again.
      object().setPosition(OriginalPosition);
      IsDrag = false;
      break;
  }
}

void KitchenItem::Search() {
  // Clearing IsDrag is how a job keeps the following fixed steps from starting it again.
  if (!IsDrag) return;
  const Vec3 from = DetecterPoint ? DetecterPoint->position() : object().position();
  // The result stays in Hit, because Feed reads the tag of the object found.
  if (!core::forwardHit(world(), from, Mask, kTargetReach, Hit)) return;
  switch (ItemType) {
    case Type::Milk:
      SearchMilk();
      break;
    case Type::Oatmeal:
      SearchOatmeal();
      break;
    case Type::Spoon:
      SearchSpoon();
      break;
    case Type::Kleenex:
      SearchKleenex();
      break;
    case Type::Fruit:
      SearchFruit();
      break;
  }
}

// The turn takes 0.25 s and the slide 1 s, so `left` hangs on the slide, the longer of the two.
void KitchenItem::Leave(std::function<void()> left) {
  SceneObject& self = object();
  tween::rotate(self, {0, 0, 0}, 0.25f);
  tween::moveX(self, kLeaveX, 1).onComplete(std::move(left));
}

// Lets go of the item first, so that neither the pointer nor Search acts on it during the move.
// `arrived` runs only when Point is set.
void KitchenItem::Approach(std::function<void()> arrived) {
  IsDrag = false;
  core::show(Outline, false);
  if (!Point) return;
  tween::move(object(), Point->position(), 0.5f).onComplete(std::move(arrived));
  tween::rotate(object(), Point->localEulerAngles(), 0.5f);
}

// The chain takes 0.5 s to reach the pose, 2 s to pour and 1 s to leave, so the next step comes
// about 3.5 s after the hit.
void KitchenItem::SearchMilk() {
  Approach([self = Ref<KitchenItem>(this)] {
    if (!self) return;
    showEffect(self->Milk_Effect);
    if (!self->Milk_InBowl) return;
    tween::moveLocalY(*self->Milk_InBowl, 0.45f, 2);
    tween::scale(*self->Milk_InBowl, Vec3{1, 1, 1}, 2).onComplete([self] {
      if (!self) return;
      core::show(self->Milk_Effect, false);
      self->Leave([self] {
        if (!self) return;
        if (Kitchen::Instance) Kitchen::Instance->ManageStep();
        self->object().setActive(false);
        // Puts the icon back at its waiting place, ready to slide in on a later cycle.
        if (self->Milk_Screen) core::setAnchoredX(*self->Milk_Screen, kMilkIconX);
      });
    });
  });
}

void KitchenItem::SearchOatmeal() {
  Approach([self = Ref<KitchenItem>(this)] {
    if (!self || !self->Point) return;
    showEffect(self->Oatmeal_Effect);
    // An endless shake between the pouring height and 0.25 above it; KillTween stops it through
    // the Tween handle.
    self->Tween = tween::moveY(self->object(), self->Point->position().y + 0.25f, 0.15f)
                      .ease(tween::Ease::Linear)
                      .loops(-1, tween::LoopType::Yoyo);
    // Both tasks run side by side. The heap starts to move at 0.5 s and lands at 2.5 s; the shake
    // stops at 1.5 s and the box has settled by 1.65 s, well before ShowOatmeal makes it leave.
    self->startTask(self->ShowOatmeal(0.5f));
    self->startTask(self->KillTween(1.5f));
  });
}

engine::Task KitchenItem::ShowOatmeal(float Timer) {
  // Taken before the wait, so that after it the code can tell whether the item still exists.
  Ref<KitchenItem> self(this);
  co_await engine::seconds(Timer);
  if (!self || !Oatmeal_InBowl) co_return;
  tween::scale(*Oatmeal_InBowl, Vec3{1, 1, 1}, 0.5f);
  // The next step hangs on this 2 s move, not on the 0.5 s scaling.
  tween::moveLocalY(*Oatmeal_InBowl, 0, 2).onComplete([self] {
    if (!self) return;
    self->Leave([self] {
      if (!self) return;
      if (Kitchen::Instance) Kitchen::Instance->ManageStep();
      self->object().setActive(false);
      if (self->Oatmeal_Screen) core::setAnchoredX(*self->Oatmeal_Screen, kOatmealIconX);
    });
  });
}

engine::Task KitchenItem::KillTween(float Timer) {
  Ref<KitchenItem> self(this);
  co_await engine::seconds(Timer);
  if (!self) co_return;
  Tween.kill();
  SceneObject& item = object();
  if (ItemType == Type::Oatmeal) {
    // The shake stops and the box settles back on its pouring pose.
    if (Point) tween::move(item, Point->position(), 0.15f);
    // ShowOatmeal sends the box away, so nothing more is done here.
    co_return;
  }
  // The tissue: the wipe is over.
  item.setParent(nullptr, true);
  const Vec3 p = item.position();
  item.setPosition({p.x, p.y, 0});
  item.setLocalEulerAngles({0, 0, 0});
  // The tissue has to be off the mouth by now: as its child it would vanish along with it.
  if (Character && Character->MouthKitchen) {
    Character->MouthKitchen->setActive(false);
    // Clear again, so that the next meal builds the alpha up from 0.
    if (auto* mouth = spriteOf(Character->MouthKitchen)) mouth->setColor({1, 1, 1, 0});
  }
  Leave([self] {
    if (!self) return;
    if (Kitchen::Instance) Kitchen::Instance->ManageStep();
    // Back to the folded look for the next time the tissue is taken.
    core::show(self->Kleenex_Closed, true);
    core::show(self->Kleenex_Open, false);
    self->object().setActive(false);
    if (self->Kleenex_Screen) core::setAnchoredX(*self->Kleenex_Screen, kKleenexIconX);
  });
}

void KitchenItem::SearchSpoon() {
  if (StepSpoon == 0) {
    // The cast can hit on every fixed step over the bowl; without a finger move since the last
    // stroke nothing happens.
    if (Spoon_Move) MixStroke();
  } else {
    Feed();
  }
}

// One stroke tilts the bowl's content for 0.25 s and is counted when the tilt ends. Spoon_Mix is
// off meanwhile, so a spoon held throughout makes at most four strokes a second and needs at least
// 5 s for all 20.
void KitchenItem::MixStroke() {
  if (Milk_InBowl)
    tween::rotate(*Milk_InBowl, {0, 0, RotationMilkInBowl == 0 ? -2.0f : 2.0f}, 0.25f)
        .onComplete([self = Ref<KitchenItem>(this)] {
          if (!self) return;
          ++self->IndexSpoonMix;
          if (self->IndexSpoonMix >= kStrokes) {
            if (!self->Milk_InBowl) return;
            // Levels the content from its last tilt before feeding begins.
            tween::rotate(*self->Milk_InBowl, {0, 0, 0}, 0.25f).onComplete([self] {
              if (!self) return;
              // From now on a hit goes to Feed. The spoon is hidden and its icon shown, so the
              // player has to take it up again to feed.
              self->StepSpoon = 1;
              core::show(self->Spoon_Screen, true);
              self->object().setActive(false);
              self->IsDrag = false;
              if (self->Character) self->Character->ShowMouthKitchen();
              if (Kitchen* kitchen = Kitchen::Instance.get(); kitchen && kitchen->Hand_Kitchen) {
                kitchen->Hand_Kitchen->setActive(true);
                if (HandKitchen* hand = self->KitchenHand()) hand->ManageHand("SpoonMouth");
              }
            });
            return;
          }
          self->Spoon_Mix = true;
          // With a limit of 4 the hint survives four strokes and goes at the fifth. Later strokes
          // find the hand inactive and leave it alone.
          if (self->IndexSpoonMix > kStrokesHinted)
            if (HandKitchen* hand = self->KitchenHand(); hand && hand->object().activeInHierarchy()) hand->ResetHand();
        });
  if (auto* overlay = spriteOf(Oatmeal_InBowl)) {
    engine::Color c = overlay->color();
    c.a += 0.05f;
    tween::color(*overlay, c, 0.25f);
  }
  Spoon_Mix = false;
  Spoon_Move = false;
  // Runs 0, 1, 0, so the tilts go to -2, +2 and -2 degrees.
  RotationMilkInBowl = (RotationMilkInBowl + 1) % 2;
}

// Filling and feeding must alternate: only an empty spoon fills at the oatmeal, and only a full
// one feeds at the mouth. Resting on either target for many fixed steps therefore counts once.
void KitchenItem::Feed() {
  const bool atOatmeal = Hit.object && Hit.object->compareTag("Oatmeal");
  const bool atMouth = Hit.object && Hit.object->compareTag("Mouth");
  if (Spoon_EmptyFull == 0 && atOatmeal) {
    Spoon_EmptyFull = 1;
    core::show(Oatmeal_InSpoon, true);
    if (HandKitchen* hand = KitchenHand(); hand && hand->object().activeInHierarchy()) hand->ResetHand();
    if (Oatmeal_InSpoon) tween::scale(*Oatmeal_InSpoon, 1.2f, 0.25f);
    if (Milk_InBowl) {
      // Each spoonful starts from the current values: five lower the content by 0.225 and shrink
      // it by 0.125 on each axis.
      tween::moveLocalY(*Milk_InBowl, Milk_InBowl->localPosition().y - 0.045f, 0.25f);
      const Vec3 s = Milk_InBowl->localScale();
      tween::scale(*Milk_InBowl, Vec3{s.x - 0.025f, s.y - 0.025f, s.z - 0.025f}, 0.25f);
    }
  } else if (Spoon_EmptyFull == 1 && atMouth) {
    ++IndexSpoonMouth;
    if (Character) Character->PlayAnimation("Eat");
    if (Kitchen::Instance) Kitchen::Instance->Crunch();
    MouthAlphaUp(0.2f, 0.5f);
    // Emptied at once, so the next bite needs another trip to the bowl.
    Spoon_EmptyFull = 0;
    if (Oatmeal_InSpoon)
      tween::scale(*Oatmeal_InSpoon, Vec3{0, 0, 0}, 0.25f).onComplete([self = Ref<KitchenItem>(this)] {
        if (self) core::show(self->Oatmeal_InSpoon, false);
      });
    if (IndexSpoonMouth >= kSpoonfuls) {
      IsDrag = false;
      core::show(Outline, false);
      // The 0.5 s wait matches the mouth's colour change, so the last bite shows before the spoon
      // leaves.
      startTask(MoveSpoon(0.5f));
    }
  }
}

engine::Task KitchenItem::MoveSpoon(float Timer) {
  Ref<KitchenItem> self(this);
  co_await engine::seconds(Timer);
  if (!self) co_return;
  Leave([self] {
    if (!self) return;
    // The spoon is used again in later cycles; without this reset it would come back already in
    // its feeding stage.
    self->IndexSpoonMouth = 0;
    self->RotationMilkInBowl = 0;
    self->IndexSpoonMix = 0;
    self->StepSpoon = 0;
    self->Spoon_EmptyFull = 0;
    if (Kitchen::Instance) Kitchen::Instance->ManageStep();
    self->object().setActive(false);
    if (self->Spoon_Screen) core::setAnchoredX(*self->Spoon_Screen, kSpoonIconX);
  });
}

void KitchenItem::SearchKleenex() {
  IsDrag = false;
  if (!Character || !Character->MouthKitchen) return;
  Point = Character->MouthKitchen;
  SceneObject& tissue = object();
  // As a child of the mouth the tissue moves along with it during the wipe.
  tissue.setParent(Point.get(), true);
  tissue.setLocalEulerAngles({0, 0, 0});
  tween::moveLocal(tissue, {0, 0, 0}, 0.25f).onComplete([self = Ref<KitchenItem>(this)] {
    if (!self) return;
    core::show(self->Kleenex_Closed, false);
    core::show(self->Kleenex_Open, true);
    if (self->Kleenex_Open) {
      // Starts at one end of the swing, so that each 0.5 s pass covers the full 40 degrees.
      self->Kleenex_Open->setLocalEulerAngles({0, 0, 20});
      self->Tween = tween::rotateLocal(*self->Kleenex_Open, {0, 0, -20}, 0.5f)
                        .ease(tween::Ease::Linear)
                        .loops(-1, tween::LoopType::Yoyo);
    }
    // Two seconds give four passes before KillTween stops the wipe.
    self->startTask(self->KillTween(2));
  });
}

void KitchenItem::SearchFruit() {
  // Without a mouth the fruit stays in hand, since IsDrag is not yet cleared.
  if (!Character || !Character->MouthKitchen) return;
  Point = Character->MouthKitchen;
  IsDrag = false;
  // From here on it is being eaten and cannot be picked up again, also while
  // it still slides to the mouth: a second press then would eat it twice and
  // move the kitchen on two steps.
  if (auto* collider = object().getComponent<engine::Collider>()) collider->setEnabled(false);
  const Vec3 mouth = Point->position();
  tween::move(object(), {mouth.x, mouth.y, 0}, 0.25f).onComplete([self = Ref<KitchenItem>(this)] {
    if (!self) return;
    if (HandKitchen* hand = self->KitchenHand(); hand && hand->object().activeInHierarchy()) hand->ResetHand();
    tween::scale(self->object(), Vec3{0, 0, 0}, 0.2f);
    if (self->Character) self->Character->PlayAnimation("Eat");
    if (Kitchen::Instance) Kitchen::Instance->Crunch();
    // The next step waits for the mouth's 0.5 s colour change, by which time the 0.2 s shrinking
    // is over.
    self->MouthAlphaUp(0.25f, 0.5f, [self] {
      if (!self) return;
      if (Kitchen::Instance) Kitchen::Instance->ManageStep();
      SceneObject& fruit = self->object();
      fruit.setActive(false);
      // The same fruit returns in a later cycle, so the size it lost while being eaten is restored
      // once it is hidden.
      fruit.setLocalScale({1.25f, 1.25f, 1.25f});
      // Enabled only after the fruit is inactive, so a press cannot pick it up in between.
      if (auto* collider = fruit.getComponent<engine::Collider>()) collider->setEnabled(true);
      fruit.setPosition(self->OriginalPosition);
    });
  });
}

void KitchenItem::MouthAlphaUp(float amount, float duration, std::function<void()> done) {
  auto* mouth = Character ? spriteOf(Character->MouthKitchen) : nullptr;
  if (!mouth) {
    // `done` has to run even with no sprite to colour, because the fruit's callback carries the
    // call to ManageStep and the cycle would stop without it.
    if (done) done();
    return;
  }
  engine::Color c = mouth->color();
  // Added to the present alpha: 0.5 becomes 0.75 after a fruit, and four fruits add up to 1.
  c.a += amount;
  tween::Handle h = tween::color(*mouth, c, duration);
  if (done) h.onComplete(std::move(done));
}

}  // namespace kitchen
