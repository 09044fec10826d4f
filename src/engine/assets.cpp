#include "engine/assets.h"

#include <cstdlib>
#include <string>

#include "engine/world.h"

namespace engine {

namespace {

// <bin>/../share/pricklet of the running program: an installed tree moved
// elsewhere, or installed under another prefix than the one configured
// (`cmake --install --prefix P`), still finds its data beside it.
std::filesystem::path besideProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return (self.parent_path() / PRICKLET_ASSETS_FROM_BINARY).lexically_normal();
}

}  // namespace

std::filesystem::path assetsDirectory() {
  std::error_code ec;
  auto usable = [&](const std::filesystem::path& p) { return !p.empty() && std::filesystem::is_directory(p, ec); };
  if (const char* given = std::getenv("PRICKLET_ASSETS"); given && *given && usable(given)) return given;
  if (const auto beside = besideProgram(); usable(beside)) return beside;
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
