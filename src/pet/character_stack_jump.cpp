// The pet in the stack-jump game: its contact hooks, the landing test that
// judges a block, and the fall. The blocks and the game are above the pet's
// library; it reaches them through core's seams only.
#include "core/stack_jump_seams.h"

#include "core/core.h"
#include "pet/pet.h"
#include "tween/tween.h"

namespace pet {

namespace {

// Only vertical motion stays free once the pet has touched a block.
constexpr std::uint32_t kUpAndDownOnly =
    engine::RigidBody::FreezePositionX | engine::RigidBody::FreezePositionZ | engine::RigidBody::FreezeRotation;
static_assert(kUpAndDownOnly == 122);

// Above the feet, so that a probe starts clear of the block the pet stands on.
constexpr float kProbeRise = 0.25f;
constexpr float kProbeLength = 10;

}  // namespace

void Character::onCollision(const engine::Collision& other) {
  if (other.object && other.tag == "Bloc") {
    if (RB) RB->setConstraints(kUpAndDownOnly);
    DetectBloc(*other.object);
  }
  // Any touch, the ground's too, allows the next jump.
  if (auto* game = core::stackJumpGame(world())) game->PetLanded();
}

void Character::onTrigger(const engine::Collision& other) {
  if (other.object && other.tag == "Line") world().destroy(*other.object);
}

void Character::DetectBloc(engine::SceneObject& Bloc) {
  auto judge = [this, &Bloc](const char* verdict) {
    if (auto* block = core::stackBlock(Bloc)) block->ManageDetecter(verdict, *this);
  };
  auto& physics = engine::Physics::in(world());
  for (std::size_t i = 0; i < PointDetector.size(); ++i) {
    const bool last = i + 1 == PointDetector.size();
    std::optional<engine::RaycastHit> hit;
    if (const auto& probe = PointDetector[i])
      hit = physics.raycast(probe->position() + engine::Vec3{0, kProbeRise, 0}, {0, -1, 0}, kProbeLength, Mask_Bloc);
    Hit = hit.value_or(engine::RaycastHit{});
    if (hit) {
      // The first block under the feet decides: one further down does not count.
      judge(hit->object == &Bloc ? "Win" : "Lose");
      break;
    }
    if (last) judge("Lose");
  }
  // Each block is judged once.
  Bloc.setTag("Untagged");
}

void Character::Death(const std::string& Direction) {
  if (RB) RB->setConstraints(engine::RigidBody::FreezeNone);
  // It falls through the stack.
  if (auto* body = object().getComponent<engine::Collider>()) body->setTrigger(true);
  if (Direction == "Right") {
    if (RB) RB->addImpulse({8, 0, 0});
    tween::rotate(object(), {-90, 180, 90}, 0.5f);
  } else if (Direction == "Left") {
    if (RB) RB->addImpulse({-8, 0, 0});
    tween::rotate(object(), {-90, 180, -90}, 0.5f);
  }
  if (RB) RB->addImpulse({0, 10, 0});
  if (auto* game = core::stackJumpGame(world())) game->Fail();
  if (MainCamera) MainCamera->Unfollow();
}

}  // namespace pet
