/*
 * Works out where interface elements land on the screen, and applies the state changes and handler
 * calls of the components. No layout is stored: a query climbs from the object to the nearest
 * Canvas, or to the screen if there is none, and then combines frames on the way back down. A
 * changed anchor, scale or screen size therefore shows in the next query. Attaching a component
 * here asks for the world's Interface, which draws on these rectangles and active tests.
 */
#include "engine/interface/ui.h"

#include <algorithm>

#include "engine/interface/interface.h"
#include "engine/world.h"

namespace engine {

namespace detail {

// How an object lays out its children: a map from its local units to screen
// pixels (pixel = origin + scale * unit, per axis) and its rectangle in those
// units.
struct LayoutFrame {
  Vec2 origin{0, 0};
  Vec2 scale{1, 1};
  Rect local;

  Vec2 toScreen(Vec2 u) const { return {origin.x + scale.x * u.x, origin.y + scale.y * u.y}; }
  Rect toScreen(Rect r) const {
    // The two corners are mapped separately because a negative scale swaps them; min and abs then
    // keep the width and height from going negative. With origin 100 and scale -2, units 0 to 10
    // map to 100 and 80, giving x 80 and width 20.
    Vec2 a = toScreen(Vec2{r.x, r.y});
    Vec2 b = toScreen(Vec2{r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
};

LayoutFrame screenFrame(const World& world) {
  const Screen& s = world.screen();
  return {{0, 0}, {1, 1}, {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}};
}

LayoutFrame frameOf(const SceneObject& o);

// The frame an object's UIElement is laid out in: the nearest object above it
// that carries a UIElement or a Canvas, else the screen.
LayoutFrame parentFrameOf(const SceneObject& o) {
  // The search starts at the parent, so an object never serves as its own frame. Objects passed
  // over add nothing to the layout, not even their localScale.
  for (const SceneObject* p = o.parent(); p; p = p->parent())
    if (p->getComponent<Canvas>() || p->getComponent<UIElement>()) return frameOf(*p);
  return screenFrame(o.world());
}

// Where an element's pivot lands in its parent's units, and its size there.
struct Placement {
  Vec2 pivotPoint;
  Vec2 size;
};

// Resolves the anchors against the parent's rectangle, whose x and y may be negative because an
// element's local rectangle is built around its pivot. In a parent from -100 to 100, anchors 0 and
// 1 with sizeDelta -20 give a size of 180; with pivot 0.5 and no anchored position the pivot lands
// at 0.
Placement place(const UIElement& e, const Rect& parent) {
  const Vec2 lo{parent.x + e.anchorMin().x * parent.width, parent.y + e.anchorMin().y * parent.height};
  const Vec2 hi{parent.x + e.anchorMax().x * parent.width, parent.y + e.anchorMax().y * parent.height};
  const Vec2 box = hi - lo;
  const Vec2 size = box + e.sizeDelta();
  const Vec2 ref{lo.x + box.x * e.pivot().x, lo.y + box.y * e.pivot().y};
  return {ref + e.anchoredPosition(), size};
}

LayoutFrame frameOf(const SceneObject& o) {
  if (const Canvas* c = o.getComponent<Canvas>()) {
    // Dividing the screen size by k makes the local rectangle cover the whole screen once scaled
    // back. A 1080x960 screen gives k = 0.5 and a local rectangle of 2160x1920, wider than the
    // reference.
    const float k = c->scaleFactor();
    const Screen& s = o.world().screen();
    return {{0, 0}, {k, k}, {0, 0, static_cast<float>(s.width) / k, static_cast<float>(s.height) / k}};
  }
  if (const UIElement* e = o.getComponent<UIElement>()) {
    const LayoutFrame parent = parentFrameOf(o);
    const Placement p = place(*e, parent.local);
    const Vec3 s = o.localScale();
    LayoutFrame f;
    f.origin = parent.toScreen(p.pivotPoint);
    // Scales multiply down the hierarchy, so children inherit this element's localScale on top of
    // the canvas factor.
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    // Unit 0 is the pivot, which is what makes scaling turn about it: a width of 200 with pivot
    // 0.5 runs from -100 to 100.
    f.local = {-e->pivot().x * p.size.x, -e->pivot().y * p.size.y, p.size.x, p.size.y};
    return f;
  }
  return parentFrameOf(o);
}

}  // namespace detail

// ---------------------------------------------------------------- Canvas

void Canvas::attached() { Interface::in(world()); }

float Canvas::scaleFactor() const {
  const Screen& s = world().screen();
  const float k = std::min(static_cast<float>(s.width) / kReferenceResolution.x,
                           static_cast<float>(s.height) / kReferenceResolution.y);
  // A screen with no width or height would give 0, and frameOf() divides by this value.
  return k > 0 ? k : 1.0f;
}

Rect Canvas::screenRect() const { return detail::screenFrame(world()).local; }

bool Canvas::isActiveAndEnabled() const { return enabled_ && !object().destroyed() && object().activeInHierarchy(); }

// ---------------------------------------------------------------- UIElement

void UIElement::attached() { Interface::in(world()); }

Rect UIElement::screenRect() const {
  if (object().getComponent<Canvas>()) return detail::screenFrame(world()).local;
  const detail::LayoutFrame f = detail::frameOf(object());
  return f.toScreen(f.local);
}

Vec2 UIElement::screenPosition() const {
  // A canvas frame has its origin at the screen's corner, not at the pivot, so the pivot's point
  // is worked out from the screen size here.
  if (object().getComponent<Canvas>()) {
    const Rect r = detail::screenFrame(world()).local;
    return {r.width * pivot_.x, r.height * pivot_.y};
  }
  return detail::frameOf(object()).origin;
}

// Runs the layout backwards: the screen point is turned into parent units, then the anchor
// reference is taken off. With parent origin 540, scale 0.5 and a reference of 50, asking for x =
// 640 gives 200 units and an anchored x of 150.
void UIElement::setScreenPosition(Vec2 p) {
  if (object().getComponent<Canvas>()) return;  // the canvas stays on the screen
  const detail::LayoutFrame parent = detail::parentFrameOf(object());
  // The conversion below divides by both scales, so a zero on one axis leaves both coordinates as
  // they were.
  if (parent.scale.x == 0 || parent.scale.y == 0) return;
  const Vec2 wanted{(p.x - parent.origin.x) / parent.scale.x, (p.y - parent.origin.y) / parent.scale.y};
  // Where the pivot would sit with no anchored position.
  const Vec2 ref = detail::place(*this, parent.local).pivotPoint - anchoredPosition_;
  anchoredPosition_ = wanted - ref;
}

Canvas* UIElement::canvas() const { return object().getComponentInParent<Canvas>(); }

// ---------------------------------------------------------------- Image

void Image::attached() { Interface::in(world()); }

void Image::setFillAmount(float f) {
  f = f >= 1 ? 1 : (f > 0 ? f : 0);  // NaN reads as empty
  // The comparison follows the clamp, so setting 1.5 on a full image changes nothing and traces
  // nothing.
  if (f == fillAmount_) return;
  fillAmount_ = f;
  if (!object().beingBuilt()) world().trace().event("fill").field("object", object().name()).field("amount", f);
}

bool Image::isActiveAndEnabled() const { return enabled_ && !object().destroyed() && object().activeInHierarchy(); }

// ---------------------------------------------------------------- Text

void Text::attached() { Interface::in(world()); }

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  world().trace().event("text").field("object", object().name()).field("text", text_);
}

bool Text::isActiveAndEnabled() const { return enabled_ && !object().destroyed() && object().activeInHierarchy(); }

// ---------------------------------------------------------------- Button

void Button::attached() { Interface::in(world()); }

void Button::setInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  world().trace().event("interactable").field("object", object().name()).field("on", on);
}

bool Button::isActiveAndEnabled() const { return enabled_ && !object().destroyed() && object().activeInHierarchy(); }

// The conditions are tested here rather than by the caller, so every route to a click obeys them.
// The event is traced before the handlers run, and even when there are none.
void Button::click() {
  if (!interactable_ || !isActiveAndEnabled()) return;
  world().trace().event("click").field("object", object().name());
  // A handler may add handlers or load a scene; run the ones there were.
  const auto handlers = handlers_;
  // The loop reads only the copy, so clearing the handlers during a click does not stop the rest.
  // Calling an empty std::function would throw, hence the test.
  for (const auto& h : handlers)
    if (h) h();
}

// ---------------------------------------------------------------- PointerDownHandler

void PointerDownHandler::attached() { Interface::in(world()); }

bool PointerDownHandler::isActiveAndEnabled() const {
  return enabled_ && !object().destroyed() && object().activeInHierarchy();
}

// Unlike Button::click(), this does not test isActiveAndEnabled(); that is left to the caller. The
// handlers are copied first so that one of them may add to or clear the list while it is being
// run.
void PointerDownHandler::fire() {
  const auto handlers = handlers_;
  for (const auto& e : handlers)
    if (e.handler) e.handler(e.argument);
}

}  // namespace engine
