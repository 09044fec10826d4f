// The stack-jump game's seams besides core::StackJumpGame (core/core.h): the
// pet's landing test hands its verdict to the block it touched, and the gym
// stops the game controller's dance, without the pet naming the blocks or the
// mini-game naming the shell.
#pragma once

#include <string>

#include "engine/world.h"

namespace core {

// A block of the stack-jump game, as the pet's landing test sees it: a
// behaviour on the block's own object.
class StackBlock {
 public:
  virtual ~StackBlock() = default;
  // Value is "Win" or "Lose"; Player is the pet that judged the block.
  virtual void ManageDetecter(const std::string& Value, engine::Behaviour& Player) = 0;
};

// The block behaviour on `block`, or null for any other object.
StackBlock* stackBlock(engine::SceneObject& block);

// The game controller, as the rooms that end its dance see it (the gym's
// treadmill, the start of a stack-jump game).
class DanceLeader {
 public:
  virtual ~DanceLeader() = default;
  virtual void StopDance() = 0;
  // StopDance, and the dance's own end is dropped too: left pending it would
  // later turn listening on and bring the dance button back, which a
  // stack-jump game under way wants neither of.
  virtual void StopDanceForGood() = 0;
};

// The dance seam's calls: nothing in a scene without its game controller.
void StopDance(engine::World& world);
void StopDanceForGood(engine::World& world);

}  // namespace core
