/*
 * Plays the hand's hints: each one sets the hand on a start point in screen pixels and sends it by
 * tween towards its target, then repeats. ManageHand picks the gesture by name and checks that its
 * points exist before it moves anything. The running tween is kept in one handle, also by the
 * callbacks that chain a second leg, so ResetHand can stop whatever leg is playing. The fruit's
 * hint also stretches a trail and ends by itself after a delay.
 */
#include <cmath>

#include "core/room_kit.h"
#include "engine/interface/ui.h"
#include "rooms/common/room_setup.h"
#include "rooms/kitchen/kitchen.h"

namespace kitchen {

namespace {

// In seconds. The other hints set no timer and run until ResetHand is called.
constexpr float kFruitHintLife = 2;

}  // namespace

HandKitchen::HandKitchen() {
  // Registered by name because the fruit's hint ends through invoke("ResetHand").
  registerCall("ResetHand", [this] { ResetHand(); });
}

void HandKitchen::onCreated() {
  Camera = engine::Camera::main(world());
  Character = rooms::findPet(world());
}

engine::UIElement* HandKitchen::Hand() { return object().getComponent<engine::UIElement>(); }

// For world points only; interface markers go through core::screenPointOf, as in StartAt.
engine::Vec2 HandKitchen::ScreenOf(const engine::SceneObject& point) const {
  return core::worldToScreen(world(), point.position(), Camera.get());
}

void HandKitchen::StartAt(const std::vector<engine::Ref<engine::SceneObject>>& points) {
  if (auto* hand = Hand(); hand && !points.empty() && points[0])
    hand->setScreenPosition(core::screenPointOf(*points[0]));
}

void HandKitchen::LoopTo(const engine::SceneObject& point, float duration) {
  // The target is worked out once, so the hand does not follow a point that moves later.
  if (auto* hand = Hand()) Tween = core::loopTo(*hand, ScreenOf(point), duration);
}

// The trail's foot at `from`, its head a little short of `to`, so that its
// arrow points at the mouth rather than covering it.
void HandKitchen::ShowTrail(engine::Vec2 from, engine::Vec2 to) {
  if (!Fruit_Trail) return;
  auto* trail = Fruit_Trail->getComponent<engine::UIElement>();
  const engine::Canvas* canvas = trail ? trail->canvas() : nullptr;
  // A missing element or canvas leaves 0 here, which the next check turns away before the
  // division.
  const float scale = canvas ? canvas->scaleFactor() : 0;
  if (!trail || scale <= 0) return;
  constexpr float kShortOfTarget = 24;  // reference pixels
  // From y 200 to y 800 at scale 2 the gap is 600 / 2 = 300 units, so the trail is 276 high.
  const float height = std::abs(to.y - from.y) / scale - kShortOfTarget;
  if (height <= 0) return;
  // The pivot is the trail's foot, so the height grows from the start point towards the mouth,
  // upwards or downwards.
  trail->setPivot({0.5f, to.y >= from.y ? 0.0f : 1.0f});
  trail->setSizeDelta({trail->sizeDelta().x, height});
  trail->setScreenPosition({(from.x + to.x) / 2, from.y});
  Fruit_Trail->setActive(true);
}

void HandKitchen::ManageHand(const std::string& Value) {
  engine::UIElement* hand = Hand();
  if (!hand) return;
  // Only the fruit's hint has a trail.
  core::show(Fruit_Trail, false);
  engine::SceneObject* mouth = Character ? Character->MouthKitchen.get() : nullptr;
  // True when the first n entries exist and are set; entries after them are not looked at.
  auto has = [](const std::vector<engine::Ref<engine::SceneObject>>& points, std::size_t n) {
    if (points.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (!points[i]) return false;
    return true;
  };

  if (Value == "Milk" || Value == "Oatmeal") {
    const auto& points = Value == "Milk" ? Point_Milk : Point_Oatmeal;
    if (!has(points, 2)) return;
    StartAt(points);
    LoopTo(*points[1], 0.75f);
  } else if (Value == "Kleenex") {
    // Entry 1 may be empty, since the mouth is written into it below, but the slot itself must
    // exist.
    if (!has(Point_Kleenex, 1) || Point_Kleenex.size() < 2 || !mouth) return;
    StartAt(Point_Kleenex);
    Point_Kleenex[1] = mouth;
    LoopTo(*mouth, 1);
  } else if (Value == "Fruit") {
    if (!Fruit_Point || !mouth) return;
    // The fruit starts from a world point, not an interface marker, so StartAt does not fit.
    const engine::Vec2 from = ScreenOf(*Fruit_Point);
    hand->setScreenPosition(from);
    LoopTo(*mouth, 1);
    ShowTrail(from, ScreenOf(*mouth));
    invoke("ResetHand", kFruitHintLife);
  } else if (Value == "SpoonMix") {
    if (!has(Point_SpoonMix, 6)) return;
    StartAt(Point_SpoonMix);
    // The stroke's screen points are taken now, as the hint starts.
    std::vector<engine::Vec2> path;
    for (std::size_t i = 1; i <= 5; ++i) path.push_back(ScreenOf(*Point_SpoonMix[i]));
    Tween = tween::screenPosition(*hand, path.front(), 0.75f).onComplete([self = engine::Ref<HandKitchen>(this), path] {
      engine::UIElement* h = self ? self->Hand() : nullptr;
      if (!h) return;
      // The hand stands on the stroke's first point: the curve goes on
      // through the other four from there.
      self->Tween = tween::screenPath(*h, std::vector<engine::Vec2>(path.begin() + 1, path.end()), 1,
                                      tween::PathType::CatmullRom, 10)
                        .ease(tween::Ease::Linear)
                        .loops(-1, tween::LoopType::Restart);
    });
  } else if (Value == "SpoonMouth") {
    // Entry 2 is filled with the mouth when the first leg ends, so only its slot is needed now.
    if (!has(Point_SpoonMouth, 2) || Point_SpoonMouth.size() < 3) return;
    StartAt(Point_SpoonMouth);
    Tween = tween::screenPosition(*hand, ScreenOf(*Point_SpoonMouth[1]), 0.75f)
                .onComplete([self = engine::Ref<HandKitchen>(this)] {
                  if (!self) return;
                  engine::SceneObject* m = self->Character ? self->Character->MouthKitchen.get() : nullptr;
                  if (!m) return;
                  self->Point_SpoonMouth[2] = m;
                  self->LoopTo(*m, 0.75f);
                });
  }
}

void HandKitchen::ResetHand() {
  // Only the tween and the visibility change; the next hint sets its own start position.
  Tween.kill();
  core::show(Fruit_Trail, false);
  object().setActive(false);
}

}  // namespace kitchen
