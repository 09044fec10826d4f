// Helpers for scene builders: the one way to put a shape in a scene, and the
// interface elements' layout.
#pragma once

#include <string>

#include "engine/interface/ui.h"
#include "engine/math.h"
#include "engine/render/render.h"
#include "engine/ref.h"
#include "engine/world.h"

namespace scenes {

// The engine's names every scene builder writes, taken into the scenes'
// namespace once.
using engine::Color;
using engine::SceneObject;
using engine::Shape;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// A scene object drawn as a coloured shape. Under a parent, the position,
// scale and Euler angles are local; at the top of the scene, world ones.
engine::SceneObject& shape(engine::SceneObject& parent, const std::string& name, engine::Shape form,
                           engine::Color color, engine::Vec3 position, engine::Vec3 scale, engine::Vec3 euler = {});
engine::SceneObject& shape(engine::World& world, const std::string& name, engine::Shape form, engine::Color color,
                           engine::Vec3 position, engine::Vec3 scale, engine::Vec3 euler = {});

// What a scene editor sets on a particle effect: the start colour, particles
// a second, their life in seconds, speed, size, the cone's half angle in
// degrees, the fall, how many live at once, and how long a play emits, whether
// it plays again, and what becomes of the object once it is over.
struct Spray {
  engine::Color color{1, 1, 1, 1};
  float rate = 10;
  float lifetime = 1;
  float speed = 1;
  float size = 0.2f;
  float spread = 25;
  float gravity = 0;
  int most = 200;
  float duration = 5;
  bool looping = true;
  engine::ParticleEffect::EndAction end = engine::ParticleEffect::EndAction::None;
};
engine::ParticleEffect& spray(engine::SceneObject& object, const Spray& look);

// An empty object that marks a place: a tool's rest, a target, where a
// gesture ends. At the top of the scene the position is a world one, under a
// parent a local one; Euler angles and scale as the scene editor sets them.
engine::SceneObject& point(engine::World& world, const std::string& name, engine::Vec3 position,
                           engine::Vec3 euler = {}, engine::Vec3 scale = {1, 1, 1});
engine::SceneObject& point(engine::SceneObject& parent, const std::string& name, engine::Vec3 position);

// A child of `parent` carrying a UIElement: anchors as fractions of the
// parent's rectangle, position and size in reference pixels.
engine::SceneObject& element(engine::SceneObject& parent, const std::string& name, engine::Vec2 anchorMin,
                             engine::Vec2 anchorMax, engine::Vec2 position, engine::Vec2 size);

// Paints an element with an image: `color` over its rectangle, or tinting
// `sprite` when one is given; `takesRays` false lets presses through to what
// lies under it.
engine::Image& paint(engine::SceneObject& element, engine::Color color, const std::string& sprite = {},
                     bool takesRays = true);

// An element that shows a line of text in its rectangle.
engine::SceneObject& textElement(engine::SceneObject& parent, const std::string& name, const std::string& text,
                                 engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 position,
                                 engine::Vec2 size, float fontSize, engine::Color color);

// Dark ink on a light colour, white on a dark one, so that a label stays
// readable on whatever it is printed on.
engine::Color inkOn(engine::Color background);

// A wide rectangular button centred on `parent` at `position`, its label (in
// inkOn its colour) its only child: the buttons of the panels that ask the
// player or the parents something.
engine::Button& wideButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                           engine::Vec2 position, engine::Vec2 size, engine::Color color, float fontSize);

// The label of a button made by wideButton.
engine::Text& wideButtonLabel(engine::Button& button);

// The name of the white disc with a soft edge (an asset, loaded once per
// world); interface images tint it with their colour.
std::string circleTexture(engine::World& world);

// The name of a list's element, "List[i]", as the objects made for a list
// field are named.
std::string indexed(const std::string& list, int i);

// The name of the texture assets/textures/<name>.png, loaded into the world
// once; a missing file is logged and draws as a plain rectangle.
std::string texture(engine::World& world, const std::string& name);

// A tool's icon: a square image of the texture `look`, inactive until its
// step, whose press hands `type` to the room's PointerDown (the tool comes
// out under the finger). `takesRays` false leaves the image out of the
// interface's hit tests, as the kitchen's icons are.
template <class Room>
engine::SceneObject& pressIcon(engine::SceneObject& canvas, const std::string& name, engine::Vec2 anchor,
                               engine::Vec2 position, float size, const std::string& look, Room& room,
                               const std::string& type, bool takesRays = true) {
  engine::SceneObject& o = element(canvas, name, anchor, anchor, position, {size, size});
  auto& image = o.addComponent<engine::Image>();
  image.setSprite(texture(canvas.world(), look));
  if (!takesRays) image.setRaycastTarget(false);
  o.addComponent<engine::PointerDownHandler>().add(
      [target = engine::Ref<Room>(room)](const std::string& t) {
        if (auto* r = target.get()) r->PointerDown(t);
      },
      type);
  o.setActive(false);
  return o;
}

}  // namespace scenes
