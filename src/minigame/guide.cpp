// The guide of the first game, and the foresight it needs: whether a jump
// started now would land on the block that is coming.
#include <algorithm>
#include <cmath>

#include "minigame/minigame.h"

namespace minigame {

namespace {

// Half the pet's width where a block meets its side (its body's radius).
constexpr float kPetSide = 0.5f;
// The jump starts at the next physics step, up to one step (0.02 s) after the
// tap: it clears the block that much later, and comes down that much later
// too, which only helps. A little more either way for the steps' rounding.
constexpr float kLateStart = 0.02f;
constexpr float kMargin = 0.005f;
constexpr float kBlocHalfHeight = kBlocHeight / 2;

}  // namespace

bool MiniGame::JumpWouldLand() const {
  const engine::RigidBody* body = petBody();
  if (!Character || !body || !Play || YouLose) return false;
  const engine::Vec3 feet = Character->object().position();
  // The arriving block: the lowest one not judged yet whose top is above the feet.
  const Bloc* next = nullptr;
  for (const Bloc* b : world().findBehaviours<Bloc>()) {
    if (b->stopped() || b->object().position().y + kBlocHalfHeight <= feet.y + 0.01f) continue;
    if (!next || b->object().position().y < next->object().position().y) next = b;
  }
  if (!next) return false;
  // The feet over the block's top from `clear` to `down` seconds after the jump.
  const float g = -engine::Physics::in(world()).gravity().y;
  const float v = kJumpImpulse / body->mass();
  const float rise = next->object().position().y + kBlocHalfHeight - feet.y;
  const float d = v * v - 2 * g * rise;
  if (g <= 0 || d < 0) return false;
  const float clear = (v - std::sqrt(d)) / g;
  const float down = (v + std::sqrt(d)) / g;
  // Under the feet means under a probe point: the one furthest out.
  float probes = 0;
  for (const auto& p : Character->PointDetector)
    if (p) probes = std::max(probes, std::abs(p->position().x - feet.x));
  // Seconds until the block's near edge is `gap` from the pet's middle; its
  // speed grows by 1 a second.
  const float far = std::abs(next->object().position().x - feet.x) - next->object().localScale().x / 2;
  auto until = [&](float gap) {
    const float way = far - gap;
    return way <= 0 ? 0.0f : -next->Speed + std::sqrt(next->Speed * next->Speed + 2 * way);
  };
  return until(kPetSide) > clear + kLateStart + kMargin && until(probes) < down - kMargin;
}

void GuideCue::onEnabled() { Show(); }

void GuideCue::onFrame() { Show(); }

void GuideCue::Show() {
  const MiniGame* game = MiniGame::Instance.get();
  const bool tap = game && game->JumpWouldLand();
  if (Text && Text->text() != (tap ? Tap : Watch)) Text->setText(tap ? Tap : Watch);
  if (Hand && Hand->activeSelf() != tap) Hand->setActive(tap);
}

}  // namespace minigame
