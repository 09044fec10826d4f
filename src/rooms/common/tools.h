// What a care room does with its tools, written once: the behaviour of the
// tool a press ray hit, the outline that blinks while a tool waits to be used,
// the progress bar's fill, and the "has the pointer really moved" test of the
// tools that count only while they are rubbed.
//
//   auto* tool = rooms::toolHit<BathRoomElement>(Hit);   // null: not a tool
//   TweenColor = rooms::blinkOutline(*Outline);           // waiting
//   rooms::steadyOutline(TweenColor, *Outline);            // picked up
//   rooms::addFill(Progress.get(), 0.01f);
#pragma once

#include "engine/interface/ui.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"
#include "engine/ref.h"
#include "engine/render/render.h"
#include "tween/tween.h"

namespace rooms {

// The behaviour T of the tool whose collider a ray hit. A tool's collider
// often sits on a child (a grip, a panel), so the behaviour is looked for on
// the hit object and then on its parents. Null for a miss or for anything
// that is not such a tool.
template <class T>
T* toolHit(const engine::RaycastHit& hit) {
  return hit.object ? hit.object->template getComponentInParent<T>() : nullptr;
}

// Blinks an outline: a colour tween to white at a quarter opacity and back,
// 0.5 s each way, linear, without end. The caller keeps the handle to steady
// it again.
tween::Handle blinkOutline(engine::SpriteRenderer& outline);

// Stops the blink where it stands (it does not complete) and makes the
// outline opaque white again, so the next blink starts from opaque.
void steadyOutline(tween::Handle& blink, engine::SpriteRenderer& outline);

// Adds to a progress image's fill; the image keeps it within 0..1. Nothing
// without an image.
void addFill(engine::Image* progress, float amount);

// Whether the pointer went farther than `threshold` world units from `from`
// to `to`: a tool held still, or trembling, does not count as rubbing.
bool movedFarther(engine::Vec3 from, engine::Vec3 to, float threshold);

}  // namespace rooms
