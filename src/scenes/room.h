// What every room scene has: the camera and the room's walls, the game
// controller with the pet at its spawn point, the room bar (a button a row of
// the room table, scenes/scenes.h), the dance button, the loading panel with
// its progress bar, and the holder of the pet's talk-back source. A room's own builder calls buildRoom first and adds
// its furniture and its room behaviour after.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/world.h"

namespace shell {
class MainGame;
}
namespace engine {
class Button;
}

namespace scenes {

struct RoomLook {
  engine::Color wall{0.96f, 0.88f, 0.74f};
  engine::Color floor{0.72f, 0.52f, 0.36f};
  engine::Color accent{0.45f, 0.70f, 0.90f};
};

// Where the camera looks and where the pet stands.
//
// The care rooms look straight along +z through an orthographic camera 10
// units in front of the pointer plane (z 0), so that a tool held at the
// pointer's world point and casting its rays along +z hits what the player
// sees under it; the pet stands behind that plane, clear of it, so those rays
// start outside its body. The main room and the mini-game keep a perspective
// camera.
struct RoomGeometry {
  bool orthographic = false;
  float cameraY = 0.6f;
  // Half the view's height, for an orthographic camera.
  float size = 6;
  // The floor's top: the pet stands on it, in its vase or out of it.
  float floorY = -2.4f;
  float petScale = 1.3f;
  bool petInVase = true;
  float petZ = 0;
};

// The bathroom, the bedroom and the kitchen: the pet out of its vase (the
// rooms hide it), its front 0.65 behind the pointer plane.
inline constexpr RoomGeometry kCareRoom{.orthographic = true,
                                        .cameraY = 0.6f,
                                        .size = 6,
                                        .floorY = -2.4f,
                                        .petScale = 1.3f,
                                        .petInVase = false,
                                        .petZ = 1.3f};

// The doctor's office: the camera at y 0 with a half height of 12.3, the
// size its X-ray view goes back to; the pet larger, in its vase.
inline constexpr RoomGeometry kDoctorRoom{.orthographic = true,
                                          .cameraY = 0,
                                          .size = 12.3f,
                                          .floorY = -6.5f,
                                          .petScale = 2.8f,
                                          .petInVase = true,
                                          .petZ = 2.6f};

struct Room {
  shell::MainGame* game = nullptr;
  engine::SceneObject* camera = nullptr;
  // The safe-area panel of the interface; room-specific elements go below it.
  engine::SceneObject* canvas = nullptr;
  // The Home button, the room's back key (Escape).
  engine::Button* home = nullptr;
};

// The floor's top in the main room, the mini-game and the care rooms.
inline constexpr float kFloorY = -2.4f;

// The ad banner is a 50-dp strip across the bottom of the screen, 150
// reference pixels high: buttons sit above it, or a press meant for them
// opens the ad.
inline constexpr float kBannerHeight = 150;

// Must run inside a scene builder (a World::Build).
Room buildRoom(engine::World& world, const RoomLook& look, const RoomGeometry& geometry = {});

// A room with its name on a board on the back wall at `boardAt` (the object
// `sign`), and the name's label on the screen over the board.
Room namedRoom(engine::World& world, const RoomLook& look, const RoomGeometry& geometry, const char* sign,
               const char* name, engine::Vec3 boardAt);

// A full-screen panel under the canvas that shrinks itself to the screen's
// safe area when it is created; a scene's buttons go inside it.
engine::SceneObject& safePanel(engine::SceneObject& canvas);

// A button on the canvas: a round image with a label, its centre at `position`
// reference pixels from the anchor. `firstChildren`, when given, builds the
// button's children that must come before its label, in their order (the
// mini-game's locked look is its play button's first child).
engine::SceneObject& roundButton(engine::SceneObject& canvas, const std::string& name, const std::string& label,
                                 engine::Vec2 anchor, engine::Vec2 position, float size, engine::Color color,
                                 const std::function<void(engine::SceneObject& button)>& firstChildren = {});

}  // namespace scenes
