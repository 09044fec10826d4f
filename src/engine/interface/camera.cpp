/*
 * Converts between world points and screen pixels from the camera object's current pose, and finds
 * the cameras of a world. Both point conversions pass through offsets along the camera's axes and
 * viewport coordinates from -1 to 1, one undoing the other; rays build on the second. The two
 * matrices express the same projection for rendering. Nothing is cached, so a changed pose, lens
 * or screen size counts from the next call.
 */
#include "engine/interface/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/interface/interface.h"
#include "engine/world.h"

namespace engine {

namespace {

// The camera's axes in the world: right, up and the view direction.
struct Basis {
  Vec3 position, right, up, forward;
};

Basis basisOf(const SceneObject& o) {
  Quat q = o.rotation();
  return {o.position(), q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
}

// Keeps a division by the depth finite for points on the camera's plane.
float safeDepth(float z) {
  constexpr float kTiny = 1e-6f;
  if (std::fabs(z) >= kTiny) return z;
  return z < 0 ? -kTiny : kTiny;
}

}  // namespace

// Creating the Interface registers its screen point resolver, so a world with a camera has one
// even without any UI elements.
void Camera::attached() { Interface::in(world()); }

bool Camera::isActiveAndEnabled() const { return enabled_ && !object().destroyed() && object().activeInHierarchy(); }

Rect Camera::pixelRect() const {
  const Screen& s = world().screen();
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  return {viewport_.x * w, viewport_.y * h, viewport_.width * w, viewport_.height * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  // An empty viewport counts as square, which keeps the divisions by the aspect finite.
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

// With an orthographic size of 5 and a full 600-pixel-high viewport, a point 2.5 above the axis
// has ny 0.5 and lands at y 450. In perspective, a point behind the camera comes out mirrored but
// can still fall inside the viewport, so callers must check that z is positive.
Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  const Basis b = basisOf(object());
  const Vec3 d = world - b.position;
  const Vec3 v{Vec3::dot(d, b.right), Vec3::dot(d, b.up), Vec3::dot(d, b.forward)};
  float nx, ny;  // -1..1 across the viewport
  if (projection_ == Projection::Perspective) {
    const float t = std::tan(fieldOfView_ * 0.5f * kDegToRad);
    const float z = safeDepth(v.z);
    nx = v.x / (z * t * aspect());
    ny = v.y / (z * t);
  } else {
    nx = v.x / (orthographicSize_ * aspect());
    ny = v.y / orthographicSize_;
  }
  const Rect r = pixelRect();
  return {r.x + (nx + 1) * 0.5f * r.width, r.y + (ny + 1) * 0.5f * r.height, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
  const Rect r = pixelRect();
  // An empty viewport maps every point to its centre line instead of dividing by zero.
  const float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
  const float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
  Vec3 v;
  if (projection_ == Projection::Perspective) {
    const float t = std::tan(fieldOfView_ * 0.5f * kDegToRad);
    // The visible half height grows with depth: at 60 degrees and depth 10 it is about 5.77.
    v = {nx * t * aspect() * screen.z, ny * t * screen.z, screen.z};
  } else {
    v = {nx * orthographicSize_ * aspect(), ny * orthographicSize_, screen.z};
  }
  const Basis b = basisOf(object());
  return b.position + b.right * v.x + b.up * v.y + b.forward * v.z;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  const Vec3 origin = screenToWorldPoint({screen.x, screen.y, nearClip_});
  // Orthographic rays are parallel; perspective rays fan out from the camera's position.
  if (projection_ == Projection::Orthographic) return {origin, object().forward().normalized()};
  Vec3 dir = (origin - object().position()).normalized();
  if (dir == Vec3{}) dir = object().forward().normalized();  // a near clip of zero
  return {origin, dir};
}

std::array<float, 16> Camera::viewMatrix() const {
  const Basis b = basisOf(object());
  // Rows: right, up and the reverse of the view direction (view space -z).
  const Vec3 rows[3] = {b.right, b.up, -b.forward};
  std::array<float, 16> m{};
  for (int row = 0; row < 3; ++row) {
    m[0 * 4 + row] = rows[row].x;
    m[1 * 4 + row] = rows[row].y;
    m[2 * 4 + row] = rows[row].z;
    // Moves the camera to the origin. For a camera at z -10 looking along +z, the third row gives
    // -10, so the world's origin lies 10 in front of it.
    m[3 * 4 + row] = -Vec3::dot(rows[row], b.position);
  }
  m[15] = 1;
  return m;
}

std::array<float, 16> Camera::projectionMatrix() const {
  std::array<float, 16> m{};
  const float n = nearClip_, f = farClip_, a = aspect();
  if (projection_ == Projection::Perspective) {
    const float c = 1.0f / std::tan(fieldOfView_ * 0.5f * kDegToRad);
    m[0] = c / a;
    m[5] = c;
    m[10] = (f + n) / (n - f);
    // Puts the distance in w, for the perspective divide. With the terms around it, the near plane
    // comes out at -1 and the far plane at 1, so near must be above zero and differ from far.
    m[11] = -1;
    m[14] = 2 * f * n / (n - f);
  } else {
    m[0] = 1.0f / (orthographicSize_ * a);
    m[5] = 1.0f / orthographicSize_;
    // With near 1 and far 3 this is -1 and the offset below -2: view z -1 maps to -1, and -3 to 1.
    m[10] = -2.0f / (f - n);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
  }
  return m;
}

Camera* Camera::main(World& world) {
  for (const auto& o : world.objects()) {
    if (o->destroyed() || !o->compareTag("MainCamera") || !o->activeInHierarchy()) continue;
    for (Camera* c : o->getComponents<Camera>())
      if (c->enabled()) return c;
  }
  return nullptr;
}

// The list is a snapshot: later changes of depth or enabled state do not reorder or filter it.
std::vector<Camera*> Camera::allByDepth(World& world) {
  std::vector<Camera*> out;
  for (const auto& o : world.objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    for (Camera* c : o->getComponents<Camera>())
      if (c->enabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

}  // namespace engine
