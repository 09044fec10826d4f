#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/interface/interface.h"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraCase {
  const char* name;
  Camera::Projection projection;
  Vec3 position;
  Vec3 euler;
  Rect viewport;
  friend void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }
};

class CameraKinds : public ::testing::TestWithParam<CameraCase> {};

}  // namespace

// Screen to world at a depth and back lands on the same pixel, and the matrices
// the renderer uses put a world point on the pixel worldToScreenPoint names.
TEST_P(CameraKinds, ScreenToWorldAndBackAgreeWithTheMatrices) {
  const CameraCase& c = GetParam();
  World w;
  w.screen().width = 1080;
  w.screen().height = 1920;
  auto& o = w.createObject("Cam");
  o.setPosition(c.position);
  o.setEulerAngles(c.euler);
  auto& cam = o.addComponent<Camera>();
  cam.setProjection(c.projection);
  cam.setViewport(c.viewport);

  const Rect px = cam.pixelRect();
  for (Vec3 s : {Vec3{px.x + 10, px.y + 20, 10}, Vec3{px.center().x, px.center().y, 3},
                 Vec3{px.x + px.width, px.y + px.height, 50}, Vec3{px.x + 700, px.y + 300, 0.5f}}) {
    const Vec3 world = cam.screenToWorldPoint(s);
    expectNear(cam.worldToScreenPoint(world), s, 2e-2f);
    // The depth is measured along the view direction.
    EXPECT_NEAR(Vec3::dot(world - o.position(), o.forward()), s.z, 1e-3f);

    const auto v = cam.viewMatrix();
    const auto p = cam.projectionMatrix();
    auto mul = [](const std::array<float, 16>& m, const float in[4], float out[4]) {
      for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
    };
    const float wp[4] = {world.x, world.y, world.z, 1};
    float eye[4], clip[4];
    mul(v, wp, eye);
    mul(p, eye, clip);
    EXPECT_NEAR(-eye[2], s.z, 1e-3f);  // view space looks down -z
    const float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    EXPECT_NEAR(px.x + (nx + 1) * 0.5f * px.width, s.x, 2e-2f);
    EXPECT_NEAR(px.y + (ny + 1) * 0.5f * px.height, s.y, 2e-2f);
  }

  // The clip planes map to the ends of OpenGL's depth range.
  for (auto [depth, ndcZ] : {std::pair{cam.nearClip(), -1.0f}, std::pair{cam.farClip(), 1.0f}}) {
    const Vec3 world = cam.screenToWorldPoint({px.center().x, px.center().y, depth});
    const auto v = cam.viewMatrix();
    const auto p = cam.projectionMatrix();
    float eyeZ = v[2] * world.x + v[6] * world.y + v[10] * world.z + v[14];
    float clipZ = p[10] * eyeZ + p[14], clipW = p[11] * eyeZ + p[15];
    EXPECT_NEAR(clipZ / clipW, ndcZ, 1e-3f);
  }

  // A ray through a pixel starts on the near plane and passes every depth of
  // that pixel.
  const Vec2 s{px.x + 123, px.y + 456};
  const Ray ray = cam.screenPointToRay(s);
  EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
  expectNear(ray.origin, cam.screenToWorldPoint({s.x, s.y, cam.nearClip()}));
  const Vec3 far = cam.screenToWorldPoint({s.x, s.y, 40});
  const float along = Vec3::dot(far - ray.origin, ray.direction);
  expectNear(ray.at(along), far, 2e-3f);
  if (c.projection == Camera::Projection::Orthographic) expectNear(ray.direction, o.forward(), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraKinds,
    ::testing::Values(
        CameraCase{"perspective", Camera::Projection::Perspective, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
        CameraCase{"perspectiveTurned", Camera::Projection::Perspective, {3, 4, -10}, {20, 135, 10}, {0, 0, 1, 1}},
        CameraCase{"orthographic", Camera::Projection::Orthographic, {1, 2, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        CameraCase{"orthographicTurned", Camera::Projection::Orthographic, {0, 5, 0}, {90, 30, 0}, {0, 0, 1, 1}},
        CameraCase{"perspectiveInViewport",
                   Camera::Projection::Perspective,
                   {0, 1, -5},
                   {0, -40, 0},
                   {0.5f, 0.25f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pixel positions worked out by hand, so that an error made the same way in
// both directions still shows.
TEST(Camera, PointsLandOnTheExpectedPixels) {
  World w;
  w.screen().width = 1000;
  w.screen().height = 2000;
  auto& o = w.createObject("Cam");
  auto& cam = o.addComponent<Camera>();
  cam.setFieldOfView(90);  // half height at depth d is d

  // Straight ahead is the centre; up by the depth is the top edge; right by
  // depth * aspect is the right edge.
  expectNear(cam.worldToScreenPoint({0, 0, 7}), {500, 1000, 7});
  expectNear(cam.worldToScreenPoint({0, 7, 7}), {500, 2000, 7});
  expectNear(cam.worldToScreenPoint({3.5f, 0, 7}), {1000, 1000, 7});
  EXPECT_LT(cam.worldToScreenPoint({0, 0, -7}).z, 0);  // behind

  cam.setProjection(Camera::Projection::Orthographic);
  cam.setOrthographicSize(5);
  expectNear(cam.worldToScreenPoint({0, 5, 30}), {500, 2000, 30});
  expectNear(cam.worldToScreenPoint({-2.5f, -5, 1}), {0, 0, 1});

  // Turned a quarter to the right, the camera looks along +x and its right is -z.
  o.setEulerAngles({0, 90, 0});
  expectNear(o.forward(), {1, 0, 0}, 1e-5f);
  expectNear(cam.worldToScreenPoint({10, 0, -2.5f}), {1000, 1000, 10});
  cam.setProjection(Camera::Projection::Perspective);
  expectNear(cam.screenToWorldPoint({500, 2000, 4}), {4, 4, 0});
}

TEST(Camera, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  World w;
  EXPECT_EQ(Camera::main(w), nullptr);

  auto& untagged = w.createObject("Other");
  auto& other = untagged.addComponent<Camera>();
  other.setDepth(5);
  EXPECT_EQ(Camera::main(w), nullptr);

  auto& a = w.createObject("A");
  a.setTag("MainCamera");
  auto& camA = a.addComponent<Camera>();
  camA.setDepth(2);
  auto& b = w.createObject("B");
  b.setTag("MainCamera");
  auto& camB = b.addComponent<Camera>();
  camB.setDepth(-1);
  EXPECT_EQ(Camera::main(w), &camA);

  camA.setEnabled(false);
  EXPECT_EQ(Camera::main(w), &camB);
  camA.setEnabled(true);
  a.setActive(false);
  EXPECT_EQ(Camera::main(w), &camB);
  EXPECT_EQ(Camera::allByDepth(w), (std::vector<Camera*>{&camB, &other}));
  a.setActive(true);
  EXPECT_EQ(Camera::allByDepth(w), (std::vector<Camera*>{&camB, &camA, &other}));

  w.destroy(a);
  w.frame(1.0f / 60);
  EXPECT_EQ(Camera::main(w), &camB);
}
