// The game shell: the title screen, the game controller that every room
// scene has, the main room and the safe area. The pet is in pet/pet.h.
//
// Public fields are what a scene builder fills in before the scene's hooks
// run; private fields are run-time state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/stack_jump_seams.h"
#include "engine/audio/audio.h"
#include "engine/interface/ui.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/render/animator.h"
#include "engine/task.h"
#include "engine/world.h"
#include "pet/pet.h"

namespace shell {

// The title screen.
class MainMenu : public engine::Behaviour {
 public:
  // Bound to the play button: the first room, at once.
  void Play();

  void onCreated() override;
};

// The game controller of a room scene: spawns the pet, owns the room buttons,
// changes scenes behind the loading panel and runs the dance.
// How the pet leaves a room when a scene change asks for its walk-out.
enum class WalkOut {
  None,      // it does not: the change waits for nothing and loads nothing
  FromVase,  // it jumps out of its vase and walks off (the main room)
  OnFoot,    // it walks off (the bathroom, where it stands out of its vase)
};

// What the controller knows of a room of the room bar: one row of the
// scenes' room table (scenes/scenes.cpp), which fills MainGame::Rooms.
struct RoomWay {
  std::string scene;
  // From a room the pet walks out of its vase (the main room), its button
  // walks the pet out to this one instead of cutting to it.
  bool walkedTo = false;
  WalkOut leaving = WalkOut::None;
};

class MainGame : public engine::Behaviour,
                 public core::SceneChanger,
                 public core::SceneLoader,
                 public core::DanceLeader {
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
  engine::Ref<pet::Character> Character;

 public:
  static engine::Ref<MainGame> Instance;
  UI UISettings;

  void Dance();
  void StopDance() override;
  void StopDanceForGood() override;
  // The room bar's buttons, in the order of the room table.
  std::vector<RoomWay> Rooms;

  // A room button's press: the scene change to `scene`, walked out to from
  // the main room where the table says so.
  void OnClick_Room(const std::string& scene);
  void OnClick_MainRoom();
  void OnClick_BathRoom();
  void OnClick_BedRoom();
  void OnClick_Kitchen();
  void OnClick_MiniGame();
  void OnClick_Doctor();
  void LoadScene(const std::string& Name, bool WithAnimation) override;
  // The end of the pet's walk-out.
  void LoadAfterMove() override;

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

}  // namespace shell
