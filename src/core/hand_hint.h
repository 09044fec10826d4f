// A hand pointer on the screen that shows a gesture: it stands at one screen
// point and slides to another, again and again. The hand is an interface
// element on a screen-space canvas, so its place is in screen pixels; a world
// point is turned into one through a camera.
//
//   hand->setScreenPosition(core::screenOf(world, cup->position()));
//   core::placeOnScreen(*HandObject, core::screenOf(world, mosquito.position()));
//   Tween = core::loopTo(*hand, core::screenOf(world, mouth->position()), 1);
#pragma once

#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/math.h"
#include "engine/world.h"
#include "tween/tween.h"

namespace core {

// Where a world point shows on the screen through `camera` (the scene's main
// camera when null); the point's own x and y when there is no camera at all.
engine::Vec2 screenOf(engine::World& world, engine::Vec3 point, const engine::Camera* camera = nullptr);

// Puts the hand (an object carrying an interface element) with its pivot on
// a screen point; nothing for an object that is no interface element.
void placeOnScreen(engine::SceneObject& hand, engine::Vec2 screen);

// From where the hand stands to `target` (screen pixels) over `duration`,
// linear, without end, every loop starting again from the start.
tween::Handle loopTo(engine::UIElement& hand, engine::Vec2 target, float duration);

}  // namespace core
