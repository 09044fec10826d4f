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
  if (IndexItem >= 0 && IndexItem < kExaminationSteps) {
    SlideIn(this->*toolFields(IndexItem).icon);
  } else if (IndexItem == kExaminationSteps) {
    // Cleared before the scene change starts, so the mini-game that loads
    // next already sees no failures.
    core::keys::write(world().settings(), core::keys::Doctor, 0);
    core::LoadScene(world(), "MiniGame", false);
  }
  // Past the last step the scene change has been asked for once: nothing.
  IndexItem = core::keys::plusOne(IndexItem);
}

void Doctor::PointerDown(const std::string& Type) {
  for (int i = 0; i < kToolCount; ++i) {
    const ToolFields& f = toolFields(i);
    if (Type != f.type) continue;
    show(this->*f.tool, true);
    show(this->*f.icon, false);
    return;
  }
}

void SignName::onAfterFrame() {
  const engine::Camera* camera = Camera.get();
  if (!camera || !Board || camera->orthographicSize() <= 0) return;
  core::placeOnScreen(object(), core::worldToScreen(world(), Board->position(), camera));
  const float grown = LaidOutSize > 0 ? LaidOutSize / camera->orthographicSize() : 1;
  object().setLocalScale({grown, grown, 1});
}

const ToolFields& toolFields(int tool) {
  static constexpr ToolFields kTools[kToolCount] = {
      {"Temperature", &Doctor::Temperature, &Doctor::Temperature_Screen, &DoctorItem::Temperature_Screen},
      {"Lung Inspetion", &Doctor::Lung_Inspetion, &Doctor::Lung_Inspetion_Screen, &DoctorItem::Lung_Inspetion_Screen},
      {"Oxygen Phase", &Doctor::Oxygen_Phase, &Doctor::Oxygen_Phase_Screen, &DoctorItem::Oxygen_Phase_Screen},
      {"Rentgen Phase", &Doctor::Rentgen_Phase, &Doctor::Rentgen_Phase_Screen, &DoctorItem::Rentgen_Phase_Screen},
      {"Spoon", &Doctor::Spoon, &Doctor::Spoon_Screen, &DoctorItem::Spoon_Screen},
      {"Adson Kocher", &Doctor::AdsonKocher, &Doctor::AdsonKocher_Screen, &DoctorItem::AdsonKocher_Screen},
  };
  return kTools[tool];
}

}  // namespace doctor
