// What the render tests share: a world, an offscreen picture of it and
// tolerant ways to look at pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render/desktop.h"
#include "engine/render/render.h"

namespace render_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// The pixel at a screen point (origin bottom left, as the runtime counts).
engine::Color at(const engine::Bitmap& b, engine::Vec2 screen);
// Largest channel difference, alpha left out.
float difference(engine::Color a, engine::Color b);
// Whether a lit surface shows this colour: the same proportions between the
// channels, whatever the light made of its brightness.
bool sameHue(engine::Color seen, engine::Color material, float tolerance = 0.12f);

struct Box {
  int x0, y0, x1, y1;  // screen pixels, origin bottom left, inclusive
  bool empty() const { return x1 < x0; }
};
// The bounding box of the pixels within `tolerance` of a colour.
Box boundsOf(const engine::Bitmap& b, engine::Color c, float tolerance);

// A world drawn offscreen, at a small size so that software drawing is quick.
struct PictureTest : testing::Test {
  engine::World world;
  std::unique_ptr<engine::HeadlessScreenshots> shots;

  void SetUp() override;
  void TearDown() override { shots.reset(); }
  // Runs frames and returns the last picture.
  engine::Bitmap draw(int frames = 1);
};

}  // namespace render_test
