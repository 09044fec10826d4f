// The main room's sign that the pet listens: a small microphone beside it
// that shows what the voice loop is doing (listening, hearing the player,
// or no microphone at all, crossed out), and until the pet has said something
// back for the first time in the player's life, a speech bubble that asks the
// player to talk. The loop's own rules are untouched: the sign only reads it.
#pragma once

#include "engine/object.h"
#include "engine/ref.h"

class MicSign : public engine::Behaviour {
 public:
  // One of the three is shown at a time.
  engine::Ref<engine::SceneObject> Listening, Hearing, None;
  // "Say something!", shown until the first reply ("pricklet.spoken").
  engine::Ref<engine::SceneObject> Bubble;
  // Seconds the loop may wait for the microphone's first samples before the
  // sign says there is none.
  float WaitBeforeNone = 1;

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void Show(engine::SceneObject* sign);

  float waiting_ = 0;
  float clock_ = 0;
  engine::Vec2 bubbleAt_;
};
