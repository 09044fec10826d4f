/*
 * Opens a settings panel behind the adult check and flips two saved switches. Open() reaches
 * ShowPanel() through the check's callback; a toggle writes its key, then ShowSettings() reads
 * both back, so the labels show what is stored.
 */
#include "shell/parents.h"

#include "core/saved_keys.h"
#include "engine/render/adult_gate.h"

namespace {

namespace keys = core::keys;

// Whatever is not stored as off counts as on.
bool isOn(engine::World& world, keys::TextKey key) { return !keys::isOff(keys::read(world.settings(), key)); }

void flip(engine::World& world, keys::TextKey key) {
  keys::write(world.settings(), key, isOn(world, key) ? keys::Off : std::string_view("On"));
}

}  // namespace

void ParentsPanel::Open() {
  if (Panel && Panel->activeSelf()) return;
  // The callback holds a Ref, since this behaviour may be gone when the answer comes.
  engine::askAdult(world(), [self = engine::Ref<ParentsPanel>(this)] {
    if (auto* p = self.get()) p->ShowPanel();
  });
}

void ParentsPanel::ShowPanel() {
  if (!Panel && Prefab_Panel) Panel = &world().instantiate(Prefab_Panel, {});
  ShowSettings();
  if (Panel) Panel->setActive(true);
}

void ParentsPanel::ToggleAds() {
  flip(world(), keys::FullScreenAds);
  ShowSettings();
}

void ParentsPanel::ToggleLinks() {
  flip(world(), keys::Links);
  ShowSettings();
}

void ParentsPanel::Close() {
  if (Panel) Panel->setActive(false);
}

void ParentsPanel::ShowSettings() {
  if (Ads_Label)
    Ads_Label->setText(isOn(world(), keys::FullScreenAds) ? "Full-screen ads: on" : "Full-screen ads: off");
  if (Links_Label) Links_Label->setText(isOn(world(), keys::Links) ? "Links: on" : "Links: off");
}
