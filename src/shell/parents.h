// The parents' corner: a small button that puts up the grown-ups' check and,
// once it is answered, a panel that switches full-screen ads and links off or
// on again. Both are settings of the installation (core/saved_keys.h), read
// by the ad manager and the platform's link opener where they act.
#pragma once

#include "engine/interface/ui.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/world.h"

class ParentsPanel : public engine::Behaviour {
 public:
  // The panel shown after the check, made from its template the first time.
  engine::ObjectTemplate Prefab_Panel;
  // The switches' labels, which say what each one is set to (the panel's
  // template sets them).
  engine::Ref<engine::Text> Ads_Label;
  engine::Ref<engine::Text> Links_Label;

  // Bound to the parents' button: the check first, then the panel.
  void Open();
  // Bound to the panel's buttons.
  void ToggleAds();
  void ToggleLinks();
  void Close();

 private:
  void ShowPanel();
  void ShowSettings();

  engine::Ref<engine::SceneObject> Panel;
};
