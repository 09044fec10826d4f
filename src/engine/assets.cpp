#include "engine/assets.h"

#include <cstdlib>
#include <string>

#include "engine/world.h"

namespace engine {

std::filesystem::path assetsDirectory() {
  std::error_code ec;
  auto usable = [&](const std::filesystem::path& p) { return !p.empty() && std::filesystem::is_directory(p, ec); };
  if (const char* given = std::getenv("PRICKLET_ASSETS"); given && *given && usable(given)) return given;
  if (usable(PRICKLET_INSTALLED_ASSETS)) return PRICKLET_INSTALLED_ASSETS;
  if (usable(PRICKLET_SOURCE_ASSETS)) return PRICKLET_SOURCE_ASSETS;
  return {};
}

std::optional<std::filesystem::path> findAsset(World& world, std::string_view relative, std::string_view user) {
  const std::filesystem::path root = assetsDirectory();
  std::error_code ec;
  if (!root.empty()) {
    std::filesystem::path file = root / relative;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  const std::string name(relative);
  world.log().once("asset:" + name, "missing asset " + name + (root.empty() ? " (no assets folder)" : "") + ": " +
                                        std::string(user) + " goes without it");
  return std::nullopt;
}

}  // namespace engine
