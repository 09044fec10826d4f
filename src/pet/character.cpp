/*
 * Plays the pet's animations by state name, shows its washing and eating props, and walks it out
 * of a room. Both walk-outs wait, then run tweens whose last completion calls core::LoadAfterMove.
 * Waits and callbacks can outlast the pet, so each holds a Ref to it and stops if it is gone.
 */
#include "core/core.h"
#include "core/room_kit.h"
#include "engine/render/render.h"
#include "pet/pet.h"
#include "tween/tween.h"

namespace pet {

namespace {

// The pet walks off the screen towards an interface element: the world X of
// its screen point at the pointer's depth through the main camera.
float walkOffX(engine::World& world, const engine::SceneObject& point) {
  return core::screenToWorld(world, core::screenPointOf(point)).x;
}

}  // namespace

void Character::onCreated() {
  AM = object().getComponent<engine::Animator>();
  RB = object().getComponent<engine::RigidBody>();
  MainCamera = world().findBehaviour<pet::MainCamera>();
}

void Character::PlayAnimation(const std::string& Name) {
  // These three play again on every call; any other state asked for twice in
  // a row is entered once.
  if (Name == "Jump" || Name == "Jump Trampoline" || Name == "Eat" || Name != CurrentAnimation) {
    if (AM) AM->setTrigger(Name);
    // Recorded even without an animator, so the repeat test above works the same.
    CurrentAnimation = Name;
  }
}

// A Type other than "All" or "Hair" shows nothing.
void Character::ShowSoapBubbles(const std::string& Type) {
  const std::vector<engine::Ref<engine::SceneObject>>* bubbles = nullptr;
  if (Type == "All") bubbles = &SoapBubbles;
  if (Type == "Hair") bubbles = &SoapBubblesHair;
  if (!bubbles) return;
  for (const auto& b : *bubbles)
    if (b) b->setActive(true);
}

void Character::ShowMouthKitchen() {
  if (MouthKitchen) MouthKitchen->setActive(true);
}

void Character::ShowToothPast() {
  for (const auto& t : ToothPast)
    if (t) t->setActive(true);
}

void Character::CleanWaterDrop() {
  for (const auto& drop : WaterDrop) {
    auto* effect = drop ? drop->getComponent<engine::ParticleEffect>() : nullptr;
    if (!effect) continue;
    engine::Color c = effect->startColor();
    // Each call takes 0.01 off the alpha, so a drop starting at 1 fades out in about 100 calls.
    c.a -= 0.01f;
    effect->setStartColor(c);
  }
}

engine::Task Character::JumpFromVase(float Timer, engine::Ref<engine::SceneObject> Point01,
                                     engine::Ref<engine::SceneObject> Point02) {
  // Taken before the wait, since a bare `this` cannot tell afterwards whether the pet still
  // exists.
  engine::Ref<Character> self(this);
  co_await engine::seconds(Timer);
  if (!self) co_return;
  engine::SceneObject& pet = object();
  if (Vase) Vase->setParent(nullptr, true);  // the vase stays where it stood
  tween::rotate(pet, {0, 90, 0}, 0.5f).onComplete([self, Point01, Point02] {
    // Without Point01 the chain ends here and no scene load follows. Without Point02 the pet walks
    // on the spot for a second, then loads.
    if (!self || !Point01) return;
    self->PlayAnimation("Jump Vase");
    tween::jump(self->object(), Point01->position(), 2, 1, 1).onComplete([self, Point01, Point02] {
      if (!self || !Point01) return;
      engine::SceneObject& pet = self->object();
      self->PlayAnimation("Walk");
      // The jump aimed at where Point01 stood when it began; this puts the pet where the point is
      // now.
      pet.setPosition(Point01->position());
      const float x = Point02 ? walkOffX(self->world(), *Point02) : pet.position().x;
      tween::moveX(pet, x, 1).onComplete([self] {
        if (self) core::LoadAfterMove(self->world());
      });
    });
  });
}

engine::Task Character::MoveToNextScene(float Timer, engine::Ref<engine::SceneObject> Point01) {
  engine::Ref<Character> self(this);
  co_await engine::seconds(Timer);
  if (!self) co_return;
  engine::SceneObject& pet = object();
  PlayAnimation("Walk");
  // The turn and the walk run together; the load waits only for the 2 s walk.
  tween::rotate(pet, {0, 90, 0}, 0.75f);
  const float x = Point01 ? walkOffX(world(), *Point01) : pet.position().x;
  tween::moveX(pet, x, 2).onComplete([self] {
    if (self) core::LoadAfterMove(self->world());
  });
}

}  // namespace pet
