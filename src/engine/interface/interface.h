// The interface service: cameras, interface elements and the debug panel.
//
// Interface turns the primary pointer into clicks and pointer-downs on the
// interface right after input is sampled, before any behaviour hook, and
// answers input scripts' "@Name" targets with a screen point. It does not
// consume the pointer: world.input() still reports every press. While the
// world is held only the hold's own interface takes the pointer.
//
// The service is added by the first camera or interface component put in a
// world, so scene builders need not add it themselves.
#pragma once

#include <optional>
#include <vector>

#include "engine/interface/camera.h"
#include "engine/interface/gui.h"
#include "engine/interface/ui.h"
#include "engine/ref.h"
#include "engine/world.h"

namespace engine {

class Interface : public Service {
 public:
  explicit Interface(World& world);
  // The world's interface service, added on first use.
  static Interface& in(World& world);

  // Canvases active and enabled, by sortingOrder (creation order among equal
  // ones): the order in which they draw.
  std::vector<Canvas*> canvasesInDrawOrder() const;
  // Every element active in the hierarchy under those canvases, in draw order
  // (see ui.h): the renderer draws them in this order, the pointer hits the
  // last one under it.
  std::vector<UIElement*> elementsInDrawOrder() const;
  // The element that takes the pointer at a screen point (pixels, origin
  // bottom left), or null.
  UIElement* raycast(Vec2 screen) const;
  // Whether the primary pointer is over an element that takes it (a button,
  // a pointer-down handler, an image that is a raycast target): gameplay
  // that reacts to presses anywhere asks this to leave the interface's
  // presses alone. world.input() itself still reports every press.
  bool isPointerOverElement() const;

  // What an input script's "@Name" aims at: an element's rectangle centre, or
  // an object's position through the camera that draws it (the highest depth
  // whose culling mask takes its layer and whose view holds it), when it is
  // in front of that camera.
  std::optional<Vec2> screenPointOf(const SceneObject& object) const;

  std::vector<Slot> stages() const override { return {{Stage::Input}}; }
  void run(Stage, const Time&) override {
    processInput();
    backKey();
  }

 private:
  void processInput();
  // Escape is the back key, as on a phone: it clicks the screen's back
  // button (Button::setBackKey) through the button's own click, so whatever
  // keeps the button from a click keeps it from the key; a screen with no
  // back button is left, and with it the game (World::quit). Not while the
  // world is held: the key is no more the game's than the pointer is.
  void backKey();
  // What the pointer hits, among what holds the world while it is held.
  UIElement* hitWhileHeld(Vec2 at) const;
  World& world_;
  Ref<Button> pressedButton_;  // the button the primary pointer went down on
};

}  // namespace engine
