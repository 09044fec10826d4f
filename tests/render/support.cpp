/*
 * Draws a world offscreen frame by frame and measures the resulting bitmap, converting between its
 * rows, counted from the top, and screen points, counted from the bottom.
 */
#include "support.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace render_test {

// In a bitmap 480 high, the point {0.5, 0.5} reads column 0 of row 479.
Color at(const Bitmap& b, Vec2 p) {
  return b.pixel(static_cast<int>(std::floor(p.x)), b.height - 1 - static_cast<int>(std::floor(p.y)));
}

float difference(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

bool sameHue(Color seen, Color material, float tolerance) {
  // Dividing by the largest channel removes brightness: {0.4, 0.2, 0} and {0.8, 0.4, 0} both
  // become {1, 0.5, 0}.
  float s = std::max({seen.r, seen.g, seen.b}), m = std::max({material.r, material.g, material.b});
  // Near black the proportions mean little, and a zero maximum would divide by zero.
  if (s < 0.05f || m <= 0) return false;
  Color a{seen.r / s, seen.g / s, seen.b / s}, b{material.r / m, material.g / m, material.b / m};
  return difference(a, b) <= tolerance;
}

Box boundsOf(const Bitmap& b, Color c, float tolerance) {
  // Starts inside out, so that a picture without a match leaves x1 below x0, which empty() tests.
  Box box{b.width, b.height, -1, -1};
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (difference(b.pixel(x, y), c) <= tolerance) {
        int sy = b.height - 1 - y;
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, sy);
        box.y1 = std::max(box.y1, sy);
      }
  return box;
}

void PictureTest::SetUp() {
  world.log().setQuiet(true);
  world.trace().keepLines();
  world.screen() = {270, 480, 0, 0, 270, 480};
  std::string error;
  shots = HeadlessScreenshots::start(world, {}, &error);
  ASSERT_TRUE(shots) << error;
}

Bitmap PictureTest::draw(int frames) {
  for (int i = 0; i < frames; ++i) {
    world.frame(kFrame);
    shots->afterFrame();
  }
  return shots->frame();
}

}  // namespace render_test
