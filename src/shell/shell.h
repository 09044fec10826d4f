// The game shell: the title screen, the game controller that every room
// scene has, the main room, the pet and the holder of its talk-back voice.
//
// Public fields are what a scene builder fills in before the scene's hooks
// run; private fields are run-time state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/interface/ui.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/render/animator.h"
#include "engine/task.h"
#include "engine/world.h"

class Character;
class MainCamera;

// The title screen.
class MainMenu : public engine::Behaviour {
 public:
  // Bound to the play button: the first room, at once.
  void Play();

  void onCreated() override;
};

// The game controller of a room scene: spawns the pet, owns the room buttons,
// changes scenes behind the loading panel and runs the dance.
class MainGame : public engine::Behaviour {
 public:
  struct UI {
    engine::Ref<engine::SceneObject> Dance_Button;
    engine::Ref<engine::SceneObject> Panel_LoadingScreen;
    // Every button that stops reacting once a scene change has begun.
    std::vector<engine::Ref<engine::SceneObject>> AllButtons;
    engine::Ref<engine::Image> Loading;
  };

  MainGame();

  engine::ObjectTemplate Prefab_Cactus;
  engine::Ref<engine::SceneObject> CactusPoint;
  engine::Ref<engine::SceneObject> PointJumpFromVase;
  // An interface element: its screen position is where the pet walks off to.
  engine::Ref<engine::SceneObject> PointMoveToAnotherScene;

 private:
  std::string NameScene;

 public:
  std::shared_ptr<engine::AudioClip> Clip_Dance;

 private:
  engine::Ref<engine::AudioSource> AS;
  engine::Ref<::Character> Character;

 public:
  static engine::Ref<MainGame> Instance;
  UI UISettings;

  void Dance();
  void StopDance();
  void OnClick_MainRoom();
  void OnClick_BathRoom();
  void OnClick_BedRoom();
  void OnClick_Kitchen();
  void OnClick_MiniGame();
  void OnClick_Doctor();
  void LoadScene(const std::string& Name, bool WithAnimation);
  // The end of the pet's walk-out.
  void LoadAfterMove();

  void onCreated() override;

 private:
  void AfterDance();
  engine::Task LoadYourAsyncScene(float Timer, std::string Name);
};

// Prepares the main room: the dance button, and the pet listens.
class MainRoom : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Dance_Button;

  void onFirstFrame() override;

 private:
  void SetData();
};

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
  engine::Ref<::MainCamera> MainCamera;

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

  void onCreated() override;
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

// Sits on an interface panel and, when created, stretches it over the
// screen's safe area, so that what the panel holds stays clear of notches and
// rounded corners. Fitted once: a later change of the safe area does not refit.
class SafeArea : public engine::Behaviour {
 private:
  engine::Ref<engine::UIElement> RectTransform;
  engine::Rect Rect;
  engine::Vec2 MinAnchor;
  engine::Vec2 MaxAnchor;

 public:
  void onCreated() override;

 private:
  void SetSafeArea();
};
