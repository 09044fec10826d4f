// What every room scene has: the camera and the room's walls, the game
// controller with the pet at its spawn point, the six room buttons, the dance
// button, the loading panel with its progress bar, and the holder of the
// pet's talk-back source. A room's own builder calls buildRoom first and adds
// its furniture and its room behaviour after.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/world.h"

class MainGame;

namespace scenes {

struct RoomLook {
  engine::Color wall{0.96f, 0.88f, 0.74f};
  engine::Color floor{0.72f, 0.52f, 0.36f};
  engine::Color accent{0.45f, 0.70f, 0.90f};
};

struct Room {
  MainGame* game = nullptr;
  engine::SceneObject* camera = nullptr;
  // The safe-area panel of the interface; room-specific elements go below it.
  engine::SceneObject* canvas = nullptr;
};

// The floor's top, where the pet stands once it is out of its vase.
inline constexpr float kFloorY = -2.4f;

// The ad banner is a 50-dp strip across the bottom of the screen, 150
// reference pixels high: buttons sit above it, or a press meant for them
// opens the ad.
inline constexpr float kBannerHeight = 150;

// Must run inside a scene builder (a World::Build).
Room buildRoom(engine::World& world, const RoomLook& look);

// A full-screen panel under the canvas that shrinks itself to the screen's
// safe area when it is created; a scene's buttons go inside it.
engine::SceneObject& safePanel(engine::SceneObject& canvas);

// A button on the canvas: a round image with a label, its centre at `position`
// reference pixels from the anchor.
engine::SceneObject& roundButton(engine::SceneObject& canvas, const std::string& name, const std::string& label,
                                 engine::Vec2 anchor, engine::Vec2 position, float size, engine::Color color);

}  // namespace scenes
