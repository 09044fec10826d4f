/*
 * Puts the sound switch, the back button and the quit question on a canvas the caller supplies.
 * roomControls builds on soundButton, while quitQuestion stands apart and leaves only a holder
 * object behind, with a template for the panel. The handlers that reach a component go through an
 * engine::Ref and test it first, so a press after the component is gone does nothing.
 */
#include "scenes/controls.h"

#include "engine/interface/ui.h"
#include "scenes/icons.h"
#include "scenes/room.h"
#include "scenes/ui_kit.h"
#include "scenes/wide_button.h"
#include "shell/controls.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;

constexpr float kSize = 130;
const Color kControl{0.55f, 0.55f, 0.60f};

// A round button of the room bar's look with an icon in place of a label.
SceneObject& iconButton(SceneObject& canvas, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                        const std::string& sprite, engine::Ref<engine::Image>* icon = nullptr) {
  // The callback captures this function's parameters by reference, so it must run before
  // roundButton returns; soundButton also reads the icon it fills in straight afterwards.
  return roundButton(canvas, name, "", anchor, position, kSize, kControl, [&](SceneObject& button) {
    SceneObject& o =
        element(button, name + "_Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSize * 0.62f, kSize * 0.62f});
    auto& image = o.addComponent<engine::Image>();
    image.setSprite(sprite);
    // The icon lies over the middle of the button, so it must not take presses meant for the
    // button.
    image.setRaycastTarget(false);
    if (icon) *icon = &image;
  });
}

}  // namespace

void soundButton(SceneObject& canvas) {
  engine::World& world = canvas.world();
  engine::Ref<engine::Image> icon;
  SceneObject& button =
      iconButton(canvas, "Sound_Button", {1, 1}, {-100, -100}, drawnIcon(world, Icon::SoundOn), &icon);
  auto& sound = button.addComponent<SoundButton>();
  sound.Icon = icon;
  sound.Sprite_On = drawnIcon(world, Icon::SoundOn);
  sound.Sprite_Off = drawnIcon(world, Icon::SoundOff);
  button.getComponent<engine::Button>()->onClick([target = engine::Ref<SoundButton>(sound)] {
    if (auto* s = target.get()) s->Toggle();
  });
}

void roomControls(SceneObject& canvas) {
  soundButton(canvas);
  SceneObject& back = iconButton(canvas, "Back_Button", {0, 1}, {100, -100}, drawnIcon(canvas.world(), Icon::Back));
  // The world is captured by reference and has to outlive the button.
  back.getComponent<engine::Button>()->onClick([&world = canvas.world()] { goBack(world); });
}

void quitQuestion(SceneObject& canvas) {
  SceneObject& holder = canvas.createChild("Quit_Ask");
  auto& question = holder.addComponent<QuitQuestion>();
  // Not an interface element: nothing to press, only the back key's button.
  auto& ask = holder.addComponent<engine::Button>();
  ask.setBackKey(true);
  engine::Ref<QuitQuestion> target(question);
  ask.onClick([target] {
    if (auto* q = target.get()) q->Ask();
  });
  // The template stays in the component after this function returns, so its builder captures the
  // Ref by value; a reference to the local would dangle.
  question.Prefab_Question = {
      "Quit_Question", [target](SceneObject& root) {
        root.addComponent<engine::Canvas>().setSortingOrder(20);
        // Anchors from 0 to 1 with no extra size stretch the shade over the whole canvas.
        SceneObject& shade = element(root, "Quit_Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        shade.addComponent<engine::Image>().setColor({0.05f, 0.08f, 0.10f, 0.7f});
        auto cancel = [target] {
          if (auto* q = target.get()) q->Cancel();
        };
        // A press beside the question keeps playing.
        shade.addComponent<engine::Button>().onClick(cancel);
        SceneObject& card = element(shade, "Quit_Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 520});
        card.addComponent<engine::Image>().setColor({0.97f, 0.95f, 0.90f, 1});
        textElement(card, "Quit_Title", "Leave the game?", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 130}, {800, 110}, 72,
                    {0.15f, 0.12f, 0.10f, 1});
        // Centres at -190 and 190 with a width of 340 leave a gap of 40 between the two buttons.
        wideButton(card, "Quit_Yes", "Quit", {-190, -90}, {340, 150}, {0.62f, 0.36f, 0.36f}, 60).onClick([target] {
          if (auto* q = target.get()) q->Quit();
        });
        wideButton(card, "Quit_No", "Stay", {190, -90}, {340, 150}, {0.30f, 0.62f, 0.38f}, 60).onClick(cancel);
      }};
}

}  // namespace scenes
