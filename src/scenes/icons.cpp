/*
 * Rasterises icons from signed distances. The shape helpers measure from a point to a segment,
 * box, arc or polygon, drawn() joins them with min, and drawnIcon() turns the distance at each
 * pixel's centre into alpha. The world's textures keep the result by name, so a later call finds
 * it and draws nothing.
 */
#include "scenes/icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/render.h"

namespace scenes {

namespace {

constexpr int kSide = 128;
constexpr float kPi = 3.14159265f;

struct P {
  float x, y;  // pixels, y down
};

// Signed distances in pixels: negative inside.
float segment(P p, P a, P b, float halfWidth) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // The point's projection on the line, held between the ends, which gives round caps. The ends
  // must differ, or this divides by zero.
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) - halfWidth;
}

float box(P p, P from, P to, float radius = 0) {
  const float cx = (from.x + to.x) / 2, cy = (from.y + to.y) / 2;
  // Shrunk by the radius here and grown back by it below, so rounding keeps the outer size. The
  // microphone's body, 36 wide with radius 18, has hx 0 and becomes a capsule.
  const float hx = (to.x - from.x) / 2 - radius, hy = (to.y - from.y) / 2 - radius;
  const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A ring's arc around `c` between two angles (radians, 0 to the right, y down).
float arc(P p, P c, float r, float halfWidth, float from, float to) {
  const float a = std::atan2(p.y - c.y, p.x - c.x);
  // atan2 gives -pi to pi, so both angles must lie in that range with from <= to. Beyond them the
  // nearer end counts, as a round cap.
  if (a >= from && a <= to) return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) - halfWidth;
  auto end = [&](float at) { return std::hypot(p.x - c.x - r * std::cos(at), p.y - c.y - r * std::sin(at)); };
  return std::min(end(from), end(to)) - halfWidth;
}

// A convex polygon, corners clockwise on the screen.
float polygon(P p, std::initializer_list<P> corners) {
  const std::vector<P> v(corners);
  float inside = -1e9f;
  float edge = 1e9f;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const P a = v[i], b = v[(i + 1) % v.size()];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // Outward normal of a clockwise edge (y down).
    const float nx = (b.y - a.y) / len, ny = -(b.x - a.x) / len;
    inside = std::max(inside, (p.x - a.x) * nx + (p.y - a.y) * ny);
    edge = std::min(edge, segment(p, a, b, 0));
  }
  // The largest distance past an edge's line is positive exactly when the point is outside; the
  // distance to the outline then takes its sign from that.
  return inside > 0 ? edge : -edge;
}

float speaker(P p) {
  return std::min(box(p, {18, 48}, {42, 80}, 3), polygon(p, {{40, 48}, {70, 22}, {70, 106}, {40, 80}}));
}

float drawn(Icon icon, P p) {
  switch (icon) {
    case Icon::SoundOn:
      return std::min(
          {speaker(p), arc(p, {70, 64}, 20, 5, -kPi / 4, kPi / 4), arc(p, {70, 64}, 38, 5, -kPi / 4, kPi / 4)});
    case Icon::SoundOff:
      return std::min({speaker(p), segment(p, {84, 46}, {116, 82}, 6), segment(p, {116, 46}, {84, 82}, 6)});
    case Icon::Back:
      return std::min(
          {segment(p, {28, 64}, {104, 64}, 8), segment(p, {28, 64}, {62, 30}, 8), segment(p, {28, 64}, {62, 98}, 8)});
    case Icon::Microphone:
    case Icon::MicrophoneCrossed: {
      float d = std::min({box(p, {46, 12}, {82, 78}, 18), arc(p, {64, 58}, 32, 5, 0, kPi),
                          segment(p, {64, 90}, {64, 108}, 5), segment(p, {44, 112}, {84, 112}, 5)});
      if (icon == Icon::MicrophoneCrossed) {
        // A gap either side of the bar, so it reads as a bar across.
        d = std::max(d, -(segment(p, {20, 20}, {108, 108}, 13)));
        // Added after the cut, which would otherwise remove it too. Half-widths 13 and 6 leave 7
        // clear pixels on each side.
        d = std::min(d, segment(p, {20, 20}, {108, 108}, 6));
      }
      return d;
    }
  }
  return 1e9f;
}

// Names are the texture keys, so two icons sharing one would show the same picture.
const char* nameOf(Icon icon) {
  switch (icon) {
    case Icon::SoundOn:
      return "icon_sound_on";
    case Icon::SoundOff:
      return "icon_sound_off";
    case Icon::Back:
      return "icon_back";
    case Icon::Microphone:
      return "icon_microphone";
    case Icon::MicrophoneCrossed:
      return "icon_microphone_crossed";
  }
  return "icon_unknown";
}

}  // namespace

std::string drawnIcon(engine::World& world, Icon icon) {
  const std::string name = nameOf(icon);
  auto& textures = engine::Textures::in(world);
  if (textures.find(name)) return name;
  engine::Bitmap image(kSide, kSide, {1, 1, 1, 0});
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float d = drawn(icon, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      // A one-pixel soft edge: d -0.5 gives alpha 1, 0 gives 0.5, and 0.5 gives 0.
      image.setPixel(x, y, {1, 1, 1, std::clamp(0.5f - d, 0.0f, 1.0f)});
    }
  textures.add(name, std::move(image));
  return name;
}

}  // namespace scenes
