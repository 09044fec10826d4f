// The doctor's office: the room controller that hands out the five
// examination tools one at a time, the tools themselves, the forceps of the
// X-ray view with the viruses they carry to the bin, and the blinking heart.
//
// Public fields are what a scene builder fills in before the scene's hooks
// run; private fields are run-time state. The office never touches the pet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "tween/tween.h"

namespace doctor {

// The room controller: slides in the icon of the current step's tool and,
// after the last one, clears the mini-game's failure count and goes back to
// it. Every tool and icon starts inactive: an active tool follows the finger.
class Doctor : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> Temperature;
  engine::Ref<engine::SceneObject> Temperature_Screen;
  engine::Ref<engine::SceneObject> Lung_Inspetion;
  engine::Ref<engine::SceneObject> Lung_Inspetion_Screen;
  engine::Ref<engine::SceneObject> Oxygen_Phase;
  engine::Ref<engine::SceneObject> Oxygen_Phase_Screen;
  engine::Ref<engine::SceneObject> Rentgen_Phase;
  engine::Ref<engine::SceneObject> Rentgen_Phase_Screen;
  engine::Ref<engine::SceneObject> AdsonKocher;
  // Shown by the X-ray device, not by a step.
  engine::Ref<engine::SceneObject> AdsonKocher_Screen;
  engine::Ref<engine::SceneObject> Spoon;
  engine::Ref<engine::SceneObject> Spoon_Screen;

 private:
  int IndexItem = 0;

 public:
  // The live office, set when it is created; null outside the office.
  static inline engine::Ref<Doctor> Instance;

  void onCreated() override;
  void onFirstFrame() override;

  // Runs the step IndexItem names, then counts it, whatever it was: 0 to 4
  // slide in a tool's icon, 5 clears "Doctor" and loads "MiniGame", later
  // calls do nothing.
  void ManageStep();
  // Bound to each icon's pointer-down with its tool's name ("Temperature",
  // "Lung Inspetion", "Oxygen Phase", "Rentgen Phase", "Adson Kocher",
  // "Spoon"): the tool comes out, the icon goes. Other names do nothing.
  void PointerDown(const std::string& Type);

 private:
  void SlideIn(const engine::Ref<engine::SceneObject>& icon);
};

// One of the five tools. Taken from its icon, it follows the finger within a
// band of heights in the plane z 0, looks for the pet straight ahead at every
// physics step, snaps to its work point and plays its job; dropped before
// that, it goes back to its icon.
class DoctorItem : public engine::Behaviour {
 public:
  enum class Type : std::int32_t { Temperature = 0, Lung = 1, Oxygen = 2, Rentgen = 3, Spoon = 4 };

  engine::Ref<engine::SceneObject> Skeleton;
  // An interface panel that slides in by its anchored x.
  engine::Ref<engine::SceneObject> EKG;
  // A full-screen interface image.
  engine::Ref<engine::SceneObject> Flash;
  engine::Ref<engine::SceneObject> Oxygen_Gaz;
  engine::Ref<engine::SceneObject> Oxygen_Mask;
  engine::Ref<engine::SceneObject> Oxygen_Line;
  engine::Ref<engine::SceneObject> Corbeille;
  engine::Ref<engine::SceneObject> AdsonKocher;
  engine::Ref<engine::SceneObject> Outline;
  engine::Ref<engine::SceneObject> Temperature_Screen;
  engine::Ref<engine::SceneObject> Lung_Inspetion_Screen;
  engine::Ref<engine::SceneObject> Oxygen_Phase_Screen;
  engine::Ref<engine::SceneObject> Rentgen_Phase_Screen;
  engine::Ref<engine::SceneObject> AdsonKocher_Screen;
  engine::Ref<engine::SceneObject> Spoon_Screen;
  // Carries the second camera, which shows the inside of the pet.
  engine::Ref<engine::SceneObject> RentgenPhase_Camera;
  // What lies on the screen over every camera and would float over the
  // skeleton (the room's sign, the patient's chart): hidden while it shows.
  std::vector<engine::Ref<engine::SceneObject>> HiddenByRentgen;
  engine::Ref<engine::SceneObject> EKG_Line;
  engine::Ref<engine::SceneObject> DetecterPoint;
  // Element 0 for every tool; 1 and 2 for the stethoscope.
  std::vector<engine::Ref<engine::SceneObject>> Point;
  std::int32_t MinClampY = 0;
  std::int32_t MaxClampY = 0;

 private:
  std::int32_t IndexSpoon = 0;

 public:
  engine::Vec3 Offset_Mouse;

 private:
  engine::Vec3 MousePosition;
  bool IsDrag = false;

 public:
  // The empty spoon's texture; the tool does not read it.
  std::string Spoon_Empty;
  // The medicine on the spoon.
  engine::Ref<engine::SpriteRenderer> Spoon_Full;
  std::uint32_t Mask = 0;
  engine::Ref<engine::Text> TM_Temperature;

 private:
  engine::RaycastHit Hit;
  engine::Ref<engine::Camera> Camera;
  tween::Handle Tween;

 public:
  Type ItemType = Type::Temperature;

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;
  void onFixedStep() override;

  // The X-ray's closing sequence, started by the forceps (which own the task)
  // once the fifth virus is in the bin.
  engine::Task ManageRentgenPhase(float Timer);

 private:
  void SetData();
  void Follow();
  void Drop();
  void Search();
  // The job of this tool, once it has snapped onto its first work point.
  void Work();
  // Off to the right of the room.
  tween::Handle Exit();
  // ManageStep of the office, then the tool goes.
  void Done();
  engine::Task ManageTemperature();
  engine::Task ManageLung(float Timer, float Duration, int Index);
  engine::Task ManageOxygen(float Timer);
  engine::Task ManageSpoon(float Timer);
  void ManageRentgen();
  void ManageSpoonful();
  engine::Ref<engine::SceneObject> OwnIcon() const;
};

// The office's tools, indexed by the tool: the five of the examination in the
// order of its steps (DoctorItem::Type), then the forceps. A row is the type
// an icon's press hands to Doctor::PointerDown, and the fields that hold the
// tool and its icon on the office and on every DoctorItem.
struct ToolFields {
  const char* type;
  engine::Ref<engine::SceneObject> Doctor::*tool;
  engine::Ref<engine::SceneObject> Doctor::*icon;
  engine::Ref<engine::SceneObject> DoctorItem::*itemIcon;
};
inline constexpr int kExaminationSteps = 5;
inline constexpr int kForceps = 5;
inline constexpr int kToolCount = 6;
const ToolFields& toolFields(int tool);

// The forceps of the X-ray view: they follow the finger through the X-ray
// camera, pick one virus at a time with their tip and drop it in the bin; the
// fifth one ends the X-ray step.
class AdsonKocher : public engine::Behaviour {
 public:
  // The X-ray device (a DoctorItem of type Rentgen).
  engine::Ref<engine::SceneObject> RentgenPhase;

 private:
  engine::Ref<engine::SceneObject> CurrentVirus;

 public:
  // The tip: where the rays start and where a carried virus sits.
  engine::Ref<engine::SceneObject> DetecterPoint;

 private:
  std::int32_t IndexVirus = 0;
  bool IsDrag = false;

 public:
  engine::Vec3 Offset_Mouse;

 private:
  engine::Vec3 MousePosition;

 public:
  std::uint32_t AdsonKocher_Mask = 0;
  std::uint32_t Virus_Mask = 0;
  std::uint32_t Corbeille_Mask = 0;

 private:
  engine::Ray Ray;
  engine::RaycastHit Hit;

 public:
  // The camera whose view shows the forceps: it turns the finger into a
  // point and casts the press ray.
  engine::Ref<engine::Camera> Camera;

  void onEnabled() override;
  void onFrame() override;
  void onFixedStep() override;

  // The virus and bin tests of the tip, every physics step while held.
  void SearchVirus();

 private:
  void Follow();
};

// A virus in the X-ray view: it rocks about z from one extreme angle to the
// other, starting at either at random.
class Virus : public engine::Behaviour {
 private:
  tween::Handle Tween;

 public:
  void onFirstFrame() override;
  void onDisabled() override;

 private:
  void SetData();
};

// An interface image that blinks between its colour and transparent while it
// is enabled.
class Heart : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> Image;

 private:
  tween::Handle Tween;

 public:
  void onEnabled() override;
  void onDisabled() override;
};

// The room's name, drawn on the screen over its board on the wall: the
// office's camera zooms in and out of the X-ray view, and the name goes and
// grows with the board as the camera sees it, after every frame's moves.
class SignName : public engine::Behaviour {
 public:
  // The board, the camera that shows it, and the camera's half height at
  // which the name has its laid-out size.
  engine::Ref<engine::SceneObject> Board;
  engine::Ref<engine::Camera> Camera;
  float LaidOutSize = 0;

  void onAfterFrame() override;
};

}  // namespace doctor
