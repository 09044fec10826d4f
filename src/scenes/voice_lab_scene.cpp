// "VoiceLab", a tool for tuning the voice, outside the game's rooms: the
// single-shot recorder on its own object with its audio source, a big button
// that records, and the recorder's debug panel with the live loudness
// measures in the top-left corner. The scene's own texts and button keep to
// the lower half, clear of the panel.
#include "engine/audio/audio.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "voice/voice_recognition.h"

namespace scenes {

void buildVoiceLab(engine::World& world) {
  engine::SceneObject& cameraObject = world.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.setPosition({0, 0, -10});
  // Dark, so that the panel's white labels read on it.
  cameraObject.addComponent<engine::Camera>().setBackgroundColor({0.13f, 0.16f, 0.20f, 1});

  // The recorder captures into this source and plays back through it.
  engine::SceneObject& lab = world.createObject("VoiceLab");
  lab.addComponent<engine::AudioSource>();
  auto& recorder = lab.addComponent<voice::VoiceRecognition>();

  engine::SceneObject& screen = world.createObject("Canvas");
  screen.addComponent<engine::Canvas>();
  engine::SceneObject& canvas = safePanel(screen);
  textElement(canvas, "VoiceLab_Title", "Voice lab", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1000, 140}, 110,
              {0.95f, 0.95f, 0.92f, 1});
  const char* hints[] = {"Press Record, speak, then stay quiet:", "the recording plays back."};
  for (int i = 0; i < 2; ++i)
    textElement(canvas, indexed("VoiceLab_Hint", i), hints[i], {0.5f, 0.5f}, {0.5f, 0.5f},
                {0, -660 - 64.0f * static_cast<float>(i)}, {1060, 64}, 44, {0.80f, 0.84f, 0.88f, 1});

  engine::SceneObject& record =
      roundButton(canvas, "Record_Button", "Record", {0.5f, 0.5f}, {0, -350}, 320, {0.90f, 0.30f, 0.32f});
  record.getComponent<engine::Button>()->onClick([target = engine::Ref<voice::VoiceRecognition>(recorder)] {
    if (auto* r = target.get()) r->Record();
  });
}

}  // namespace scenes
