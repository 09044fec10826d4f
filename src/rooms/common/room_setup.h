// The pet's part of a room's set-up, the same in every room that has one:
// find the pet the game controller spawned, then put it in the room's state.
// A room calls findPet and prepare from its first-frame hook, after the
// controller (created first in every room scene) has spawned the pet.
//
//   Character = rooms::findPet(world());
//   rooms::prepare(Character.get(), rooms::Vase::Hidden, "Idle Kitchen", rooms::VoiceLoop::Untouched);
//
// The doctor's office leaves the pet as it was spawned and calls neither.
#pragma once

#include <string>

#include "engine/world.h"
#include "pet/pet.h"

namespace rooms {

enum class VoiceLoop {
  Untouched,  // the kitchen: the loop goes on as it was
  On,         // CanRecord = true, then Record (the mini-game's idle set-up)
  Off,        // StopIt (the bathroom, the bedroom)
};

enum class Vase {
  Kept,    // the main room, the doctor's office
  Hidden,  // the bathroom, the bedroom, the kitchen, the mini-game
};

// The one pet in the scene, or null.
pet::Character* findPet(engine::World& world);

// In this order: the voice loop as asked, the idle state (an empty name plays
// nothing), the vase. A room without its pet still gets its voice loop set.
void prepare(pet::Character* pet, Vase vase, const std::string& idle, VoiceLoop voice);

// The voice loop on (CanRecord, then Record) or off (StopIt), when the scene
// has one. For the rooms that switch it at other moments than their set-up.
void voiceLoop(VoiceLoop state);

}  // namespace rooms
