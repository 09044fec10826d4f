#include "pet/pet.h"
#include "voice/voice.h"

VoiceRecognitionRepeating::State VoiceRecognitionRepeating::state() const {
  const std::string* playing = MainCharacter ? &MainCharacter->CurrentAnimation : nullptr;
  if (talkBackPlaying() || (playing && !talkAnim.empty() && *playing == talkAnim)) return State::Talking;
  if (!CanRecord) return State::Off;
  if (waitingForMicrophone_) return State::Waiting;
  // The loop plays "Listen" from the first loud step until the speech ends.
  if (checkingWhenToStop && playing && *playing == "Listen") return State::Hearing;
  return State::Listening;
}
