#include "core/room_kit.h"
#include "rooms/doctor/doctor.h"

#include "core/core.h"
#include "core/saved_keys.h"

namespace doctor {

namespace {

using core::show;

constexpr float kSlideIn = 1;

}  // namespace

void Doctor::onCreated() { Instance = this; }

// A visit always starts at the thermometer: no step is kept between visits.
void Doctor::onFirstFrame() { ManageStep(); }

void Doctor::SlideIn(const engine::Ref<engine::SceneObject>& icon) {
  // Nothing waits for the slide: the icon can be pressed while it moves.
  if (icon) core::slideIn(*icon, kSlideIn);
}

void Doctor::ManageStep() {
  switch (IndexItem) {
    case 0:
      SlideIn(Temperature_Screen);
      break;
    case 1:
      SlideIn(Lung_Inspetion_Screen);
      break;
    case 2:
      SlideIn(Oxygen_Phase_Screen);
      break;
    case 3:
      SlideIn(Rentgen_Phase_Screen);
      break;
    case 4:
      SlideIn(Spoon_Screen);
      break;
    case 5:
      // Cleared before the scene change starts, so the mini-game that loads
      // next already sees no failures.
      core::keys::write(world().settings(), core::keys::Doctor, 0);
      core::LoadScene(world(), "MiniGame", false);
      break;
    default:
      // Past the last step: the scene change has been asked for once.
      break;
  }
  IndexItem = core::keys::plusOne(IndexItem);
}

void Doctor::PointerDown(const std::string& Type) {
  struct Pair {
    const char* type;
    engine::Ref<engine::SceneObject> Doctor::*tool;
    engine::Ref<engine::SceneObject> Doctor::*icon;
  };
  static constexpr Pair kPairs[] = {
      {"Temperature", &Doctor::Temperature, &Doctor::Temperature_Screen},
      {"Lung Inspetion", &Doctor::Lung_Inspetion, &Doctor::Lung_Inspetion_Screen},
      {"Oxygen Phase", &Doctor::Oxygen_Phase, &Doctor::Oxygen_Phase_Screen},
      {"Rentgen Phase", &Doctor::Rentgen_Phase, &Doctor::Rentgen_Phase_Screen},
      {"Adson Kocher", &Doctor::AdsonKocher, &Doctor::AdsonKocher_Screen},
      {"Spoon", &Doctor::Spoon, &Doctor::Spoon_Screen},
  };
  for (const Pair& p : kPairs) {
    if (Type != p.type) continue;
    show(this->*p.tool, true);
    show(this->*p.icon, false);
    return;
  }
}

}  // namespace doctor
