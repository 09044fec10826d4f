#include "rooms/common/room_setup.h"

#include "voice/voice.h"

namespace rooms {

Character* findPet(engine::World& world) { return world.findBehaviour<Character>(); }

void voiceLoop(VoiceLoop state) {
  auto* voice = VoiceRecognitionRepeating::Instance.get();
  if (!voice) return;
  if (state == VoiceLoop::On) {
    voice->CanRecord = true;
    voice->Record();
  } else if (state == VoiceLoop::Off) {
    voice->StopIt();
  }
}

void prepare(Character* pet, const RoomSetUp& setUp) {
  voiceLoop(setUp.voice);
  if (!pet) return;
  if (!setUp.idle.empty()) pet->PlayAnimation(setUp.idle);
  if (setUp.hideVase && pet->Vase) pet->Vase->setActive(false);
}

}  // namespace rooms
