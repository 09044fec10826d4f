// The kitchen: an endless feeding cycle over three food packs. `Kitchen` runs
// the steps, `HandKitchen` is the hand pointer that shows each gesture, and
// `KitchenItem` is every piece of food and every utensil the player takes in
// hand (the milk carton, the oatmeal box, the spoon, the tissue, the fruits).
//
// Public fields are what the scene fills in before its hooks run, in the order
// a scene editor shows them; private fields are run-time state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "engine/engine.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "pet/pet.h"
#include "tween/tween.h"

namespace kitchen {

// The pack of a cycle: pack 0 and 1 bring four fruits each (from the right,
// from the left), pack 2 the bowl with milk, oatmeal and the spoon.
inline constexpr int kPacks = 3;

// What a stored "Kitchen Pack" means as a pack: its remainder, folded into
// 0..2 so that a negative value (the game never writes one) still plays.
constexpr int packOf(int stored) { return ((stored % kPacks) + kPacks) % kPacks; }

// Where each icon waits off the screen, as an anchored x beyond the right
// edge; its slide-in brings it to the mirrored place inside.
inline constexpr float kMilkIconX = 150;
inline constexpr float kOatmealIconX = 150;
inline constexpr float kSpoonIconX = 200;
inline constexpr float kKleenexIconX = 175;

// The room controller. The ad manager starts its next step after the
// end-of-cycle interstitial, through core::StepAfterAd.
class Kitchen : public engine::Behaviour, public core::StepAfterAd {
 public:
  engine::Ref<engine::SceneObject> Bowl;
  engine::Ref<engine::SceneObject> Milk;
  engine::Ref<engine::SceneObject> Milk_Screen;
  engine::Ref<engine::SceneObject> Oatmeal;
  engine::Ref<engine::SceneObject> Oatmeal_Screen;
  engine::Ref<engine::SceneObject> Spoon;
  engine::Ref<engine::SceneObject> Spoon_Screen;
  engine::Ref<engine::SceneObject> Kleenex;
  engine::Ref<engine::SceneObject> Kleenex_Screen;
  engine::Ref<engine::SceneObject> Hand_Kitchen;
  engine::Ref<engine::SceneObject> Milk_InBowl;
  engine::Ref<engine::SceneObject> Oatmeal_InBowl01;
  // Carries a sprite.
  engine::Ref<engine::SceneObject> Oatmeal_InBowl02;
  std::vector<engine::Ref<engine::SceneObject>> Fruit_Pack01;
  std::vector<engine::Ref<engine::SceneObject>> Fruit_Pack02;
  // Interface markers at the screen's edges.
  engine::Ref<engine::SceneObject> RightPoint_InScreen;
  engine::Ref<engine::SceneObject> LeftPoint_InScreen;
  std::shared_ptr<engine::AudioClip> Clip_Crunch;

 private:
  engine::Ref<engine::AudioSource> AS;
  int IndexItem = 0;
  int KitchenPack = 0;
  engine::Ref<pet::Character> Character;

 public:
  // The live kitchen, set when it is created; null outside the kitchen.
  static inline engine::Ref<Kitchen> Instance;

  Kitchen();

  void onCreated() override;
  // Finds the pet and prepares it ("Idle Kitchen", out of its vase; the voice
  // loop goes on as it was), starts the first step 0.5 s later and takes
  // this visit's pack.
  void onFirstFrame() override;

  // Runs the step that (pack, IndexItem) names and moves on. Called by the
  // delayed call "ManageStep", by every item whose job is done, and by the ad
  // manager after the end-of-cycle ad. Virtual so that the callers' tests can
  // watch the calls.
  void ManageStep() override;
  // The icons' pointer-down handler: "Milk", "Oatmeal", "Spoon" or "Kleenex".
  void PointerDown(const std::string& Type);
  // A bite: a fruit or a spoonful reaches the mouth.
  void Crunch();

  // For tests and the debug panel: where the cycle stands.
  int indexItem() const { return IndexItem; }
  int kitchenPack() const { return KitchenPack; }

 private:
  void FruitStep(const std::vector<engine::Ref<engine::SceneObject>>& pack, int fruit,
                 const engine::Ref<engine::SceneObject>& edge, bool hint);
  // An object already active comes in from a screen edge to world x 0.
  tween::Handle EdgeEntry(engine::SceneObject& item, const engine::Ref<engine::SceneObject>& marker);
  void IconSlideIn(const engine::Ref<engine::SceneObject>& icon, const std::string& hint);
  void ShowHand(const std::string& hint);
  void ResetBowl();
  // Reads "Kitchen Pack" into KitchenPack and stores the pack after it.
  void TakePack();
  void EndOfCycle();
};

// The hand pointer: an interface element on the screen-space canvas, so its
// position is in screen pixels.
class HandKitchen : public engine::Behaviour {
 public:
  // Element 0 of each list is an interface marker where the hint starts; the
  // others are world points.
  std::vector<engine::Ref<engine::SceneObject>> Point_Milk;
  std::vector<engine::Ref<engine::SceneObject>> Point_Oatmeal;
  std::vector<engine::Ref<engine::SceneObject>> Point_SpoonMix;
  std::vector<engine::Ref<engine::SceneObject>> Point_SpoonMouth;
  std::vector<engine::Ref<engine::SceneObject>> Point_Kleenex;
  engine::Ref<engine::SceneObject> Fruit_Point;
  // Optional: an interface image shown with the fruit's hint only, stretched
  // upright from where the hint starts to the pet's mouth (the fruit comes
  // to rest under the pet), so that the way to the mouth shows whole while
  // the hand goes along it.
  engine::Ref<engine::SceneObject> Fruit_Trail;

 private:
  engine::Ref<engine::Camera> Camera;
  tween::Handle Tween;
  engine::Ref<pet::Character> Character;

 public:
  HandKitchen();

  void onCreated() override;

  // Starts one hint: "Milk", "Oatmeal", "SpoonMix", "SpoonMouth", "Kleenex"
  // or "Fruit"; anything else does nothing. The caller activates the hand first.
  void ManageHand(const std::string& Value);
  // Kills the hint's tween and hides the hand.
  void ResetHand();

  const tween::Handle& tween() const { return Tween; }

 private:
  engine::UIElement* Hand();
  engine::Vec2 ScreenOf(const engine::SceneObject& point) const;
  // Places the hand at the interface marker of element 0.
  void StartAt(const std::vector<engine::Ref<engine::SceneObject>>& points);
  void LoopTo(const engine::SceneObject& point, float duration);
  void ShowTrail(engine::Vec2 from, engine::Vec2 to);
};

// One piece of food or one utensil.
class KitchenItem : public engine::Behaviour {
 public:
  enum class Type : std::int32_t { Milk = 0, Oatmeal = 1, Spoon = 2, Kleenex = 3, Fruit = 4 };

  engine::Ref<engine::SceneObject> Outline;
  engine::Ref<engine::SceneObject> Kleenex_Closed;
  engine::Ref<engine::SceneObject> Kleenex_Open;
  engine::Ref<engine::SceneObject> Milk_Effect;
  engine::Ref<engine::SceneObject> Oatmeal_Effect;
  engine::Ref<engine::SceneObject> Milk_InBowl;
  // The oatmeal box's heap in the bowl; the spoon's mixed-oatmeal overlay (a sprite).
  engine::Ref<engine::SceneObject> Oatmeal_InBowl;
  engine::Ref<engine::SceneObject> Oatmeal_InSpoon;
  engine::Ref<engine::SceneObject> Milk_Screen;
  engine::Ref<engine::SceneObject> Oatmeal_Screen;
  engine::Ref<engine::SceneObject> Spoon_Screen;
  engine::Ref<engine::SceneObject> Kleenex_Screen;
  // The milk's and oatmeal's pouring pose; the tissue and the fruit put the
  // pet's mouth here when they reach it.
  engine::Ref<engine::SceneObject> Point;
  engine::Ref<engine::SceneObject> DetecterPoint;

 private:
  int IndexSpoonMouth = 0;
  // 0: the next tilt of the milk goes to -2 degrees, 1: to +2.
  int RotationMilkInBowl = 0;
  int IndexSpoonMix = 0;
  // 0 mixing, 1 feeding.
  int StepSpoon = 0;
  // 0 empty, 1 full.
  int Spoon_EmptyFull = 0;

 public:
  engine::Vec3 Offset_Mouse;

 private:
  engine::Vec3 MousePosition;
  engine::Vec3 OriginalPosition;
  bool IsDrag = false;
  bool Spoon_Mix = false;
  bool Spoon_Move = false;

 public:
  std::uint32_t Mask = 0;
  std::uint32_t Fruit_Mask = 0;

 private:
  engine::RaycastHit Hit;
  engine::Ref<engine::Camera> Camera;
  tween::Handle Tween;
  engine::Ref<pet::Character> Character;

 public:
  Type ItemType = Type::Fruit;

  void onCreated() override;
  void onEnabled() override;
  // Pick-up, follow and release.
  void onFrame() override;
  void onFixedStep() override;

  void SetData();
  // Looks for the item's target along +z from DetecterPoint while it is held.
  void Search();

  // For tests: the counters and flags.
  bool isDrag() const { return IsDrag; }
  int indexSpoonMix() const { return IndexSpoonMix; }
  int indexSpoonMouth() const { return IndexSpoonMouth; }
  int stepSpoon() const { return StepSpoon; }
  bool spoonFull() const { return Spoon_EmptyFull == 1; }

 private:
  void Follow();
  engine::Vec3 FingerPoint() const;
  void Drop();
  // Turns upright and slides off to the right; `left` runs when it is out.
  void Leave(std::function<void()> left);
  void SearchMilk();
  void SearchOatmeal();
  void SearchSpoon();
  void SearchKleenex();
  void SearchFruit();
  void Approach(std::function<void()> arrived);
  void MixStroke();
  void Feed();
  engine::Task MoveSpoon(float Timer);
  engine::Task ShowOatmeal(float Timer);
  // The oatmeal box's end of its shake, and the tissue's end of its wipe.
  engine::Task KillTween(float Timer);
  HandKitchen* KitchenHand() const;
  void MouthAlphaUp(float amount, float duration, std::function<void()> done = {});
};

}  // namespace kitchen
