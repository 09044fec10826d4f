/*
 * Switches the voice loop and applies a room's starting state to its pet, treating a missing voice
 * object, pet or vase as nothing to do.
 */
#include "rooms/common/room_setup.h"

#include "voice/voice.h"

namespace rooms {

pet::Character* findPet(engine::World& world) { return world.findBehaviour<pet::Character>(); }

void voiceLoop(VoiceLoop state) {
  auto* voice = voice::VoiceRecognitionRepeating::Instance.get();
  if (!voice) return;
  if (state == VoiceLoop::On) {
    voice->CanRecord = true;
    voice->Record();
  } else if (state == VoiceLoop::Off) {
    voice->StopIt();
  }
}

void prepare(pet::Character* pet, Vase vase, const std::string& idle, VoiceLoop voice) {
  voiceLoop(voice);
  if (!pet) return;
  if (!idle.empty()) pet->PlayAnimation(idle);
  // Kept leaves the vase as it is; it does not switch one on.
  if (vase == Vase::Hidden && pet->Vase) pet->Vase->setActive(false);
}

}  // namespace rooms
