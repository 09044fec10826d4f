#include "core/room_kit.h"
#include "rooms/doctor/doctor.h"

namespace doctor {

namespace {

// How far the forceps' rays reach: the press ray from the camera, and the
// tip's rays into the body.
constexpr float kReach = 50;
// The fifth virus in the bin ends the X-ray step.
constexpr int kViruses = 5;

}  // namespace

void AdsonKocher::onEnabled() {
  // They jump under the finger that pressed their icon.
  IsDrag = true;
  Follow();
}

void AdsonKocher::Follow() {
  MousePosition = core::pointerWorldPoint(world(), core::kPointerDepth, Camera.get()) + Offset_Mouse;
  object().setPosition(MousePosition);
}

void AdsonKocher::onFrame() {
  const engine::Input& input = world().input();
  if (input.pointerPressed()) {
    // Pressing on the resting forceps takes them up again, virus and all.
    if (core::pointerHit(world(), AdsonKocher_Mask, kReach, Hit, Camera.get(), &Ray)) IsDrag = true;
  } else if (input.pointerReleased()) {
    // They rest where they are, with whatever is in the tip.
    IsDrag = false;
  }
  if (IsDrag) Follow();
}

void AdsonKocher::onFixedStep() { SearchVirus(); }

void AdsonKocher::SearchVirus() {
  if (!IsDrag) return;
  const engine::Vec3 tip = DetecterPoint ? DetecterPoint->position() : object().position();
  if (CurrentVirus) {
    if (!core::forwardHit(world(), tip, Corbeille_Mask, kReach, Hit)) return;
    IndexVirus += 1;
    CurrentVirus->setParent(&Hit.collider->object(), true);
    // Into the bin, not in front of it: behind its front, side by side, their
    // tops peeking over the rim.
    CurrentVirus->setLocalPosition({0.12f * static_cast<float>(IndexVirus % 3 - 1), 0.3f, 0});
    if (auto* collider = CurrentVirus->getComponent<engine::Collider>()) {
      // Removal waits for the end of the frame, and more physics steps may
      // run before it: switched off now, the binned virus can never be
      // picked again, not even by the next step of this frame.
      collider->setEnabled(false);
      CurrentVirus->removeComponent(*collider);
    }
    CurrentVirus = nullptr;
    if (IndexVirus >= kViruses) {
      IsDrag = false;
      auto* device = RentgenPhase ? RentgenPhase->getComponent<DoctorItem>() : nullptr;
      // The forceps own the closing sequence, which deactivates them.
      if (device) startTask(device->ManageRentgenPhase(0));
    }
    return;
  }
  if (!core::forwardHit(world(), tip, Virus_Mask, kReach, Hit)) return;
  CurrentVirus = &Hit.collider->object();
  if (DetecterPoint) {
    CurrentVirus->setParent(DetecterPoint.get(), true);
    CurrentVirus->setLocalPosition({0, 0, 0});
  }
}

void Virus::onFirstFrame() { SetData(); }

void Virus::SetData() {
  const int r = world().random().range(0, 2);
  const float from = r == 0 ? -10.0f : 10.0f;
  object().setLocalEulerAngles({0, 0, from});
  Tween = tween::rotateLocal(object(), {0, 0, -from}, 1).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
}

void Virus::onDisabled() { Tween.kill(); }

void Heart::onEnabled() {
  if (!Image) return;
  // From whatever colour it has now, so a blink cut short starts from there.
  Tween = tween::color(*Image, {1, 1, 1, 0}, 0.375f).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
}

void Heart::onDisabled() { Tween.kill(); }

}  // namespace doctor
