// Every key the game keeps in the settings store, with its type and what an
// absent key reads as. Rooms read and write their own keys by these names at
// the moments their behaviours describe; nothing ever deletes a key.
#pragma once

#include <array>
#include <string_view>

namespace core::keys {

// The bathroom's content pack for this visit: 1 or 2 (absent: the bathroom stores 1).
inline constexpr std::string_view Pack_BathRoom = "Pack_BathRoom";
// "Done" once each bathroom tool has been picked up (absent: empty, never).
inline constexpr std::string_view Tutorial_Sponge = "Tutorial Sponge";
inline constexpr std::string_view Tutorial_Shower = "Tutorial Shower";
inline constexpr std::string_view Tutorial_Towel = "Tutorial Towel";
inline constexpr std::string_view Tutorial_ToothBrush = "Tutorial ToothBrush";
inline constexpr std::string_view Tutorial_Shampo = "Tutorial Shampo";
inline constexpr std::string_view Tutorial_Hair_Drayer = "Tutorial Hair Drayer";
inline constexpr std::string_view Tutorial_Hair_Brush = "Tutorial Hair Brush";
// The bedroom's next dream clip, 0 to the clip count - 1 (absent: 0).
inline constexpr std::string_view Dream_Bubble = "Dream Bubble";
// The kitchen's food pack, 0, 1 or 2 (absent: 0).
inline constexpr std::string_view Kitchen_Pack = "Kitchen Pack";
// Stack-jump game overs since the last visit to the doctor; at 2 play is locked (absent: 0).
inline constexpr std::string_view Doctor = "Doctor";
// The best stack-jump score (absent: 0).
inline constexpr std::string_view BestScore = "BestScore";
// "True": the reloaded mini-game starts a game at once (absent: empty, not true).
inline constexpr std::string_view TryAgain = "TryAgain";
// "Done" once the first-game guide has been dismissed (absent: empty, still due).
inline constexpr std::string_view Guide = "Guide";

// The values the texts are compared with, exactly (a lower-case "done" is not done).
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view True = "True";
inline constexpr std::string_view False = "False";

enum class Type { Integer, Text };

struct Key {
  std::string_view name;
  Type type;
};

// The whole table, in the order of the rooms.
inline constexpr std::array<Key, 14> kAll = {{
    {Pack_BathRoom, Type::Integer},
    {Tutorial_Sponge, Type::Text},
    {Tutorial_Shower, Type::Text},
    {Tutorial_Towel, Type::Text},
    {Tutorial_ToothBrush, Type::Text},
    {Tutorial_Shampo, Type::Text},
    {Tutorial_Hair_Drayer, Type::Text},
    {Tutorial_Hair_Brush, Type::Text},
    {Dream_Bubble, Type::Integer},
    {Kitchen_Pack, Type::Integer},
    {Doctor, Type::Integer},
    {BestScore, Type::Integer},
    {TryAgain, Type::Text},
    {Guide, Type::Text},
}};

// Whether a text key holds exactly "Done" / "True".
inline bool isDone(std::string_view stored) { return stored == Done; }
inline bool isTrue(std::string_view stored) { return stored == True; }

}  // namespace core::keys
