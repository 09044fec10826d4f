/*
 * Builds the small pieces that scene builders put together: coloured shapes, particle effects,
 * place markers, and interface elements with their images, texts and buttons. The interface
 * helpers stack up: element creates the child and lays it out, paint and textElement add what is
 * drawn, and wideButton combines all three. Objects are owned by the world or parent that creates
 * them; callers get references to configure further. Textures are passed around by name, with the
 * world's texture store holding the loaded images.
 */
#include "scenes/ui_kit.h"

#include "engine/interface/ui.h"
#include "engine/render/render.h"

namespace scenes {

namespace {

// Shared by both shape overloads, which differ only in where the object is created; the pose is
// always written as a local one.
engine::SceneObject& dress(engine::SceneObject& o, engine::Shape form, engine::Color color, engine::Vec3 position,
                           engine::Vec3 scale, engine::Vec3 euler) {
  o.setLocalPosition(position);
  o.setLocalScale(scale);
  o.setLocalEulerAngles(euler);
  o.addComponent<engine::MeshRenderer>(form, color);
  return o;
}

}  // namespace

engine::SceneObject& shape(engine::SceneObject& parent, const std::string& name, engine::Shape form,
                           engine::Color color, engine::Vec3 position, engine::Vec3 scale, engine::Vec3 euler) {
  return dress(parent.createChild(name), form, color, position, scale, euler);
}

// At the top of the scene the local pose is the world pose.
engine::SceneObject& shape(engine::World& world, const std::string& name, engine::Shape form, engine::Color color,
                           engine::Vec3 position, engine::Vec3 scale, engine::Vec3 euler) {
  return dress(world.createObject(name), form, color, position, scale, euler);
}

// Adds a new effect on every call and copies the whole look into it, so later changes to the Spray
// do not reach the effect.
engine::ParticleEffect& spray(engine::SceneObject& object, const Spray& look) {
  auto& fx = object.addComponent<engine::ParticleEffect>();
  fx.setStartColor(look.color);
  fx.setEmissionRate(look.rate);
  fx.setStartLifetime(look.lifetime);
  fx.setStartSpeed(look.speed);
  fx.setStartSize(look.size);
  fx.setSpreadAngle(look.spread);
  fx.setGravity(look.gravity);
  fx.setMaxParticles(look.most);
  fx.setDuration(look.duration);
  fx.setLooping(look.looping);
  fx.setEndAction(look.end);
  return fx;
}

// Scale and angles are written only when they differ from the defaults, by exact comparison.
engine::SceneObject& point(engine::World& world, const std::string& name, engine::Vec3 position, engine::Vec3 euler,
                           engine::Vec3 scale) {
  engine::SceneObject& o = world.createObject(name);
  o.setPosition(position);
  if (scale != engine::Vec3{1, 1, 1}) o.setLocalScale(scale);
  if (euler != engine::Vec3{}) o.setLocalEulerAngles(euler);
  return o;
}

engine::SceneObject& point(engine::SceneObject& parent, const std::string& name, engine::Vec3 position) {
  engine::SceneObject& o = parent.createChild(name);
  o.setLocalPosition(position);
  return o;
}

engine::SceneObject& element(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchorMin,
                             engine::Vec2 anchorMax, engine::Vec2 position, engine::Vec2 size) {
  engine::SceneObject& o = parent.createChild(name);
  auto& e = o.addComponent<engine::UIElement>();
  e.setAnchorMin(anchorMin);
  e.setAnchorMax(anchorMax);
  e.setAnchoredPosition(position);
  e.setSizeDelta(size);
  return o;
}

// An empty sprite name leaves the image's sprite unset, and the raycast flag is only ever switched
// off, never on.
engine::Image& paint(engine::SceneObject& element, engine::Color color, const std::string& sprite, bool takesRays) {
  auto& image = element.addComponent<engine::Image>();
  if (!sprite.empty()) image.setSprite(sprite);
  image.setColor(color);
  if (!takesRays) image.setRaycastTarget(false);
  return image;
}

engine::SceneObject& textElement(engine::SceneObject& parent, const std::string& name, const std::string& text,
                                 engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 position,
                                 engine::Vec2 size, float fontSize, engine::Color color) {
  engine::SceneObject& o = element(parent, name, anchorMin, anchorMax, position, size);
  auto& t = o.addComponent<engine::Text>();
  t.setText(text);
  t.setFontSize(fontSize);
  t.setColor(color);
  return o;
}

// Weighs green most and blue least, and ignores alpha. For example {0.95, 0.55, 0.25} gives about
// 0.613, over 0.6, so dark ink; {0.90, 0.30, 0.32} gives about 0.429, so white. Exactly 0.6 also
// gets white.
engine::Color inkOn(engine::Color background) {
  const float luminance = 0.2126f * background.r + 0.7152f * background.g + 0.0722f * background.b;
  return luminance > 0.6f ? engine::Color{0.15f, 0.12f, 0.1f, 1} : engine::Color{1, 1, 1, 1};
}

engine::Button& wideButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                           engine::Vec2 position, engine::Vec2 size, engine::Color color, float fontSize) {
  engine::SceneObject& o = element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  paint(o, color);
  auto& button = o.addComponent<engine::Button>();
  // Anchors at opposite corners with a zero size delta stretch the label over the whole button.
  // wideButtonLabel looks it up by this name, so the suffix must match there.
  textElement(o, name + "_Label", label, {0, 0}, {1, 1}, {0, 0}, {0, 0}, fontSize, inkOn(color));
  return button;
}

// Searches by the object's current name, so neither the button nor its label may be renamed after
// wideButton made them; the result is dereferenced unchecked.
engine::Text& wideButtonLabel(engine::Button& button) {
  return *button.object().findChild(button.object().name() + "_Label")->getComponent<engine::Text>();
}

// For example, "VoiceLab_Hint" and 1 give "VoiceLab_Hint[1]".
std::string indexed(const std::string& list, int i) { return list + "[" + std::to_string(i) + "]"; }

// The lookup comes first so that repeated calls do not load again. The name is returned whether or
// not the load succeeded.
std::string texture(engine::World& world, const std::string& name) {
  auto& textures = engine::Textures::in(world);
  if (!textures.find(name)) textures.loadAsset(world, name, "textures/" + name + ".png");
  return name;
}

std::string circleTexture(engine::World& world) { return texture(world, "ui_circle"); }

}  // namespace scenes
