// Shapes made in code. Every shape is built around the object's origin; the
// texture coordinates run with v = 0 at the top of an image.
#include <algorithm>
#include <cmath>

#include "engine/render/render.h"

namespace engine {

namespace {

// Turns a Shape into triangles with normals, texture coordinates and bounds, all on the CPU.
// Mesh::make calls helpers that append to one Builder, so a cylinder is a tube and two discs in a
// single vertex list. Most surfaces are functions sampled by Builder::grid; discs and the single
// quad add their vertices directly. One winding holds throughout: for a triangle a, b, c the cross
// product of b - a and c - a points against the normal, and a new surface has to match it or it
// faces the other way.
constexpr float kPi = 3.14159265358979f;

struct Builder {
  Mesh mesh;
  // Vertices are not merged, so corners at the same place can keep different normals; the returned
  // index is what triangle() and quad() take.
  std::uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh.vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // A grid of rows x columns vertices made by f(u, v), u and v in 0..1.
  template <class F>
  void grid(int rows, int cols, F f) {
    // Indices count from the start of the mesh, so a grid added after another surface has to
    // offset its own by the vertices already there.
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int r = 0; r <= rows; ++r)
      for (int c = 0; c <= cols; ++c) {
        // Both counts must be at least 1, or this divides by zero. The ends are included: 24
        // columns make 25 vertices a row, and around a closed surface the first and last share a
        // place but hold u = 0 and u = 1, so the texture does not run backwards across the seam.
        float u = static_cast<float>(c) / static_cast<float>(cols),
              v = static_cast<float>(r) / static_cast<float>(rows);
        auto [p, n] = f(u, v);
        vertex(p, n, {u, 1 - v});
      }
    // Row by row, cols + 1 vertices each: a 1 x 1 grid with base 4 becomes quad(4, 5, 7, 6).
    auto at = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) quad(at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
  }
  // A flat disc at height y facing up (+1) or down (-1).
  void disc(float y, float radius, float facing, int segments) {
    std::uint32_t centre = vertex({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float x = std::cos(a) * radius, z = std::sin(a) * radius;
      // The disc's bounding square covers the image: x = radius gives u = 1, z = radius gives v =
      // 0.
      std::uint32_t v = vertex({x, y, z}, {0, facing, 0}, {0.5f + x / (2 * radius), 0.5f - z / (2 * radius)});
      // Wound as the rest of the shape, front face out, either way it faces.
      if (i > 0) facing > 0 ? triangle(centre, v - 1, v) : triangle(centre, v, v - 1);
    }
  }
};

void box(Builder& b) {
  // Each face: its normal and two axes spanning it.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    // The first face starts, at s = t = 0, from (0.5, -0.5, -0.5). Each face has four vertices of
    // its own, which keeps the edges sharp.
    b.grid(1, 1, [&](float s, float t) { return std::pair{n * 0.5f + u * (s - 0.5f) + v * (t - 0.5f), n}; });
  }
}

// A ring of latitude bands from angle lat0 to lat1 (radians, -pi/2 at the
// bottom), its centre lifted by `offset` along y.
void sphereBand(Builder& b, float radius, float lat0, float lat1, float offset, int rings, int segments) {
  // At a pole the whole row gathers in one point, but its vertices stay separate because their u
  // differs.
  b.grid(rings, segments, [&](float u, float v) {
    float lat = lat0 + (lat1 - lat0) * v;
    float lon = 2 * kPi * u;
    Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    return std::pair{n * radius + Vec3{0, offset, 0}, n};
  });
}

void tube(Builder& b, float radius, float y0, float y1, int segments) {
  b.grid(1, segments, [&](float u, float v) {
    float lon = 2 * kPi * u;
    Vec3 n{std::cos(lon), 0, std::sin(lon)};
    return std::pair{n * radius + Vec3{0, y0 + (y1 - y0) * v, 0}, n};
  });
}

void cone(Builder& b, int segments) {
  // The slanted side: height 1, radius 0.5, so its normal leans up by atan(0.5).
  float ny = 0.5f / std::sqrt(1.25f), nr = 1 / std::sqrt(1.25f);
  b.grid(1, segments, [&](float u, float v) {
    float lon = 2 * kPi * u;
    Vec3 dir{std::cos(lon), 0, std::sin(lon)};
    Vec3 n = dir * nr + Vec3{0, ny, 0};
    // Shrinks from 0.5 at the base to 0 at the tip, where every column keeps its own vertex and so
    // its own slanted normal.
    float r = 0.5f * (1 - v);
    return std::pair{dir * r + Vec3{0, -0.5f + v, 0}, n};
  });
  b.disc(-0.5f, 0.5f, -1, segments);
}

// The grid lines of one axis of a rounded box: `segments` crowd into each
// rounded end, where the surface bends, and one span crosses the flat middle.
std::vector<float> roundedAxis(float r, int segments) {
  std::vector<float> coords;
  for (int i = 0; i <= segments; ++i)
    coords.push_back(-0.5f + r * static_cast<float>(i) / static_cast<float>(segments));
  for (int i = 0; i <= segments; ++i)
    coords.push_back(0.5f - r + r * static_cast<float>(i) / static_cast<float>(segments));
  return coords;
}

// The texture coordinate of a grid line as the box at its full `segments`
// has it, so that a box cut more coarsely shows its texture in the same place.
float roundedUv(float c, float r, int segments) {
  const auto s = static_cast<float>(segments), cells = 2 * s + 1;
  if (c <= -0.5f + r) return (c + 0.5f) / r * s / cells;
  if (c >= 0.5f - r) return (s + 1 + (c - (0.5f - r)) / r * s) / cells;
  return (s + (c + 0.5f - r) / std::max(1 - 2 * r, 1e-6f)) / cells;
}

void roundedBox(Builder& b, float r, int segments, const Shape::Detail& detail) {
  r = std::clamp(r, 0.001f, 0.5f);
  segments = std::max(segments, 1);
  auto cut = [&](int d) { return d < 0 ? segments : std::clamp(d, 1, segments); };
  const std::vector<float> axes[3] = {roundedAxis(r, cut(detail.x)), roundedAxis(r, cut(detail.y)),
                                      roundedAxis(r, cut(detail.z))};
  // Each face: its normal and the two axes spanning it, by index (x 0, y 1, z 2).
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  const int spans[6][2] = {{2, 1}, {2, 1}, {0, 2}, {0, 2}, {0, 1}, {0, 1}};
  const float inner = 0.5f - r;
  for (int f = 0; f < 6; ++f) {
    const std::vector<float>& us = axes[spans[f][0]];
    const std::vector<float>& vs = axes[spans[f][1]];
    const auto base = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (float t : vs)
      for (float s : us) {
        Vec3 p = faces[f][0] * 0.5f + faces[f][1] * s + faces[f][2] * t;
        Vec3 q{std::clamp(p.x, -inner, inner), std::clamp(p.y, -inner, inner), std::clamp(p.z, -inner, inner)};
        Vec3 normal = (p - q).normalized();
        b.vertex(q + normal * r, normal, {roundedUv(s, r, segments), 1 - roundedUv(t, r, segments)});
      }
    const auto cols = static_cast<std::uint32_t>(us.size());
    auto at = [&](std::size_t row, std::size_t col) { return base + static_cast<std::uint32_t>(row) * cols + static_cast<std::uint32_t>(col); };
    for (std::size_t row = 0; row + 1 < vs.size(); ++row)
      for (std::size_t col = 0; col + 1 < us.size(); ++col)
        b.quad(at(row, col), at(row, col + 1), at(row + 1, col + 1), at(row + 1, col));
  }
}

void quad(Builder& b) {
  Vec3 n{0, 0, -1};
  auto a = b.vertex({-0.5f, -0.5f, 0}, n, {0, 1});
  auto c = b.vertex({0.5f, -0.5f, 0}, n, {1, 1});
  auto d = b.vertex({0.5f, 0.5f, 0}, n, {1, 0});
  auto e = b.vertex({-0.5f, 0.5f, 0}, n, {0, 0});
  b.quad(a, c, d, e);
}

}  // namespace

Mesh Mesh::make(const Shape& shape, const Shape::Detail& detail) {
  Builder b;
  int seg = std::max(shape.segments, 3);
  int rings = std::max(seg / 2, 2);
  switch (shape.kind) {
    case Shape::Kind::Box:
      box(b);
      break;
    case Shape::Kind::Sphere:
      sphereBand(b, 0.5f, -kPi / 2, kPi / 2, 0, rings, seg);
      break;
    case Shape::Kind::Cylinder:
      tube(b, 0.5f, -1, 1, seg);
      b.disc(1, 0.5f, 1, seg);
      b.disc(-1, 0.5f, -1, seg);
      break;
    case Shape::Kind::Capsule:
      sphereBand(b, 0.5f, -kPi / 2, 0, -0.5f, std::max(rings / 2, 2), seg);
      tube(b, 0.5f, -0.5f, 0.5f, seg);
      sphereBand(b, 0.5f, 0, kPi / 2, 0.5f, std::max(rings / 2, 2), seg);
      break;
    case Shape::Kind::Cone:
      cone(b, seg);
      break;
    case Shape::Kind::RoundedBox:
      roundedBox(b, shape.rounding, shape.segments, detail);
      break;
    case Shape::Kind::Quad:
      quad(b);
      break;
  }
  Mesh& m = b.mesh;
  if (!m.vertices.empty()) {
    m.boundsMin = m.boundsMax = m.vertices.front().position;
    for (auto& v : m.vertices) {
      m.boundsMin = {std::min(m.boundsMin.x, v.position.x), std::min(m.boundsMin.y, v.position.y),
                     std::min(m.boundsMin.z, v.position.z)};
      m.boundsMax = {std::max(m.boundsMax.x, v.position.x), std::max(m.boundsMax.y, v.position.y),
                     std::max(m.boundsMax.z, v.position.z)};
    }
  }
  return std::move(b.mesh);
}

Shape::Detail Shape::detailOnScreen(Vec3 pixels) const {
  if (kind != Kind::RoundedBox) return {};
  const float r = std::clamp(rounding, 0.001f, 0.5f);
  // An edge's bend spans the rounding of both its axes, and each of its
  // faces cuts it along the other's: one count for all three axes, from the
  // largest. The fewest segments that keep the bend within a tenth of a
  // pixel of the true curve (about 45 degrees a face, cut into even steps):
  // half a pixel would do for the outline, but under a thin box's squeezed
  // normals the light on the bend needs the finer cut.
  const float radius = r * std::max({std::fabs(pixels.x), std::fabs(pixels.y), std::fabs(pixels.z)});
  const int most = std::max(segments, 1);
  int n = 1;
  while (n < most && radius * (1 - std::cos(kPi / (8 * static_cast<float>(n)))) > 0.1f) ++n;
  return {n, n, n};
}

}  // namespace engine
