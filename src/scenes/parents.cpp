/*
 * Adds a corner button and a holder object whose ParentsPanel handles each press. The panel's look
 * is kept as a template, and building it lays a shade and a card with two switches and a Done
 * button. Both halves reach the one ParentsPanel through the same Ref, tested before each use.
 */
#include "scenes/parents.h"

#include "engine/interface/ui.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "scenes/wide_button.h"
#include "shell/parents.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;

const Color kCard{0.97f, 0.95f, 0.90f, 1};
const Color kInk{0.15f, 0.12f, 0.10f, 1};
const Color kSwitch{0.30f, 0.45f, 0.62f, 1};
const Color kDone{0.30f, 0.62f, 0.38f, 1};

// The switches are made with empty text; their labels are handed to the ParentsPanel at the end,
// which needs both buttons built first.
void panelCard(SceneObject& shade, const engine::Ref<ParentsPanel>& target) {
  SceneObject& card = element(shade, "Parents_Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900});
  card.addComponent<engine::Image>().setColor(kCard);
  textElement(card, "Parents_Title", "Parents", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 340}, {800, 110}, 76, kInk);
  textElement(card, "Parents_Note", "Tap a switch to turn it on or off.", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250},
              {860, 70}, 40, kInk);
  constexpr engine::Vec2 kWide{760, 150};
  engine::Button& ads = wideButton(card, "Parents_Ads", "", {0, 100}, kWide, kSwitch, 54);
  ads.onClick([target] {
    if (auto* p = target.get()) p->ToggleAds();
  });
  // Centres 180 apart and 150 high leave a gap of 30 between the switches.
  engine::Button& links = wideButton(card, "Parents_Links", "", {0, -80}, kWide, kSwitch, 54);
  links.onClick([target] {
    if (auto* p = target.get()) p->ToggleLinks();
  });
  wideButton(card, "Parents_Done", "Done", {0, -300}, kWide, kDone, 54).onClick([target] {
    if (auto* p = target.get()) p->Close();
  });
  if (auto* p = target.get()) {
    p->Ads_Label = &wideButtonLabel(ads);
    p->Links_Label = &wideButtonLabel(links);
  }
}

}  // namespace

void parentsCorner(SceneObject& canvas) {
  SceneObject& holder = canvas.createChild("ParentsPanel");
  auto& parents = holder.addComponent<ParentsPanel>();
  // Captured by value below, since the callbacks outlive this function's locals.
  engine::Ref<ParentsPanel> target(parents);

  // At 170 across, a centre 110 in leaves 25 to each edge; roundButton's own label size would be
  // 40.8.
  SceneObject& button =
      roundButton(canvas, "Parents_Button", "Parents", {0, 1}, {110, -110}, 170, {0.55f, 0.55f, 0.60f});
  // Small print, for the grown-ups: the word fits the button on one line.
  if (auto* label = button.findChild("Label"))
    if (auto* text = label->getComponent<engine::Text>()) text->setFontSize(34);
  button.getComponent<engine::Button>()->onClick([target] {
    if (auto* p = target.get()) p->Open();
  });

  // Made the first time the check is passed, on a canvas of its own above
  // the screen's, so that it takes every press.
  parents.Prefab_Panel = {"Parents_Panel", [target](SceneObject& root) {
                            // 15 also beats the room's loading canvas, which sorts at 10.
                            root.addComponent<engine::Canvas>().setSortingOrder(15);
                            SceneObject& shade = element(root, "Parents_Shade", {0, 0}, {1, 1}, {0, 0}, {0, 0});
                            shade.addComponent<engine::Image>().setColor({0.05f, 0.08f, 0.10f, 0.86f});
                            panelCard(shade, target);
                          }};
}

}  // namespace scenes
