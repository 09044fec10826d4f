/*
 * Gives a bathroom tool its look, sound and effects as it is picked up and let go, chosen by its
 * Type. The room's controller calls in on press, release and step change, while the door starts
 * its own blinking and bobbing on the first frame.
 */
#include "core/room_kit.h"
#include "rooms/bathroom/bathroom.h"
#include "rooms/common/tools.h"

namespace bathroom {

namespace {

void draw(const std::vector<engine::Ref<engine::SpriteRenderer>>& looks, bool held) {
  if (looks.size() < 2) return;
  if (looks[0]) looks[0]->setEnabled(!held);
  if (looks[1]) looks[1]->setEnabled(held);
}

using core::show;

}  // namespace

void BathRoomElement::onFirstFrame() {
  if (Type != "Door") return;
  ManageOutline(true);
  Bob();
}

void BathRoomElement::Bob() {
  // Loops without end, so the handle is kept for Manage to kill.
  Tween = tween::move(object(), Offset, 0.5f).ease(tween::Ease::Linear).loops(-1, tween::LoopType::Yoyo);
}

void BathRoomElement::ManageOutline(bool Value) {
  if (!Outline) return;
  if (Value)
    TweenColor = rooms::blinkOutline(*Outline);
  else
    rooms::steadyOutline(TweenColor, *Outline);
  Outline->setEnabled(Value);
}

void BathRoomElement::Manage(bool Value) {
  if (Type == "Door") {
    // Otherwise the tween and the drag would both set the door's position.
    if (Value)
      Tween.kill();
    else
      Bob();
  } else if (Type == "Shower") {
    show(FX_Shower, Value);
    if (auto* source = object().getComponent<engine::AudioSource>(); source && Clip_Splash) {
      if (Value) {
        source->setClip(Clip_Splash);
        source->play();
      } else {
        source->stop();
      }
    }
  } else if (Type == "Towel") {
    draw(TowelSprite, Value);
  } else if (Type == "ToothBrush") {
    draw(ToothBrushSprite, Value);
  } else if (Type == "Shampo") {
    draw(ShampoSprite, Value);
  } else if (Type == "Hair Drayer") {
    show(FX_HairDrayer, Value);
  }
}

}  // namespace bathroom
