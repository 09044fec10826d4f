// The pet: the cactus behaviour every room finds in its scene, the holder
// of its talk-back voice, and the camera that follows it. Below the shell,
// the voice loop and the rooms, which all use it; it calls up to the game
// controller and the mini-game only through the seams in core/core.h.
//
// Public fields are what a scene builder fills in before the scene's hooks
// run; private fields are run-time state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/render/animator.h"
#include "engine/task.h"
#include "engine/world.h"

namespace pet {

class MainCamera;

// The pet: a cactus in a vase. It drives its animator by state name and
// shows the props the rooms need.
class Character : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Vase;
  engine::Ref<engine::SceneObject> MouthKitchen;
  std::vector<engine::Ref<engine::SceneObject>> SoapBubbles;
  std::vector<engine::Ref<engine::SceneObject>> SoapBubblesHair;
  // Each carries a particle effect.
  std::vector<engine::Ref<engine::SceneObject>> WaterDrop;
  std::vector<engine::Ref<engine::SceneObject>> ToothPast;
  engine::Ref<engine::SceneObject> SleepingMask_Point;
  std::vector<engine::Ref<engine::SceneObject>> PointDetector;
  // The state name last triggered.
  std::string CurrentAnimation;

 private:
  engine::Ref<engine::Animator> AM;
  engine::Ref<engine::RigidBody> RB;

 public:
  std::uint32_t Mask_Bloc = 0;

 private:
  engine::RaycastHit Hit;
  engine::Ref<pet::MainCamera> MainCamera;

 public:
  void PlayAnimation(const std::string& Name);
  void ShowSoapBubbles(const std::string& Type);
  void ShowMouthKitchen();
  void ShowToothPast();
  void CleanWaterDrop();
  // The walk-outs that end a room; frame tasks run by the game controller.
  engine::Task JumpFromVase(float Timer, engine::Ref<engine::SceneObject> Point01,
                            engine::Ref<engine::SceneObject> Point02);
  engine::Task MoveToNextScene(float Timer, engine::Ref<engine::SceneObject> Point01);

  // The stack-jump game's side of the pet (character_stack_jump.cpp): the landing test
  // that judges the block it touched, and the fall that ends the game.
  void DetectBloc(engine::SceneObject& Bloc);
  void Death(const std::string& Direction);

  void onCreated() override;
  void onCollision(const engine::Collision& other) override;
  void onTrigger(const engine::Collision& other) override;
};

// Holds the source the pet's voice is played back on, and keeps the screen on.
class AnimationHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> myCharacter;
  engine::Ref<engine::AudioSource> audioPlayingSource;
  static engine::Ref<AnimationHandler> _instance;

  void onCreated() override;
};

// Sits on a scene's camera and, once told to, follows the pet.
class MainCamera : public engine::Behaviour {
 private:
  engine::Ref<engine::SceneObject> Target;
  engine::Ref<engine::SceneObject> MyTransform;

 public:
  // World units a second.
  float Speed = 5;
  engine::Vec3 OffSet;

 private:
  bool FollowTarget = false;

 public:
  void SetTarget(engine::Ref<engine::SceneObject> target);
  void Unfollow();

  void onFirstFrame() override;
  void onAfterFrame() override;
};

}  // namespace pet
