/*
 * Builds the microphone sign and its speech bubble out of tinted circle sprites, drawn icons and a
 * text, all placed from the canvas's centre. Three looks of the sign lie on one spot under a
 * holder, and the holder's MicSign component is given pointers to them and to the bubble. Nothing
 * here switches between them after the build.
 */
#include "scenes/mic_sign.h"

#include "engine/interface/ui.h"
#include "scenes/icons.h"
#include "scenes/ui_kit.h"
#include "shell/mic_sign.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;

// Left of the pet's head, and the bubble up to its right, clear of the shelf.
constexpr Vec2 kSignAt{-250, 170};
constexpr float kSign = 120;
constexpr Vec2 kBubbleAt{230, 330};

// The icon takes 0.7 of the disc, 120 * 0.7 = 84 units; neither image is a raycast target, so
// presses pass through the sign.
SceneObject& sign(SceneObject& parent, const std::string& name, Color disc, Icon icon) {
  SceneObject& o = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSign, kSign});
  auto& back = o.addComponent<engine::Image>();
  back.setSprite(circleTexture(parent.world()));
  back.setColor(disc);
  back.setRaycastTarget(false);
  SceneObject& mark = element(o, name + "_Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kSign * 0.7f, kSign * 0.7f});
  auto& image = mark.addComponent<engine::Image>();
  image.setSprite(drawnIcon(parent.world(), icon));
  image.setRaycastTarget(false);
  return o;
}

SceneObject& disc(SceneObject& parent, const std::string& name, Vec2 at, Vec2 size) {
  SceneObject& o = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  auto& image = o.addComponent<engine::Image>();
  image.setSprite(circleTexture(parent.world()));
  image.setColor({1, 1, 1, 1});
  image.setRaycastTarget(false);
  return o;
}

}  // namespace

void micSign(SceneObject& canvas) {
  SceneObject& holder = element(canvas, "MicSign", {0.5f, 0.5f}, {0.5f, 0.5f}, kSignAt, {kSign, kSign});
  auto& micSign = holder.addComponent<MicSign>();
  micSign.Listening = &sign(holder, "MicSign_Listening", {0.45f, 0.50f, 0.58f, 0.9f}, Icon::Microphone);
  micSign.Hearing = &sign(holder, "MicSign_Hearing", {0.25f, 0.70f, 0.35f, 1}, Icon::Microphone);
  micSign.None = &sign(holder, "MicSign_None", {0.80f, 0.30f, 0.30f, 0.95f}, Icon::MicrophoneCrossed);
  // The three looks overlap exactly, so just Listening starts active.
  micSign.Hearing->setActive(false);
  micSign.None->setActive(false);

  // A speech bubble: an oval with two small ones trailing down to the pet.
  SceneObject& bubble = element(canvas, "SaySomething_Bubble", {0.5f, 0.5f}, {0.5f, 0.5f}, kBubbleAt, {540, 170});
  // Offsets are from the bubble's centre: the smaller disc ends up at 230 - 235 = -5, 330 - 160 =
  // 170 on the canvas.
  disc(bubble, "SaySomething_Tail[0]", {-200, -110}, {56, 56});
  disc(bubble, "SaySomething_Tail[1]", {-235, -160}, {32, 32});
  disc(bubble, "SaySomething_Oval", {0, 0}, {540, 170});
  textElement(bubble, "SaySomething_Text", "Say something!", {0, 0}, {1, 1}, {0, 0}, {0, 0}, 56,
              {0.15f, 0.12f, 0.10f, 1});
  // The bubble hangs from the canvas, not the holder, so hiding the holder would leave it showing.
  micSign.Bubble = &bubble;
}

}  // namespace scenes
