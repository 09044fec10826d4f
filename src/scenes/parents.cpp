#include "scenes/parents.h"

#include "engine/interface/ui.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "shell/parents.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;

const Color kCard{0.97f, 0.95f, 0.90f, 1};
const Color kInk{0.15f, 0.12f, 0.10f, 1};
const Color kSwitch{0.30f, 0.45f, 0.62f, 1};
const Color kDone{0.30f, 0.62f, 0.38f, 1};

// A wide button whose label is its only child.
engine::Text& wideButton(SceneObject& parent, const std::string& name, engine::Vec2 position, Color color,
                         std::function<void()> onClick) {
  SceneObject& o = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {760, 150});
  o.addComponent<engine::Image>().setColor(color);
  o.addComponent<engine::Button>().onClick(std::move(onClick));
  SceneObject& label = textElement(o, name + "_Label", "", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 54, inkOn(color));
  return *label.getComponent<engine::Text>();
}

}  // namespace

void parentsCorner(SceneObject& canvas) {
  SceneObject& holder = canvas.createChild("ParentsPanel");
  auto& parents = holder.addComponent<ParentsPanel>();
  engine::Ref<ParentsPanel> target(parents);

  SceneObject& button =
      roundButton(canvas, "Parents_Button", "Parents", {0, 1}, {110, -110}, 170, {0.55f, 0.55f, 0.60f});
  // Small print, for the grown-ups: the word fits the button on one line.
  if (auto* label = button.findChild("Label"))
    if (auto* text = label->getComponent<engine::Text>()) text->setFontSize(34);
  button.getComponent<engine::Button>()->onClick([target] {
    if (auto* p = target.get()) p->Open();
  });

  // Last under the canvas, so it is drawn over the rest and takes the presses.
  SceneObject& panel = element(canvas, "Parents_Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.addComponent<engine::Image>().setColor({0.05f, 0.08f, 0.10f, 0.86f});
  SceneObject& card = element(panel, "Parents_Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 900});
  card.addComponent<engine::Image>().setColor(kCard);
  textElement(card, "Parents_Title", "Parents", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 340}, {800, 110}, 76, kInk);
  textElement(card, "Parents_Note", "Tap a switch to turn it on or off.", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 250},
              {860, 70}, 40, kInk);
  parents.Ads_Label = &wideButton(card, "Parents_Ads", {0, 100}, kSwitch, [target] {
    if (auto* p = target.get()) p->ToggleAds();
  });
  parents.Links_Label = &wideButton(card, "Parents_Links", {0, -80}, kSwitch, [target] {
    if (auto* p = target.get()) p->ToggleLinks();
  });
  wideButton(card, "Parents_Done", {0, -300}, kDone, [target] {
    if (auto* p = target.get()) p->Close();
  }).setText("Done");
  panel.setActive(false);
  parents.Panel = &panel;
}

}  // namespace scenes
