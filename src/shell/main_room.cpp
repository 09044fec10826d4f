#include "shell/shell.h"
#include "voice/voice.h"

void MainRoom::onFirstFrame() { SetData(); }

void MainRoom::SetData() {
  if (Dance_Button) Dance_Button->setActive(true);
  if (auto* voice = VoiceRecognitionRepeating::Instance.get()) {
    voice->CanRecord = true;
    voice->Record();
  }
}
