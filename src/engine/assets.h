// Where the game's files are: the assets folder with sounds/, textures/ and
// video/, made by tools/make-assets.sh.
//
// Looked for in this order, the first folder that exists: $PRICKLET_ASSETS,
// the data directory beside the running program (<bin>/../share/pricklet, so
// an install under any prefix finds its own), the installed data directory
// (<prefix>/share/pricklet), the source tree's assets/ (both fixed when the
// build was configured). So a program runs the same from any build
// directory, from any working directory, and installed.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class World;

// Empty when none of the three exists.
std::filesystem::path assetsDirectory();

// The file of an asset, by its path under the assets folder
// ("sounds/dance.wav"). A missing one is logged once per file, saying what
// `user` (the field that holds it) goes without, and gives nullopt: its object
// stays silent or blank.
std::optional<std::filesystem::path> findAsset(World& world, std::string_view relative, std::string_view user);

}  // namespace engine
