// Cues for things that must be dragged, beside the rooms' own hints (which
// keep their rules): a hand that shows a drag from a tool the player tapped
// (pressed and let go without moving, which the rooms answer by putting the
// tool back), the same hand shown on a lead tool from the room's start until
// it is first pressed, and an object that wobbles once when a press misses
// it after its own hint has hidden for good. They only watch the input and
// the objects; the rooms are not told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "tween/tween.h"

namespace core {

class DragCue : public engine::Behaviour {
 public:
  // What the player drags: interface icons (found under the pointer by their
  // rectangle) or scene objects (by a ray of the main camera against
  // Tools_Mask, which may hit a child of the tool).
  std::vector<engine::Ref<engine::SceneObject>> Tools;
  std::uint32_t Tools_Mask = 0;
  // Where a drag of a tool goes: the gesture heads for it. A tool whose
  // goal comes only with the pet names it in Goal_Names (same order as Tools;
  // empty or missing: Goal).
  engine::Ref<engine::SceneObject> Goal;
  std::vector<std::string> Goal_Names;
  // The hand: an interface element, hidden when no cue is on.
  engine::Ref<engine::SceneObject> Hand;
  // Optional: a tool shown the drag from the first frame, towards Lead_To,
  // until it is first pressed or goes away.
  engine::Ref<engine::SceneObject> Lead;
  engine::Ref<engine::SceneObject> Lead_To;
  // Farthest the tap's gesture goes (screen pixels), how long one stroke
  // takes, and how long the gesture shows after a tap.
  float Reach = 320;
  float Stroke = 0.8f;
  float ShowFor = 2.4f;
  // A press that moves less than this (screen pixels) before it is let go is a tap.
  float TapSlack = 24;

  void onFirstFrame() override;
  void onFrame() override;

  // The tool a press at `screen` lands on, or null.
  engine::SceneObject* ToolAt(engine::Vec2 screen) const;

 private:
  void ShowDrag(engine::Vec2 from, engine::Vec2 to);
  void HideHand();
  engine::Vec2 ScreenOf(const engine::SceneObject& o) const;
  const engine::SceneObject* GoalOf(const engine::SceneObject& tool) const;

  // Whether each tool was out at the end of the last frame: an icon pressed
  // this frame has already been swapped for its tool by the interface.
  std::vector<bool> wasOut_;
  bool leading_ = false;
  engine::Ref<engine::SceneObject> pressed_;
  engine::Vec2 pressedAt_;
  float farthest_ = 0;
  float showing_ = 0;
  tween::Handle stroke_;
};

class WobbleCue : public engine::Behaviour {
 public:
  // The object that waits to be dragged, while it stands on one of
  // Pick_Mask's layers, and the room's own hint for it.
  engine::Ref<engine::SceneObject> Target;
  std::uint32_t Pick_Mask = 0;
  engine::Ref<engine::SceneObject> Hint;
  // The wobble: the largest turn about z (degrees) and how long it lasts.
  float Angle = 12;
  float Duration = 0.6f;

  void onFrame() override;

 private:
  bool hintSeen_ = false;
  engine::Vec3 rest_;
  tween::Handle wobble_;
};

}  // namespace core
