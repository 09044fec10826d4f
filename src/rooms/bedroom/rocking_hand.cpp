// The bed's swinging hand hint.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/interface/ui.h"
#include "rooms/bedroom/bedroom.h"

namespace bedroom {

void RockingHand::onEnabled() {
  time_ = 0;
  Place();
}

void RockingHand::onFrame() {
  time_ += world().time().deltaTime;
  Place();
}

void RockingHand::Place() {
  engine::SceneObject* hand = Hand.get();
  if (!hand || Period <= 0) return;
  // A sine from the middle, right first, as the bed counts its swings.
  const float swing = std::sin(2 * std::numbers::pi_v<float> * time_ / Period);
  if (auto* e = hand->getComponent<engine::UIElement>()) e->setAnchoredPosition({Reach * swing, 0});
  if (Frames.empty()) return;
  auto* image = hand->getComponent<engine::Image>();
  if (!image) return;
  const float last = static_cast<float>(Frames.size() - 1);
  const auto i = static_cast<std::size_t>(std::clamp(std::lround((swing + 1) / 2 * last), 0L, static_cast<long>(last)));
  if (image->sprite() != Frames[i]) image->setSprite(Frames[i]);
}

}  // namespace bedroom
