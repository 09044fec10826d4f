// The bedroom: the bedtime sequence and the dark room's dreams.
//
// The room's objects start each other's steps: the folded blanket dropped on
// the bed brings the mosquitoes (BedRoom::Step 0), the fourth swat the
// sleeping mask (1), the mask on the pet's face the rocking (2), the bed
// rocking on its own the light button (3). Each caller starts the step's task
// on itself. The light buttons then switch between the lit room and the dark
// one, where a dream clip plays; every switch to dark shows the next clip, and
// the saved "Dream Bubble" carries the place over to the next visit.
//
// Public fields are what the scene builder fills in; private ones are run-time
// state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/render.h"
#include "engine/render/video.h"
#include "pet/pet.h"
#include "tween/tween.h"

namespace bedroom {

// The dream content: the clips in the order they are shown, and a link per
// dream index. The index the tap reads is the one after the clip on show, so
// entry i is the link of clip i - 1 (entry 0 that of the last clip).
struct Videos {
  std::vector<std::shared_ptr<const engine::VideoClip>> Clips;
  std::vector<std::string> AndroidLinks;
};

class BedRoom : public engine::Behaviour {
 public:
  // The room its tools reach (set in onCreated, read where they use it).
  static inline engine::Ref<BedRoom> Instance;

  // Carries the Bed behaviour; the pet becomes its child.
  engine::Ref<engine::SceneObject> Bed;
  engine::Ref<engine::SceneObject> HandBed;
  engine::Ref<engine::SceneObject> SleepingMask;
  engine::Ref<engine::SceneObject> DreamBubble;
  engine::Ref<engine::SceneObject> Light;
  engine::Ref<engine::SceneObject> LightON_Button, LightOFF_Button;
  std::vector<engine::Ref<engine::SceneObject>> Mosquitos;
  // Swats so far; the mosquitoes count themselves in.
  int IndexMosquitos = 0;

 private:
  int IndexVideoClip = 0;

 public:
  engine::Color LightON_Color, LightOFF_Color;
  std::vector<engine::Ref<engine::SpriteRenderer>> BedBackground;
  // The room's name, drawn on the screen over its board: the light does not
  // reach it, so its ink follows the board, dark on the lit one and light on
  // the dark one.
  engine::Ref<engine::Text> Sign_Name;
  engine::Color SignON_Ink, SignOFF_Ink;
  std::shared_ptr<engine::AudioClip> Clip_Sleep;

 private:
  engine::Ref<engine::AudioSource> AS;

 public:
  engine::Ref<engine::VideoPlayer> VideoPlayer;

 private:
  engine::Ref<pet::Character> Character;

 public:
  Videos Video;

  void onCreated() override;
  void onFirstFrame() override;

  // Bound to LightOFF_Button and LightON_Button: each shows the other one.
  void LightON();
  void LightOFF();
  // Bound to the dream bubble: opens the link of the current dream index.
  void DreamBubbleButton();
  // Waits Timer seconds, then does step Value; the caller starts it on itself.
  engine::Task Step(float Timer, int Value);
  engine::Task ManageVideos(float Timer);
  engine::Task HideHandBed(float Timer);

  // The index of the next clip (for tests and the debug view).
  int indexVideoClip() const { return IndexVideoClip; }

 private:
  void SetData();
  void Tint(engine::Color color, engine::Color ink);
};

class DragToBed;

// The folded blanket: dragged onto the bed it vanishes and the spread blanket
// grows there.
class BlanketWrap : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Blanket;
  engine::Ref<engine::SceneObject> HandBlanketWrap;
  float MinBedPositionX = 0, MaxBedPositionX = 0, MinBedPositionY = 0, MaxBedPositionY = 0;

 private:
  engine::Vec3 OriginalPosition;
  engine::Vec2 MousePosition;
  bool SearchBlanketWrap = false;
  bool Selected = false;
  bool Stop = false;
  engine::RaycastHit Hit;

 public:
  std::uint32_t Mask = 0;

 private:
  engine::Ref<engine::Camera> Camera;
  tween::Handle Tween;

 public:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onFixedStep() override;

  bool selected() const { return Selected; }
  bool stopped() const { return Stop; }

 private:
  friend class DragToBed;
};

// The sleeping mask: it pops in, and dragged onto the bed it flies onto the
// pet's face.
class SleepingMask : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Hand;
  float MinBedPositionX = 0, MaxBedPositionX = 0, MinBedPositionY = 0, MaxBedPositionY = 0;

 private:
  engine::Vec3 OriginalPosition;
  engine::Vec2 MousePosition;
  bool SearchSleepingMask = false;
  bool Selected = false;
  bool Stop = false;
  engine::RaycastHit Hit;

 public:
  std::uint32_t Mask = 0;

 private:
  engine::Ref<engine::Camera> Camera;
  engine::Ref<pet::Character> Character;
  tween::Handle Tween;

 public:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onFixedStep() override;

  bool selected() const { return Selected; }
  bool stopped() const { return Stop; }

 private:
  friend class DragToBed;
  void ShowHand();
};

// The bed: dragged left and right it tilts; after 13 swings it settles into a
// gentle rocking of its own.
class Bed : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> HandBed;

 private:
  // Degrees; the bed's local rotation about z is -Direction.
  float Direction = 0;
  float Progress = 0;
  engine::Vec3 MousePosition;
  engine::Vec3 OffSet;
  bool IsDrag = false;
  bool Play = false;
  bool Switching = false;
  engine::Ref<engine::Camera> Camera;

 public:
  void ManageControlle(bool Value);

  void onCreated() override;
  void onFrame() override;

  float direction() const { return Direction; }
  float progress() const { return Progress; }
  bool playing() const { return Play; }
  bool dragging() const { return IsDrag; }

 private:
  // The world point of (pointer x, 0) at depth 10.
  engine::Vec3 PointerOnFloorLine() const;
};

// The bed's hint: a hand that swings left and right under a still arrow,
// the drag the bed wants, right first. Frame by frame while the hint is
// shown, so each showing starts from the middle going right; the tilt is a
// picture per step (the interface does not turn an image).
class RockingHand : public engine::Behaviour {
 public:
  // The swinging hand: an interface element with an image, under the hint.
  engine::Ref<engine::SceneObject> Hand;
  // Its pictures from leaning farthest left to farthest right; the middle
  // one upright.
  std::vector<std::string> Frames;
  // How far it swings each way (reference pixels) and one swing there and
  // back (seconds).
  float Reach = 90;
  float Period = 1.2f;

  void onEnabled() override;
  void onFrame() override;

 private:
  void Place();
  float time_ = 0;
};

// One mosquito: it flies in, wanders in front of the bed, and falls when it
// is tapped.
class Mosquitos : public engine::Behaviour {
 public:
  engine::ObjectTemplate FX_Mosquitos;
  // On one mosquito only.
  engine::Ref<engine::SceneObject> Hand;
  engine::Vec3 StartPosition;
  std::vector<engine::Ref<engine::Animator>> AM;

 private:
  engine::RaycastHit Hit;

 public:
  std::uint32_t Mask = 0;

 private:
  engine::Ref<engine::Camera> Camera;

 public:
  std::shared_ptr<engine::AudioClip> Clip_Mosquito;
  // The swat, on the mosquito's own source once its buzz has stopped.
  std::shared_ptr<engine::AudioClip> Clip_Swat;

 private:
  engine::Ref<engine::AudioSource> AS;
  tween::Handle Tween;
  tween::Handle Hand_Tween;
  // Swatted: it moves to layer 0 once the frame's taps are tested.
  bool Swatted = false;

 public:
  Mosquitos();

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onAfterFrame() override;

  void ManageAudio();
  void ShowHand();
  engine::Task RandomMove(float Timer);
  engine::Task HideHand(float Timer);
  void Death();

  bool flying() const { return Tween.isActive(); }

 private:
  void PlaceHand();
};

}  // namespace bedroom
