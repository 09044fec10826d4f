/*
 * Turns the voice loop's state into one of three signs on each frame, and bobs a speech bubble
 * until the player has had a first reply. The first frame notes the bubble's resting place, which
 * onFrame() offsets, and hides it if the saved flag is already set.
 */
#include "shell/mic_sign.h"

#include <cmath>

#include "core/saved_keys.h"
#include "engine/interface/ui.h"
#include "engine/render/platform.h"
#include "voice/voice.h"

namespace {

namespace keys = core::keys;

// The bubble bobs and the hearing sign beats, so that a child's eye goes to them.
constexpr float kBob = 10;
constexpr float kBeat = 0.12f;

}  // namespace

void MicSign::onFirstFrame() {
  if (Bubble) {
    if (auto* e = Bubble->getComponent<engine::UIElement>()) bubbleAt_ = e->anchoredPosition();
    if (keys::isTrue(keys::read(world().settings(), keys::Spoken))) Bubble->setActive(false);
  }
  onFrame();
}

void MicSign::onFrame() {
  const float dt = world().time().deltaTime;
  clock_ += dt;
  using State = VoiceRecognitionRepeating::State;
  auto* loop = VoiceRecognitionRepeating::Instance.get();
  const State state = loop ? loop->state() : State::Off;
  // Leaving the waiting state resets the count, so just an unbroken wait longer than
  // WaitBeforeNone brings up the crossed-out sign.
  waiting_ = state == State::Waiting ? waiting_ + dt : 0;
  const bool noMicrophone = !engine::microphonePermissionGranted(world()) || waiting_ > WaitBeforeNone;
  if (noMicrophone)
    Show(None.get());
  else
    Show(state == State::Hearing ? Hearing.get() : Listening.get());
  if (Hearing && Hearing->activeSelf()) {
    // Swings between 0.88 and 1.12 of full size, about twice a second.
    const float s = 1 + kBeat * std::sin(clock_ * 12);
    Hearing->setLocalScale({s, s, 1});
  }

  if (state == State::Talking && Bubble && Bubble->activeSelf()) {
    // The first reply of the player's life: from now on the pet is known to listen.
    keys::write(world().settings(), keys::Spoken, keys::True);
    Bubble->setActive(false);
  }
  if (Bubble && Bubble->activeSelf())
    if (auto* e = Bubble->getComponent<engine::UIElement>())
      e->setAnchoredPosition({bubbleAt_.x, bubbleAt_.y + kBob * std::sin(clock_ * 3)});
}

void MicSign::Show(engine::SceneObject* sign) {
  // Touches an object just when its state has to change; a null sign hides them all.
  for (engine::SceneObject* o : {Listening.get(), Hearing.get(), None.get()})
    if (o && o->activeSelf() != (o == sign)) o->setActive(o == sign);
}
