// An object's local x as the player sees it move. For an interface element
// that is its place within its parent element, counted in reference pixels
// from the parent's pivot: the interface lays elements out by their anchors
// and ignores the transform's position, so a move of the transform alone
// would show nothing. For any other object it is the transform's local x.
//
//   Tween = core::moveLocalX(*EKG_Line, 150, 1).ease(tween::Ease::Linear).loops(-1);
#pragma once

#include "engine/object.h"
#include "tween/tween.h"

namespace core {

float localX(const engine::SceneObject& object);
void setLocalX(engine::SceneObject& object, float x);

// A tween of localX to `x`, with the default ease.
tween::Handle moveLocalX(engine::SceneObject& object, float x, float duration);

}  // namespace core
