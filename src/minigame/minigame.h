// The "MiniGame" scene's gameplay: the stack-jump game (MiniGame and its
// blocks, Bloc) and the gym beside it (MainGym with the treadmill, Trampoline,
// Football). The pet's side of the game (landing test, fall) is in the pet's
// library and reaches these through core's seams.
//
// Public fields are what a scene builder fills in before the scene's hooks
// run; private fields are run-time state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/stack_jump_seams.h"
#include "engine/audio/audio.h"
#include "engine/input.h"
#include "engine/interface/ui.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/render/render.h"
#include "engine/task.h"
#include "engine/world.h"
#include "pet/pet.h"
#include "tween/tween.h"

namespace minigame {

class Bloc;

// A block's height: the stack rises by it at each landing.
inline constexpr float kBlocHeight = 0.95f;

// The stack-jump game: blocks slide in once a second, a tap makes the pet
// jump, a landing on the arriving block scores. Game overs are counted in
// "Doctor"; at exactly 2 play is locked until the doctor's office resets it.
class MiniGame : public engine::Behaviour, public core::DanceFollower, public core::StackJumpGame {
 public:
  MiniGame();

  engine::ObjectTemplate Prefab_Bloc;
  engine::Ref<engine::SceneObject> Score;
  engine::Ref<engine::SceneObject> Button_Dance;
  // [0] the idle screen's play button, [1] the game-over panel's try-again.
  std::vector<engine::Ref<engine::SceneObject>> Play_Button;
  // [0] the idle screen's doctor button, [1] the game-over panel's.
  std::vector<engine::Ref<engine::SceneObject>> Doctor_Button;
  engine::Ref<engine::SceneObject> Panel_GameOver;
  engine::Ref<engine::SceneObject> Football;
  engine::Ref<engine::SceneObject> Guide;
  engine::Ref<engine::SceneObject> Bloc_Point;
  // The pet's jump, a landing on a block, the game over: on the game's own
  // source, never the pet's voice.
  std::shared_ptr<engine::AudioClip> Clip_Jump, Clip_Land, Clip_GameOver;

 private:
  engine::Ref<engine::AudioSource> AS;
  float Speed = 0;
  int CountDrag = 0;
  int CountScore = 0;
  engine::Vec3 Offset{0, 0, 0};
  engine::Vec3 Scale{1.5f, 1.5f, 1.5f};

 public:
  std::vector<engine::Color> Colors;

 private:
  engine::Color DefaultColor{1, 1, 1, 1};
  bool YouLose = false;
  bool Play = false;
  bool IsDrag = false;

 public:
  engine::Ref<engine::Text> TM_Score;
  engine::Ref<engine::Text> TM_BestScore;

 private:
  engine::Touch Touch;
  engine::Ref<pet::Character> Character;
  engine::Ref<pet::MainCamera> MainCamera;
  std::vector<engine::Ref<Bloc>> ListBloc;

 public:
  static inline engine::Ref<MiniGame> Instance;

  // The impulse of a jump, along world up.
  static constexpr float kJumpImpulse = 12;
  // Camera steps of 0.25 along -z, at most this many a game.
  static constexpr int kMaxCameraSteps = 80;

  void PlayStackJump();
  void Inputs();
  void Dance() override;
  void ResetAfterTrampoline();
  void AddBloc(Bloc& bloc);
  void CleahBloc();
  void AddScore();
  // A landing on the arriving block, however well centred.
  void Landed();
  void ManageControlle(bool Value);
  void Fail() override;
  void TryAgain();
  void Doctor();
  void SpawnBloc();

  // Any collision of the pet allows the next jump.
  void PetLanded() override { Play = true; }
  // Whether a tap now would land the pet on the arriving block: a jump would
  // clear its top before it reaches the pet's side, and come down on it.
  bool JumpWouldLand() const;
  // A stack-jump game has begun in this scene (it lasts until the scene is
  // reloaded): the gym stays shut meanwhile.
  bool InGame() const { return Started; }
  // For tests and the gym: the game's state as the player sees it.
  int countScore() const { return CountScore; }
  int countDrag() const { return CountDrag; }
  bool youLose() const { return YouLose; }
  bool play() const { return Play; }
  const std::vector<engine::Ref<Bloc>>& listBloc() const { return ListBloc; }
  engine::Color defaultColor() const { return DefaultColor; }

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onFixedStep() override;
  void onDisabled() override;

 private:
  void SetData();
  engine::Task ManagePanel(float Timer, engine::Ref<engine::SceneObject> Panel, bool Value);
  engine::Task ShowGuide(float Timer);
  // Hides the guide and ends the slow motion, for good ("Guide" = "Done").
  void DismissGuide();
  engine::RigidBody* petBody() const;

  bool Started = false;
  // The guide's slow motion is on: leaving the scene must end it.
  bool SlowMotion = false;
};

// The first game's guide says what to do as the block comes: to watch it,
// then, from the first moment a tap would land on it, to tap.
class GuideCue : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Text;
  engine::Ref<engine::SceneObject> Hand;  // shown with the tap
  std::string Watch = "Watch the block coming!";
  std::string Tap = "Tap!";

  void onEnabled() override;
  void onFrame() override;

 private:
  void Show();
};

// A block: slides from its spawn point to the column's centre, faster and
// faster, and takes the pet's verdict once.
class Bloc : public engine::Behaviour, public core::StackBlock {
 public:
  engine::ObjectTemplate FX_Bloc;

 private:
  std::string Direct;

 public:
  // Units a second; the template's value, plus the game's extra speed.
  float Speed = 6;

 private:
  engine::Vec3 Direction;
  bool Stop = false;
  engine::Ref<engine::RigidBody> RB;

 public:
  void SetDistination(const std::string& Distination, float Speed, engine::Color Color, engine::Vec3 Scale);
  void ManageDetecter(const std::string& Value, engine::Behaviour& Player) override;
  void Flash();

  const std::string& direct() const { return Direct; }
  bool stopped() const { return Stop; }

  void onCreated() override;
  void onFrame() override;

 private:
  engine::MeshRenderer* renderer() const;
};

// The treadmill and its two buttons. A workout lasts the length of Clip_Gym.
class MainGym : public engine::Behaviour, public core::DanceFollower {
 public:
  MainGym();

  engine::Ref<engine::SceneObject> Dance_Button;
  engine::Ref<engine::SceneObject> Walk_Button;
  engine::Ref<engine::SceneObject> Run_Button;
  engine::Ref<engine::SceneObject> Treadmill;
  engine::Ref<engine::SceneObject> TreadmillPoint_Start;
  engine::Ref<engine::SceneObject> TreadmillPoint_End;

 private:
  int Count = 0;

 public:
  std::shared_ptr<engine::AudioClip> Clip_Gym;

 private:
  engine::Ref<engine::AudioSource> AS;

 public:
  engine::Ref<engine::Text> TM_Count;

 private:
  engine::Ref<pet::Character> Character;

 public:
  void Walk();
  void Run();
  void Dance() override;
  // The stack-jump game has begun: a workout ends at once and the buttons go.
  void GameStarted();

  int count() const { return Count; }
  // From a workout's start until the treadmill is parked again.
  bool working() const { return Working; }
  // The treadmill stands at its parked point.
  bool parked() const;

  void onCreated() override;
  void onFirstFrame() override;

 private:
  void SetData();
  // Walk and Run: `state` is the pet's state, `shown` the button left visible.
  void Workout(const std::string& state, engine::SceneObject* hidden, engine::SceneObject* shown);
  void Counting();
  void StopingTreadmill();
  // Ends a workout in any state at once: sound, counter, scheduled calls and
  // the treadmill's move; the buttons shown or hidden.
  void EndWorkout(bool buttonsShown);
  void ShowCount();
  bool inGame() const;

  // The treadmill's move in or out, killed by a dance.
  tween::Handle Move;
  bool Working = false;
};

// The treadmill's belt: its slats run back under the pet's feet while it
// walks or runs in a workout, faster for a run, and stand still otherwise.
// Only the slats' local z changes, a frame at a time by game time.
class TreadmillBelt : public engine::Behaviour {
 public:
  // Children of the belt's object, spread along its top run.
  std::vector<engine::Ref<engine::SceneObject>> Slats;
  // The top run's length along z, centred on the object; slats leaving it at
  // the back come round again at the front.
  float Length = 1;
  float WalkSpeed = 1;
  float RunSpeed = 2.5f;

  // Units a second the belt moves now.
  float speed() const;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  engine::Ref<MainGym> Gym;
  engine::Ref<pet::Character> Character;
};

// Three bounces off the trampoline, then back to the idle screen.
class Trampoline : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Joint;
  engine::Ref<engine::SceneObject> StartJoint;
  engine::Ref<engine::SceneObject> EndJoint;
  engine::Ref<engine::SceneObject> PositionCactus_1;
  engine::Ref<engine::SceneObject> PositionCactus_2;
  engine::Ref<engine::SceneObject> PositionCactus_3;

 private:
  int CountJump = 0;

 public:
  engine::Vec3 StartPosition;
  engine::Vec3 EndPosition;
  std::shared_ptr<engine::AudioClip> Clip_Trampoline;

 private:
  engine::Ref<engine::AudioSource> AS;
  engine::Ref<pet::Character> Character;

 public:
  // The control that starts a run ("Trampoline_Button").
  engine::Ref<engine::SceneObject> Control;

  static constexpr int kBounces = 3;

  void ManageTrampoline(bool Value);
  // The control: clears the idle screen that the run's end brings back, then
  // starts a run, unless one is going or a stack-jump game has begun.
  void StartRun();
  void GameStarted();

  bool running() const { return Running; }
  int countJump() const { return CountJump; }

  void onCreated() override;
  void onFirstFrame() override;

 private:
  engine::Task Step(float Timer, std::string Value);
  bool Running = false;
};

// The gym's ball: a tap on it makes it hop in place.
class Football : public engine::Behaviour {
 private:
  engine::Vec3 OriginalPosition;
  bool Drag = false;

 public:
  std::uint32_t Football_Mask = 0;

 private:
  engine::Ray Ray;

 public:
  bool hopping() const { return Drag; }

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;
};

}  // namespace minigame
