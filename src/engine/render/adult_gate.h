// The grown-ups' check that stands before anything leaves the game (a link)
// and before the parents' settings: a number written out in words, to be
// typed on a keypad. A reader passes at once; a child tapping at random
// types the four right digits and then OK about once in ten thousand tries,
// and after a wrong answer the check rests for a while, so that a long run
// of random presses still never gets through.
//
// While it is on the screen it holds the world as a full-screen ad does: the
// game stands still and only the check takes the pointer. Escape or its Back
// button closes it, refused.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/world.h"

namespace engine {

// Seconds of real time after a wrong answer before the check can be asked again.
inline constexpr double kAdultGateRest = 10;

// Puts the check on the screen; `passed` runs once it has been answered
// right, after the check has gone. Returns false, and shows nothing, while
// a check is already up or resting after a wrong answer.
bool askAdult(World& world, std::function<void()> passed);

// Whether a check is on the screen.
bool adultGateOpen(const World& world);

// The digits the check on the screen expects, for tests that play the grown-up.
std::optional<std::string> adultGateAnswer(const World& world);

// 1 to 9999 in words, as the check writes them: 4207 is "four thousand two
// hundred and seven".
std::string numberInWords(int n);

}  // namespace engine
