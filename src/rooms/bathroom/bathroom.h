// The bathroom: the room controller that runs one of two content packs of
// washing steps, the tools the player drags onto the pet, and the soap bubbles
// and tooth paste on the pet that the tools work on.
//
// A visit plays pack one (toilet, sponge, shower, towel, toothbrush) or pack
// two (hair brush, shampoo, shower, towel, hair dryer, toothbrush); the packs
// alternate from visit to visit through the saved key "Pack_BathRoom". Each
// step shows one group of the pack; the step's tool is dragged over the pet,
// the physics step measures the work with rays, and the release with the goal
// reached moves on to the next group. The last step sends the pet walking to
// the bedroom.
//
// Public fields are what the scene builder fills in; private ones are run-time
// state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/render/render.h"
#include "engine/render/video.h"
#include "engine/world.h"
#include "pet/pet.h"
#include "tween/tween.h"

namespace bathroom {

// The physics layers a soap bubble moves to: lathered (what the shower's box
// looks for) and rinsed (what nothing looks for any more).
inline constexpr int kLatheredLayer = 6;
inline constexpr int kRinsedLayer = 12;

class BathRoom;

// On each draggable tool: its type, its blinking outline, the door's bobbing,
// and the tool's look and effects while it is held.
class BathRoomElement : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> FX_Shower;
  engine::Ref<engine::SceneObject> FX_HairDrayer;
  // The shower only: its water's sound, looped on the tool's own source while held.
  std::shared_ptr<engine::AudioClip> Clip_Splash;
  // "Door", "Sponge", "Shower", "Towel", "ToothBrush", "Shampo", "Hair Drayer" or "Hair Brush".
  std::string Type;
  // The door only: the world position it bobs to and back from.
  engine::Vec3 Offset;
  engine::Ref<engine::SpriteRenderer> Outline;
  // [0] the resting look, [1] the held look.
  std::vector<engine::Ref<engine::SpriteRenderer>> TowelSprite;
  std::vector<engine::Ref<engine::SpriteRenderer>> ToothBrushSprite;
  std::vector<engine::Ref<engine::SpriteRenderer>> ShampoSprite;

 private:
  tween::Handle Tween;
  tween::Handle TweenColor;

 public:
  void onFirstFrame() override;

  // Blink (true) or steady and hide (false) the outline.
  void ManageOutline(bool Value);
  // The held look on (pick-up) or off (release).
  void Manage(bool Value);

 private:
  void Bob();
};

// On each soap bubble on the pet: lathering grows it in, rinsing shrinks it
// away; both count in the bathroom and fill its progress bar.
class SoapBubble : public engine::Behaviour {
 public:
  // Splash cloned where the bubble is rinsed off, and where it is lathered.
  engine::ObjectTemplate FX_Shower;
  engine::ObjectTemplate FX_SplashBubble;

 private:
  bool Status = false;
  engine::Ref<engine::MeshRenderer> Mesh;
  engine::Ref<pet::Character> Character;

 public:
  void onFirstFrame() override;

  // True lathers, false rinses off; either only from the other state.
  void ManageSoap(bool Value, BathRoom& Bath);
};

// On each blob of tooth paste on the pet: brushing keeps it opaque and counts
// strokes; left alone it fades out in 3 s.
class ToothPast : public engine::Behaviour {
 private:
  bool Status = false;
  engine::Ref<engine::MeshRenderer> Mesh;
  tween::Handle Tween;

 public:
  void onFirstFrame() override;

  void ManageTooth(bool Value, BathRoom& Bath);
};

// The shower's hose: a row of links hung between the pipe's outlet and the
// shower head, drooping by `Sag` of the span between them, laid out again at
// the end of every frame, once the held head has moved.
class Hose : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> From, To;
  // Each a shape of height 2 along its own y (a cylinder), stretched and
  // turned onto its stretch of the hose.
  std::vector<engine::Ref<engine::SceneObject>> Links;
  float Sag = 0.35f;
  // How far each link reaches past its stretch, so that no gap shows at a bend.
  float Overlap = 0.04f;

  void onFirstFrame() override { Lay(); }
  void onAfterFrame() override { Lay(); }

 private:
  void Lay();
};

// The bathroom scene's controller.
class BathRoom : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Fade;
  engine::Ref<engine::SceneObject> Progress_Bar;
  engine::Ref<engine::SceneObject> Panel_Tutorial;
  engine::Ref<engine::SceneObject> Sponge_Tutorial, Shower_Tutorial, Towel_Tutorial, ToothBrush_Tutorial,
      HairBrush_Tutorial, HairDrayer_Tutorial, Shampo_Tutorial;
  engine::Ref<engine::SceneObject> Done_Icon;
  std::vector<engine::Ref<engine::SceneObject>> PackOne;
  std::vector<engine::Ref<engine::SceneObject>> PackTwo;
  engine::Ref<engine::SceneObject> Door, Shower, Sponge, Towel, ToothBrush, Shampo, HairDrayer, HairBrush;
  engine::Ref<engine::SceneObject> DoorOpen_Point, DoorClosed_Point;
  engine::Ref<engine::SceneObject> Sponge_Point, Shower_Point, Towel_Point, HairDrayer_Point, ToothBrush_Point,
      Shampo_Point, HairBrush_Point;
  engine::Ref<engine::SceneObject> Cactus_Point;
  engine::Ref<engine::SceneObject> CactusInLoo_Point;

 private:
  std::string Element;

 public:
  float MinClampDoor = 0, MaxClampDoor = 0;
  float MinClampShower = 0, MaxClampShower = 0;

 private:
  float Offset = 0;
  // Single precision on purpose: 1 minus 0.01 a hundred times is still above
  // 0, so each of these steps takes 101 counted physics steps.
  float WaterDrop = 1;
  float HairDrayerCount = 1;
  float HairBrushCount = 1;

 public:
  int CountSoapBubbles = 0;
  int CountToothPast = 0;

 private:
  engine::Vec3 MousePosition;
  bool IsDragDoor = false, IsDragShower = false, IsDragSponge = false, IsDragTowel = false,
       IsDragToothBrush = false, IsDragShampo = false, IsDragHairDrayer = false, IsDragHairBrush = false;
  bool TowelMove = false, HairBrushMove = false;
  bool Stop = false;
  engine::Ray Ray;
  engine::RaycastHit Hit;

 public:
  std::uint32_t SoapBubbleON_Mask = 0;
  std::uint32_t SoapBubbleOFF_Mask = 0;
  std::uint32_t ToothPastOFF_Mask = 0;
  std::uint32_t Default_Mask = 0;
  std::uint32_t Body_Mask = 0;
  std::shared_ptr<engine::AudioClip> Clip_Loo, Clip_ToiletFlush;
  // A soap bubble rinsed away.
  std::shared_ptr<engine::AudioClip> Clip_Pop;

 private:
  engine::Ref<engine::AudioSource> AS;

 public:
  // Texture names.
  std::string Sponge_Icon, Shower_Icon, Towel_Icon, ToothBrush_Icon, Shampo_Icon, HairDrayer_Icon, HairBrush_Icon;
  engine::Ref<engine::Image> Progress;
  engine::Ref<engine::Image> Icon;
  std::shared_ptr<const engine::VideoClip> Sponge_Clip, Shower_Clip, Towel_Clip, ToothBrush_Clip, HairBrush_Clip,
      Shampo_Clip, HairDrayer_Clip;
  engine::Ref<engine::VideoPlayer> Video;

 private:
  engine::Ref<engine::Camera> Camera;

 public:
  engine::Ref<BathRoomElement> BathRoomElement_Door, BathRoomElement_Shower, BathRoomElement_Sponge,
      BathRoomElement_Towel, BathRoomElement_ToothBrush, BathRoomElement_Shampo, BathRoomElement_HairDrayer,
      BathRoomElement_HairBrush;

 private:
  engine::Ref<pet::Character> Character;

 public:
  BathRoom();

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onFixedStep() override;

  void SetData();
  void InLoo();
  void PlayPop();
  void OutLoo();
  void OpenTutorial(const std::string& Type);
  void ExitTutorial(const std::string& Type);

 private:
  // A row of the tool table: the tool, its rest point, its behaviour, its
  // held flag and its tutorial key.
  struct Tool;
  static const Tool* ToolOf(const std::string& type);

  void ChoosePack();
  void Press();
  void Release();
  void Drag();
  void Measure();
  // Whether the step of the tool `type` is done when it is let go.
  bool GoalOnRelease(const std::string& type) const;
  // The step of the tool `type` is done: its group goes, the next one comes.
  void Complete(const std::string& type);
  // Shows Done_Icon once the goal holds.
  void ShowDone(bool goal);
  bool PackOneNow() const;
};

}  // namespace bathroom
