// The on-screen controls every screen has besides its room buttons: the
// sound switch (the same mute as the M key), the back button (what Escape
// does), and in the main room the question before the game quits.
#pragma once

#include <string>

#include "engine/interface/ui.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world.h"

// Shows whether the sound is on, and switches it; follows the M key too.
class SoundButton : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> Icon;
  std::string Sprite_On, Sprite_Off;

  // Bound to the button.
  void Toggle();

  void onFirstFrame() override { ShowState(); }
  void onFrame() override { ShowState(); }

 private:
  void ShowState();
};

// What Escape does, for a finger: the screen's back button (a room's Home),
// or, where there is none, leaving the game.
void goBack(engine::World& world);

// In the main room Escape asks before the game quits: a second Escape or the
// question's "Quit" quits, anything else (another key, a press elsewhere,
// "Stay") keeps playing. The question is built the first time it is asked.
class QuitQuestion : public engine::Behaviour {
 public:
  // The question's panel; its "Quit" calls Quit, the rest Cancel.
  engine::ObjectTemplate Prefab_Question;

  // The back key's button: asks, and while asking, quits.
  void Ask();
  void Quit();
  void Cancel();
  bool Asking() const;

  void onFrame() override;

 private:
  engine::Ref<engine::SceneObject> Question;
  int askedFrame_ = -1;
};
