#include "core/room_kit.h"
#include "rooms/bedroom/bedroom.h"

#include <string_view>

#include "core/core.h"
#include "core/saved_keys.h"
#include "engine/interface/camera.h"
#include "engine/interface/ui.h"
#include "engine/render/platform.h"
#include "rooms/common/room_setup.h"
#include "rooms/common/tools.h"

namespace bedroom {

using core::show;

namespace {

// A stored index, whatever was stored (a list shortened since, a hand-edited
// store), as a place in a list of n.
int intoRange(int index, int n) { return n > 0 ? ((index % n) + n) % n : 0; }

}  // namespace

void BedRoom::onCreated() {
  Instance = this;
  AS = object().getComponent<engine::AudioSource>();
}

void BedRoom::onFirstFrame() { SetData(); }

void BedRoom::SetData() {
  Character = rooms::findPet(world());
  // The pet rocks with the bed.
  if (Character && Bed) Character->object().setParent(Bed.get(), true);
  rooms::prepare(Character.get(), rooms::Vase::Hidden, "", rooms::VoiceLoop::Untouched);
  Tint(LightON_Color, SignON_Ink);
  rooms::prepare(Character.get(), rooms::Vase::Kept, "Idle Bedroom", rooms::VoiceLoop::Off);
  IndexVideoClip =
      intoRange(core::keys::read(world().settings(), core::keys::Dream_Bubble), static_cast<int>(Video.Clips.size()));
}

void BedRoom::Tint(engine::Color color, engine::Color ink) {
  for (auto& sprite : BedBackground)
    if (auto* s = sprite.get()) s->setColor(color);
  if (auto* name = Sign_Name.get()) name->setColor(ink);
  // The pet, the bed, the lamp and the sign darken with the walls.
  if (auto* camera = engine::Camera::main(world())) camera->setLightTint(color);
}

void BedRoom::LightON() {
  core::ShowInterstitial(world(), "");
  Tint(LightON_Color, SignON_Ink);
  show(LightOFF_Button, false);
  show(LightON_Button, true);
  if (Character) Character->PlayAnimation("Idle Bedroom");
  show(Light, true);
  show(DreamBubble, false);
  if (AS) AS->stop();
}

void BedRoom::LightOFF() {
  core::ShowInterstitial(world(), "");
  Tint(LightOFF_Color, SignOFF_Ink);
  show(LightON_Button, false);
  show(LightOFF_Button, true);
  show(Light, false);
  show(DreamBubble, true);
  startTask(ManageVideos(0));
  if (AS) {
    AS->setClip(Clip_Sleep);
    AS->play();
  }
}

void BedRoom::DreamBubbleButton() {
  const auto& links = Video.AndroidLinks;
  // The index is kept in range of the clips, not of the links, so a shorter link list can leave it
  // without an entry.
  if (IndexVideoClip < 0 || IndexVideoClip >= static_cast<int>(links.size())) {
    world().log().write("no dream link at index " + std::to_string(IndexVideoClip) + ": the list has " +
                        std::to_string(links.size()));
    return;
  }
  const std::string& link = links[static_cast<std::size_t>(IndexVideoClip)];
  // The platform refuses what is no web link at all; a dream opens only a
  // secure one.
  if (!std::string_view(link).starts_with("https://")) {
    world().log().write("dream link " + std::to_string(IndexVideoClip) + " is not an https link; not opened");
    return;
  }
  engine::Platform::in(world()).openUrl(link);
}

engine::Task BedRoom::Step(float Timer, int Value) {
  co_await engine::seconds(Timer);
  switch (Value) {
    case 0:
      for (auto& m : Mosquitos) show(m, true);
      break;
    case 1:
      show(SleepingMask, true);
      break;
    case 2:
      show(HandBed, true);
      if (Bed)
        if (auto* bed = Bed->getComponent<bedroom::Bed>()) bed->ManageControlle(true);
      // The room owns this task, while Step itself belongs to whichever object started it.
      startTask(HideHandBed(4));
      break;
    case 3:
      show(HandBed, false);
      // In from the mirrored side, beyond the screen's edge.
      if (LightON_Button) core::slideIn(*LightON_Button, 1);
      break;
    default:
      break;
  }
}

engine::Task BedRoom::ManageVideos(float Timer) {
  co_await engine::seconds(Timer);
  const int n = static_cast<int>(Video.Clips.size());
  // Without clips the bubble stays blank.
  if (n == 0 || !VideoPlayer) co_return;
  IndexVideoClip = intoRange(IndexVideoClip, n);
  VideoPlayer->setClip(Video.Clips[static_cast<std::size_t>(IndexVideoClip)]);
  // Wraps after the last clip: with 3 clips, 2 goes to 0. Saved at once, so the next visit starts
  // with the clip after this one.
  IndexVideoClip = (IndexVideoClip + 1) % n;
  core::keys::write(world().settings(), core::keys::Dream_Bubble, IndexVideoClip);
}

engine::Task BedRoom::HideHandBed(float Timer) {
  co_await engine::seconds(Timer);
  show(HandBed, false);
}

}  // namespace bedroom
