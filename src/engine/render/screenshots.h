// Writing screenshots, shared by the window and the offscreen backend.
#pragma once

#include <string>

#include "engine/render/desktop.h"

namespace engine::detail {

// The frame drawn last to a PNG file; false (and a message) when it fails.
bool writeShot(World& world, const std::string& path);
// DIR/frame-000060.png when this frame is one of every N; false when writing failed.
bool writeEveryNth(World& world, const ScreenshotOptions& options);

}  // namespace engine::detail
