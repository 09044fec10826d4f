// The game's scenes, by name and build index, as a scene list would hold them,
// and the room table that drives the scene list, the room bar and the
// walk-outs (see "Adding a room" in docs/architecture.md).
#pragma once

#include <span>

#include "engine/math.h"
#include "engine/world.h"
#include "shell/shell.h"

namespace scenes {

inline constexpr const char* kTitle = "Title";

// One room: its scene and build index, the builder of the scene (in
// src/scenes/<room>_scene.cpp), its room button's label and colour, and its
// walk-outs (shell::RoomWay). The first row is home: its button is the back key.
struct RoomRow {
  const char* scene;
  int buildIndex;
  void (*build)(engine::World& world);
  const char* label;
  engine::Color color;
  bool walkedTo;
  shell::WalkOut leaving;
};

// The rooms, in the order of the room bar.
std::span<const RoomRow> rooms();

// Registers every scene of the game with the world: 0 the title screen, then
// the rooms of the room table ("MainRoom" at 1); and the tool scenes, at
// build index -1 ("VoiceLab").
void registerAll(engine::World& world);

}  // namespace scenes
