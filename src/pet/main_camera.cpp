/*
 * Moves the camera towards its target plus OffSet at a constant speed, after the frame's other
 * updates. Unfollow leaves it where it is.
 */
#include "pet/pet.h"

namespace pet {

void MainCamera::SetTarget(engine::Ref<engine::SceneObject> target) {
  Target = target;
  FollowTarget = true;
}

void MainCamera::Unfollow() { FollowTarget = false; }

void MainCamera::onFirstFrame() { MyTransform = &object(); }

void MainCamera::onAfterFrame() {
  if (!FollowTarget || !Target || !MyTransform) return;
  const engine::Vec3 goal = Target->position() + OffSet;
  const engine::Vec3 at = MyTransform->position();
  const float step = Speed * world().time().deltaTime;
  const float distance = (goal - at).length();
  // Lands exactly on the goal instead of overshooting, and keeps a zero distance out of the
  // division below.
  if (distance == 0 || (step >= 0 && distance <= step)) {
    MyTransform->setPosition(goal);
    return;
  }
  MyTransform->setPosition(at + (goal - at) * (step / distance));
}

}  // namespace pet
