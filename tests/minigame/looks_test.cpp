// The gym as the camera shows it: the treadmill's belt is seen to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/interface/camera.h"
#include "engine/render/desktop.h"
#include "engine/render/render.h"
#include "minigame/arcade.h"

namespace {

// Pixels that differ by more than 1/10 in a channel between two pictures,
// over a screen rectangle (origin bottom left).
int changed(const engine::Bitmap& a, const engine::Bitmap& b, engine::Rect r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const engine::Color p = a.pixel(x, a.height - 1 - y), q = b.pixel(x, b.height - 1 - y);
      n += std::max({std::fabs(p.r - q.r), std::fabs(p.g - q.g), std::fabs(p.b - q.b)}) > 0.1f;
    }
  return n;
}

// In a walk the belt's left part, beside the pet's feet, changes from one
// picture to the next; with its slats stopped it does not, so what changes
// is the slats, and they are in sight.
TEST(TreadmillLooks, TheBeltIsSeenToRunBesideThePetsFeet) {
  arcade::Arcade g([](engine::SettingsStore& s) { core::keys::write(s, core::keys::Guide, core::keys::Done); });
  g.click("Walk_Button");
  g.frames(90);
  auto& belt = *g.world->findBehaviour<minigame::TreadmillBelt>();
  ASSERT_GT(belt.speed(), 0);
  const auto* camera = engine::Camera::main(*g.world);
  const engine::Vec3 at = g.object("Treadmill").position();
  const engine::Vec3 lo = camera->worldToScreenPoint(at + engine::Vec3{-0.95f, 0.1f, -belt.Length / 2});
  const engine::Vec3 hi = camera->worldToScreenPoint(at + engine::Vec3{-0.6f, 0.1f, belt.Length / 2});
  const engine::Rect region{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x),
                            std::fabs(hi.y - lo.y)};
  ASSERT_GT(region.width * region.height, 1000);

  std::string error;
  auto shots = engine::HeadlessScreenshots::start(*g.world, {}, &error);
  ASSERT_TRUE(shots) << error;
  auto picture = [&] {
    g.frames(1);
    shots->afterFrame();
    return shots->frame();
  };
  const engine::Bitmap first = picture();
  g.frames(4);
  EXPECT_GT(changed(first, picture(), region), 200);

  const float walk = belt.WalkSpeed;
  belt.WalkSpeed = 0;
  const engine::Bitmap still = picture();
  g.frames(4);
  EXPECT_LT(changed(still, picture(), region), 20);
  belt.WalkSpeed = walk;
}

}  // namespace
