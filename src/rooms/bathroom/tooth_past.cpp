/*
 * Keeps a blob of paste visible while it is brushed: each touch restarts its fade, and a touch
 * before the fade ends counts as a stroke and fills the bar.
 */
#include "rooms/bathroom/bathroom.h"
#include "rooms/common/tools.h"

namespace bathroom {

namespace {

constexpr engine::Color kOpaque{1, 1, 1, 1};
constexpr engine::Color kGone{1, 1, 1, 0};
constexpr float kFadeSeconds = 3;
constexpr float kStrokeFill = 0.02f;

}  // namespace

void ToothPast::onFirstFrame() { Mesh = object().getComponent<engine::MeshRenderer>(); }

void ToothPast::ManageTooth(bool Value, BathRoom& Bath) {
  if (!Value) return;
  // The first touch of a blob counts nothing; each further step on it is a stroke.
  if (Status) {
    Bath.CountToothPast += 1;
    rooms::addFill(Bath.Progress.get(), kStrokeFill);
  }
  Tween.kill();
  if (Mesh) Mesh->setMaterialColor(kOpaque);
  Status = true;
  if (Mesh) {
    engine::Ref<ToothPast> self(this);
    Tween = tween::materialColor(*Mesh, kGone, kFadeSeconds).onComplete([self] {
      if (!self) return;
      if (self->Mesh) {
        self->Mesh->setMaterialColor(kOpaque);
        self->Mesh->setEnabled(false);
      }
      // A fully faded blob starts over: touched after 3 s it shows again without a stroke, touched
      // after 2 s it counts.
      self->Status = false;
    });
    Mesh->setEnabled(true);
  }
}

}  // namespace bathroom
