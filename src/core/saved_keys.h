// Every key the game keeps in the settings store, with its type and what an
// absent key reads as. Rooms read and write their own keys through these
// constants, at the moments their behaviours describe; nothing ever deletes a
// key. A key carries its type: reading or writing an integer key as a text,
// or a text key as an integer, does not compile.
//
//   const int failures = keys::read(world().settings(), keys::Doctor);
//   keys::write(world().settings(), keys::Doctor, keys::plusOne(failures));
//   if (keys::isTrue(keys::read(world().settings(), keys::TryAgain))) ...
#pragma once

#include <array>
#include <concepts>
#include <limits>
#include <string>
#include <string_view>

#include "engine/settings.h"

namespace core::keys {

// An integer key: absent reads 0.
struct IntKey {
  std::string_view name;
};
// A text key: absent reads the empty text.
struct TextKey {
  std::string_view name;
};

// The bathroom's content pack for this visit: 1 or 2 (absent: the bathroom stores 1).
inline constexpr IntKey Pack_BathRoom{"Pack_BathRoom"};
// "Done" once each bathroom tool has been picked up (absent: empty, never).
inline constexpr TextKey Tutorial_Sponge{"Tutorial Sponge"};
inline constexpr TextKey Tutorial_Shower{"Tutorial Shower"};
inline constexpr TextKey Tutorial_Towel{"Tutorial Towel"};
inline constexpr TextKey Tutorial_ToothBrush{"Tutorial ToothBrush"};
inline constexpr TextKey Tutorial_Shampo{"Tutorial Shampo"};
inline constexpr TextKey Tutorial_Hair_Drayer{"Tutorial Hair Drayer"};
inline constexpr TextKey Tutorial_Hair_Brush{"Tutorial Hair Brush"};
// The bedroom's next dream clip, 0 to the clip count - 1 (absent: 0).
inline constexpr IntKey Dream_Bubble{"Dream Bubble"};
// The kitchen's food pack, 0, 1 or 2 (absent: 0).
inline constexpr IntKey Kitchen_Pack{"Kitchen Pack"};
// Stack-jump game overs since the last visit to the doctor; at 2 play is locked (absent: 0).
inline constexpr IntKey Doctor{"Doctor"};
// The best stack-jump score (absent: 0).
inline constexpr IntKey BestScore{"BestScore"};
// "True": the reloaded mini-game starts a game at once (absent: empty, not true).
inline constexpr TextKey TryAgain{"TryAgain"};
// "Done" once the first-game guide has been dismissed (absent: empty, still due).
inline constexpr TextKey Guide{"Guide"};

// Beside the game's keys, never one of them (kept out of the table below,
// like the mute): the settings of this installation that the parents' panel
// changes, and what the main room remembers of the player.
// "Off": no full-screen ads, the ad manager acts as inside its gap; the banner stays (absent: on).
inline constexpr TextKey FullScreenAds{"pricklet.fullscreen_ads"};
// "Off": no link leaves the game (absent: on, each behind the grown-ups' check).
// The runtime reads it by the same name (engine::kLinksKey).
inline constexpr TextKey Links{"pricklet.links"};
// 1: all sound muted (the M key and the sound button; absent: 0, sound on).
inline constexpr IntKey Muted{"pricklet.muted"};
// "True" once the pet has said something back for the first time (absent: not yet).
inline constexpr TextKey Spoken{"pricklet.spoken"};

// The values the texts are compared with, exactly (a lower-case "done" is not done).
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view True = "True";
inline constexpr std::string_view False = "False";
inline constexpr std::string_view Off = "Off";

inline bool has(const engine::SettingsStore& store, IntKey key) { return store.hasKey(key.name); }
inline int read(const engine::SettingsStore& store, IntKey key) { return store.getInt(key.name); }
inline std::string read(const engine::SettingsStore& store, TextKey key) { return store.getText(key.name); }
// Exactly an int: a bool or a char is not a count.
inline void write(engine::SettingsStore& store, IntKey key, std::same_as<int> auto value) {
  store.setInt(key.name, value);
}
inline void write(engine::SettingsStore& store, TextKey key, std::string_view value) { store.setText(key.name, value); }

// A stored count plus one. The store keeps whatever it was given, so a value
// may already sit at the top of the range: it stays there rather than wrap
// round to the most negative integer ("Doctor" at the top stays locked, a
// "Kitchen Pack" or "Dream Bubble" there still gives a valid remainder).
constexpr int plusOne(int stored) { return stored == std::numeric_limits<int>::max() ? stored : stored + 1; }

// Whether a text key holds exactly "Done" / "True".
inline bool isDone(std::string_view stored) { return stored == Done; }
inline bool isTrue(std::string_view stored) { return stored == True; }
inline bool isOff(std::string_view stored) { return stored == Off; }

// The whole table, in the order of the rooms.
inline constexpr std::array<IntKey, 5> kIntKeys = {Pack_BathRoom, Dream_Bubble, Kitchen_Pack, Doctor, BestScore};
inline constexpr std::array<TextKey, 9> kTextKeys = {Tutorial_Sponge,     Tutorial_Shower, Tutorial_Towel,
                                                     Tutorial_ToothBrush, Tutorial_Shampo, Tutorial_Hair_Drayer,
                                                     Tutorial_Hair_Brush, TryAgain,        Guide};

}  // namespace core::keys
