/*
 * Plays one game by tapping 0.45 seconds before each block reaches the centre, printing taps and
 * the pet's motion for reading by eye, with no expectations on the result.
 */
#include <cstdio>

#include "minigame/arcade.h"

TEST(Explore, Bot) {
  arcade::Arcade a([](engine::SettingsStore& s) { core::keys::write(s, core::keys::Guide, core::keys::Done); });
  a.play();
  float top = 0;
  for (int i = 0; i < 60 * 30 && !a.game().youLose() && a.game().countScore() < 25; ++i) {
    auto* next = a.arriving();
    if (next && a.game().play() && arcade::Arcade::secondsToCentre(*next) <= 0.45f) {
      std::printf("tap f%d y=%.3f next x=%.2f v=%.2f\n", a.frame(), a.petY(), next->object().position().x, next->Speed);
      // Runs two frames, press then release, so 1800 passes can cover more than 1800 frames.
      a.tap();
    } else a.frames(1);
    top = std::max(top, a.petY());
    if (i % 10 == 0) std::printf("f%d y=%.3f vy=%.2f score=%d play=%d\n", a.frame(), a.petY(), a.body().velocity().y, a.game().countScore(), a.game().play());
  }
  std::printf("score %d lose %d\n", a.game().countScore(), a.game().youLose());
}
