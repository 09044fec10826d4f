#include "shell/controls.h"

#include "core/saved_keys.h"
#include "engine/audio/audio.h"
#include "engine/input.h"

void SoundButton::Toggle() {
  auto& audio = engine::Audio::in(world());
  audio.setMuted(!audio.muted());
  core::keys::write(world().settings(), core::keys::Muted, audio.muted() ? 1 : 0);
  ShowState();
}

void SoundButton::ShowState() {
  // The sprite is set each frame, so the M key's mute shows as well; setting
  // the same name again changes nothing.
  if (Icon) Icon->setSprite(engine::Audio::in(world()).muted() ? Sprite_Off : Sprite_On);
}

void goBack(engine::World& world) {
  for (const auto& object : world.objects()) {
    if (object->destroyed()) continue;
    if (auto* b = object->getComponent<engine::Button>(); b && b->backKey()) {
      b->click();
      return;
    }
  }
  world.quit();
}

bool QuitQuestion::Asking() const { return Question && Question->activeSelf(); }

void QuitQuestion::Ask() {
  if (Asking()) {
    Quit();
    return;
  }
  if (!Question && Prefab_Question) Question = &world().instantiate(Prefab_Question, {});
  if (Question) Question->setActive(true);
  askedFrame_ = world().time().frameCount;
}

void QuitQuestion::Quit() { world().quit(); }

void QuitQuestion::Cancel() {
  if (Question) Question->setActive(false);
}

void QuitQuestion::onFrame() {
  // Not in the frame the question came up: that frame's Escape asked it.
  if (!Asking() || world().time().frameCount == askedFrame_) return;
  const engine::Input& input = world().input();
  for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (key != engine::Key::Escape && input.keyPressed(key)) Cancel();
  }
}
