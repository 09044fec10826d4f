/*
 * Small stateless helpers for tool outlines, progress fill and pointer travel; the tween handle
 * and the image stay with the caller.
 */
#include "rooms/common/tools.h"

namespace rooms {

namespace {

constexpr engine::Color kOpaque{1, 1, 1, 1};
constexpr engine::Color kFaint{1, 1, 1, 0.25f};
constexpr float kBlinkSeconds = 0.5f;

}  // namespace

tween::Handle blinkOutline(engine::SpriteRenderer& outline) {
  return tween::color(outline, kFaint, kBlinkSeconds).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
}

void steadyOutline(tween::Handle& blink, engine::SpriteRenderer& outline) {
  // The tween goes first, or its next update would overwrite the opaque colour.
  blink.kill();
  outline.setColor(kOpaque);
}

void addFill(engine::Image* progress, float amount) {
  if (progress) progress->setFillAmount(progress->fillAmount() + amount);
}

bool movedFarther(engine::Vec3 from, engine::Vec3 to, float threshold) {
  return (to - from).length() > threshold;
}

}  // namespace rooms
