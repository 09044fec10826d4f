/*
 * Saves the frame drawn last as a PNG, making its folder first; the periodic variant picks frames
 * by number and counts a skipped one as success.
 */
#include "engine/render/screenshots.h"

#include <cstdio>
#include <filesystem>

namespace engine::detail {

bool writeShot(World& world, const std::string& path) {
  Renderer& r = Renderer::in(world);
  if (!r.hasGpu() || r.framesDrawn() == 0) {
    std::fprintf(stderr, "pricklet: no frame was drawn for %s\n", path.c_str());
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!writePng(r.readFrame(), path)) {
    std::fprintf(stderr, "pricklet: cannot write the screenshot %s\n", path.c_str());
    return false;
  }
  return true;
}

bool writeEveryNth(World& world, const ScreenshotOptions& options) {
  if (options.directory.empty() || options.every <= 0) return true;
  int frame = world.time().frameCount;
  // With every at 60, frame 120 leaves 0 and becomes frame-000120.png, while frame 121 returns
  // true with nothing written.
  if (frame % options.every != 0) return true;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", frame);
  return writeShot(world, (std::filesystem::path(options.directory) / name).string());
}

}  // namespace engine::detail
