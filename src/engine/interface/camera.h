// Cameras: how the scene is projected onto the screen, and the conversions
// between world points and screen pixels that gameplay uses to aim at things.
//
// Conventions:
// - A camera looks along its object's forward() (the +z axis of its world
//   rotation), with up() as the screen's up and right() as the screen's right.
//   Only the object's position and rotation count; its scale is ignored.
// - Screen points are pixels with the origin at the bottom left of the screen
//   (world.screen()); the viewport is a fraction of that screen.
// - The depth of a screen point (its z) is the distance along the view
//   direction, in world units, not the distance to the camera.
// - viewMatrix() and projectionMatrix() follow OpenGL's conventions: column
//   major (element [col * 4 + row]), view space looking down -z, clip space z
//   in -1..1. Because the world's forward is +z and the view's is -z, the view
//   matrix mirrors z: triangles wound counter-clockwise as seen in the world
//   arrive clockwise in clip space, so the renderer culls with that in mind.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  enum class Projection { Perspective, Orthographic };
  // DepthOnly keeps what cameras of lower depth drew and draws over it.
  enum class ClearFlags { ColorAndDepth, DepthOnly };

  Projection projection() const { return projection_; }
  void setProjection(Projection p) { projection_ = p; }
  // Vertical, in degrees.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  // Half the view's height in world units.
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float size) { orthographicSize_ = size; }
  float nearClip() const { return nearClip_; }
  void setNearClip(float d) { nearClip_ = d; }
  float farClip() const { return farClip_; }
  void setFarClip(float d) { farClip_ = d; }
  // Cameras draw in increasing depth; the last one drawn is on top.
  int depth() const { return depth_; }
  void setDepth(int d) { depth_ = d; }
  // A bit per layer (1u << layer) of the objects this camera draws.
  uint32_t cullingMask() const { return cullingMask_; }
  void setCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // Fractions of the screen: x, y of the lower-left corner, width, height.
  Rect viewport() const { return viewport_; }
  void setViewport(Rect r) { viewport_ = r; }
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color c) { backgroundColor_ = c; }
  ClearFlags clearFlags() const { return clearFlags_; }
  void setClearFlags(ClearFlags f) { clearFlags_ = f; }
  // The colour of the light in the room this camera shows: every lit mesh it
  // draws is multiplied by it (white: as the scene's light makes it). A dark
  // room darkens its furniture and the pet alike; unlit things, such as a
  // picture on a screen, keep their own colour.
  Color lightTint() const { return lightTint_; }
  void setLightTint(Color c) { lightTint_ = c; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isActiveAndEnabled() const;

  // The viewport in screen pixels, and its width over its height.
  Rect pixelRect() const;
  float aspect() const;

  // x, y in screen pixels; z the distance along the view direction (negative
  // behind the camera).
  Vec3 worldToScreenPoint(Vec3 world) const;
  // screen.z is the distance along the view direction of the point wanted.
  Vec3 screenToWorldPoint(Vec3 screen) const;
  // From the near clip plane through the screen point, unit direction.
  Ray screenPointToRay(Vec2 screen) const;

  std::array<float, 16> viewMatrix() const;
  std::array<float, 16> projectionMatrix() const;

  // The first enabled camera, in creation order, on an object active in the
  // hierarchy and tagged "MainCamera"; null when there is none.
  static Camera* main(World& world);
  // Every enabled camera on an active object, by increasing depth (creation
  // order among equal depths): the order in which they draw.
  static std::vector<Camera*> allByDepth(World& world);

 protected:
  void attached() override;

 private:
  Projection projection_ = Projection::Perspective;
  float fieldOfView_ = 60;
  float orthographicSize_ = 5;
  float nearClip_ = 0.3f;
  float farClip_ = 1000;
  int depth_ = 0;
  uint32_t cullingMask_ = 0xffffffffu;
  Rect viewport_{0, 0, 1, 1};
  Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
  ClearFlags clearFlags_ = ClearFlags::ColorAndDepth;
  Color lightTint_{1, 1, 1, 1};
  bool enabled_ = true;
};

}  // namespace engine
