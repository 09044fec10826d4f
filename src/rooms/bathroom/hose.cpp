#include <algorithm>
#include <cmath>
#include <numbers>

#include "rooms/bathroom/bathroom.h"

namespace bathroom {

void Hose::Lay() {
  if (!From || !To || Links.empty()) return;
  const engine::Vec3 a = From->position(), b = To->position();
  // A quadratic curve whose middle point hangs below the chord: the hose
  // sags by half the control point's drop, more the further the head goes.
  const float span = (b - a).length();
  const engine::Vec3 control = (a + b) * 0.5f - engine::Vec3{0, Sag * span, 0};
  auto at = [&](float t) { return a * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + b * (t * t); };
  const auto n = static_cast<float>(Links.size());
  engine::Vec3 start = a;
  for (std::size_t i = 0; i < Links.size(); ++i) {
    const engine::Vec3 end = at(static_cast<float>(i + 1) / n);
    engine::SceneObject* link = Links[i].get();
    if (!link) {
      start = end;
      continue;
    }
    const engine::Vec3 d = end - start;
    const float length = d.length();
    link->setPosition((start + end) * 0.5f);
    // The link's y along its stretch: turned about z (the hose hangs in the
    // plane facing the camera).
    const float turn = length > 1e-5f ? std::atan2(d.y, d.x) * 180 / std::numbers::pi_v<float> - 90 : 0;
    link->setLocalEulerAngles({0, 0, turn});
    const engine::Vec3 s = link->localScale();
    link->setLocalScale({s.x, std::max(length / 2 + Overlap, 1e-3f), s.z});
    start = end;
  }
}

}  // namespace bathroom
