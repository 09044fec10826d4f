/*
 * Makes the hand picture on the canvas and the cue as a separate world object, then gives the cue
 * its tools, mask, goal and hand.
 */
#include "scenes/drag_cues.h"

#include "engine/interface/ui.h"
#include "scenes/ui_kit.h"

namespace scenes {

core::DragCue& dragCue(engine::SceneObject& canvas, const std::vector<engine::Ref<engine::SceneObject>>& tools,
                       std::uint32_t toolsMask, engine::SceneObject* goal) {
  engine::SceneObject& hand = element(canvas, "DragCue_Hand", {0, 0}, {0, 0}, {0, 0}, {150, 150});
  // The fingertip is the pivot.
  hand.getComponent<engine::UIElement>()->setPivot({0.5f, 0.9f});
  auto& image = hand.addComponent<engine::Image>();
  image.setSprite(texture(canvas.world(), "hand"));
  // The hand lies over the tools, so it must let presses through to them.
  image.setRaycastTarget(false);
  hand.setActive(false);
  auto& cue = canvas.world().createObject("DragCue").addComponent<core::DragCue>();
  cue.Tools = tools;
  cue.Tools_Mask = toolsMask;
  cue.Goal = goal;
  cue.Hand = &hand;
  return cue;
}

}  // namespace scenes
