// Shared by the window and the offscreen backend: writing screenshots, and
// the framebuffer the picture is drawn into.
#pragma once

#include <string>

#include "engine/render/desktop.h"

namespace engine::detail {

// The frame drawn last to a PNG file; false (and a message) when it fails.
bool writeShot(World& world, const std::string& path);
// DIR/frame-000060.png when this frame is one of every N; false when writing failed.
bool writeEveryNth(World& world, const ScreenshotOptions& options);

// Gives a framebuffer an RGBA colour and a depth-stencil renderbuffer of
// width x height, making the three names on first use (where they are 0);
// leaves the framebuffer bound. In the current GL context.
void sizeFramebuffer(unsigned& fbo, unsigned& color, unsigned& depth, int width, int height);

}  // namespace engine::detail
