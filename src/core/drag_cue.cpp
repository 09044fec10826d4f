/*
 * Turns pointer input into two kinds of cue. For the drag cue, a press stores the tool under the
 * pointer, the held frames record how far the pointer strayed, and the release starts a looping
 * hand stroke towards the goal if it was a tap. The lead's stroke and the tap's share one hand and
 * one tween handle, so starting one replaces the other. The wobble works apart from this: it tests
 * a press against its target and tweens the rotation on a miss.
 */
#include "core/drag_cue.h"

#include <cmath>

#include "core/hand_hint.h"
#include "core/point_pick.h"
#include "core/room_kit.h"
#include "engine/interface/interface.h"
#include "engine/physics/physics.h"

namespace core {

namespace {

constexpr float kPressReach = 100;

bool within(const engine::SceneObject* o, const engine::SceneObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

bool waiting(const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); }

}  // namespace

engine::Vec2 DragCue::ScreenOf(const engine::SceneObject& o) const {
  if (const auto* e = o.getComponent<engine::UIElement>()) return e->screenRect().center();
  return screenOf(world(), o.position());
}

engine::SceneObject* DragCue::ToolAt(engine::Vec2 screen) const {
  for (std::size_t i = 0; i < Tools.size(); ++i) {
    const auto& tool = Tools[i];
    // Tools added since the last frame have no recorded state yet, so their present one counts.
    const bool out = i < wasOut_.size() ? wasOut_[i] : waiting(tool);
    if (tool && out)
      if (const auto* e = tool->getComponent<engine::UIElement>(); e && e->screenRect().contains(screen))
        return tool.get();
  }
  engine::RaycastHit hit;
  if (!Tools_Mask || !pointerHit(world(), Tools_Mask, kPressReach, hit) || !hit.object) return nullptr;
  for (const auto& tool : Tools)
    if (waiting(tool) && !tool->getComponent<engine::UIElement>() && within(hit.object, *tool)) return tool.get();
  return nullptr;
}

const engine::SceneObject* DragCue::GoalOf(const engine::SceneObject& tool) const {
  for (std::size_t i = 0; i < Tools.size() && i < Goal_Names.size(); ++i)
    if (Tools[i].get() == &tool && !Goal_Names[i].empty())
      if (const engine::SceneObject* named = world().find(Goal_Names[i])) return named;
  return Goal.get();
}

void DragCue::onFirstFrame() {
  wasOut_.resize(Tools.size());
  for (std::size_t i = 0; i < Tools.size(); ++i) wasOut_[i] = waiting(Tools[i]);
  if (waiting(Lead) && Lead_To) {
    leading_ = true;
    ShowDrag(ScreenOf(*Lead), ScreenOf(*Lead_To));
  }
}

void DragCue::onFrame() {
  const engine::Input& input = world().input();
  const engine::Vec2 at = input.pointerPosition();
  if (input.pointerPressed()) {
    pressed_ = ToolAt(at);
    pressedAt_ = at;
    farthest_ = 0;
    // The lead's cue is over once it has been taken.
    if (leading_ && pressed_ && pressed_.get() == Lead.get()) {
      leading_ = false;
      HideHand();
    }
  }
  // The peak distance is kept, so a press dragged 200 pixels away and brought back is no tap.
  if (pressed_ && input.pointerHeld()) farthest_ = std::max(farthest_, (at - pressedAt_).length());
  if (input.pointerReleased() && pressed_) {
    farthest_ = std::max(farthest_, (at - pressedAt_).length());
    engine::SceneObject* tool = pressed_.get();
    pressed_ = nullptr;
    if (const engine::SceneObject* target = GoalOf(*tool); farthest_ < TapSlack && target) {
      const engine::Vec2 from = ScreenOf(*tool);
      const engine::Vec2 goal = ScreenOf(*target) - from;
      const float length = goal.length();
      // At the default Reach of 320, a goal 640 pixels to the right is scaled by 0.5 and the
      // stroke ends 320 pixels away. A nearer goal is reached exactly, and a zero length is not
      // divided by.
      const engine::Vec2 to = length > Reach ? from + goal * (Reach / length) : from + goal;
      // The tap's stroke takes the hand over: with the flag still set, the lead going away would
      // hide it early.
      leading_ = false;
      ShowDrag(from, to);
      showing_ = ShowFor;
    }
  }
  if (leading_ && !waiting(Lead)) {
    leading_ = false;
    HideHand();
  }
  if (showing_ > 0) {
    showing_ -= world().time().deltaTime;
    if (showing_ <= 0) HideHand();
  }
  // Recorded last, so that a press in the next frame is judged by the state from before that
  // frame.
  wasOut_.resize(Tools.size());
  for (std::size_t i = 0; i < Tools.size(); ++i) wasOut_[i] = waiting(Tools[i]);
}

void DragCue::ShowDrag(engine::Vec2 from, engine::Vec2 to) {
  if (!Hand) return;
  stroke_.kill();
  Hand->setActive(true);
  // The hand must stand at the start before loopTo, which strokes from its current place.
  placeOnScreen(*Hand, from);
  if (auto* e = Hand->getComponent<engine::UIElement>()) stroke_ = loopTo(*e, to, Stroke);
}

void DragCue::HideHand() {
  stroke_.kill();
  showing_ = 0;
  if (Hand && Hand->activeSelf()) Hand->setActive(false);
}

void WobbleCue::onFrame() {
  if (!Target || !Hint) return;
  // Stays set once true: until the hint has been seen, a hidden hint may only mean that it has not
  // come yet.
  if (Hint->activeInHierarchy()) hintSeen_ = true;
  const bool waits = Target->activeInHierarchy() && (Pick_Mask & (1u << static_cast<unsigned>(Target->layer())));
  if (!waits) {
    // Taken or done mid-wobble: it stands as it stood before.
    if (wobble_.isActive()) {
      // Killing the tween alone would leave the object at the angle it last set.
      wobble_.kill();
      Target->setLocalEulerAngles(rest_);
    }
    return;
  }
  if (!hintSeen_ || Hint->activeInHierarchy() || !world().input().pointerPressed() || wobble_.isActive()) return;
  // A press on the object starts its drag: only a miss wobbles it. Flat
  // things are picked by a point test in the pointer plane, others by a ray.
  engine::RaycastHit hit;
  if (pointHit2D(world(), pointerWorldPoint(world()), Pick_Mask, hit) && within(hit.object, *Target)) return;
  if (pointerHit(world(), Pick_Mask, kPressReach, hit) && within(hit.object, *Target)) return;
  const engine::Vec3 rest = rest_ = Target->localEulerAngles();
  const float angle = Angle;
  engine::Ref<engine::SceneObject> target = Target;
  // A turn to and fro about z, twice, dying away, from 0 to 1 of its time.
  // The cue owns the tween: a room that kills its object's tweens leaves it be.
  wobble_ = tween::to(
                object(), [] { return 0.0f; },
                [target, rest, angle](float e) {
                  // With Angle 12, at an eighth of the time the sine is 1 and the decay 0.875, a
                  // turn of 10.5 degrees. At the end 1 - e is 0, so the object lands back on its
                  // rest angle.
                  if (auto* o = target.get())
                    o->setLocalEulerAngles({rest.x, rest.y, rest.z + angle * std::sin(e * 6.2831853f * 2) * (1 - e)});
                },
                1.0f, Duration)
                .ease(tween::Ease::Linear);
}

}  // namespace core
