#include "engine/interface/interface.h"

#include <algorithm>

namespace engine {

namespace {

bool isTarget(const SceneObject& o) {
  if (const Image* img = o.getComponent<Image>()) return img->enabled() && img->raycastTarget();
  return o.getComponent<Button>() || o.getComponent<PointerDownHandler>();
}

// The nearest enabled component of type T at or above the object.
template <class T>
T* handlerFor(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent())
    for (T* t : p->getComponents<T>())
      if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

void collect(const SceneObject& o, std::vector<UIElement*>& out) {
  if (o.destroyed() || !o.activeSelf()) return;
  if (UIElement* e = o.getComponent<UIElement>()) out.push_back(e);
  for (const SceneObject* c : o.children()) collect(*c, out);
}

}  // namespace

Interface::Interface(World& world) : world_(world) {
  world_.addScreenPointResolver([this](const SceneObject& o) { return screenPointOf(o); });
}

Interface& Interface::in(World& world) {
  if (Interface* s = world.service<Interface>()) return *s;
  return world.addService<Interface>(world);
}

std::vector<Canvas*> Interface::canvasesInDrawOrder() const {
  std::vector<Canvas*> out;
  for (const auto& o : world_.objects()) {
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    // A canvas under another canvas is drawn as part of it.
    if (o->parent() && o->parent()->getComponentInParent<Canvas>()) continue;
    if (Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return out;
}

std::vector<UIElement*> Interface::elementsInDrawOrder() const {
  std::vector<UIElement*> out;
  for (const Canvas* c : canvasesInDrawOrder()) collect(c->object(), out);
  return out;
}

UIElement* Interface::raycast(Vec2 screen) const {
  const std::vector<UIElement*> order = elementsInDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (isTarget((*it)->object()) && (*it)->screenRect().contains(screen)) return *it;
  return nullptr;
}

bool Interface::isPointerOverElement() const { return raycast(world_.sampledInput().pointerPosition()) != nullptr; }

std::optional<Vec2> Interface::screenPointOf(const SceneObject& object) const {
  if (const UIElement* e = object.getComponent<UIElement>()) return e->screenRect().center();
  // Through the camera that draws the object: the one on top (highest depth)
  // whose culling mask takes the object's layer and whose view holds it. An
  // object in front of such a camera but outside every view is still aimed
  // at through the topmost one, as an off-screen point.
  const std::uint32_t bit = 1u << static_cast<unsigned>(object.layer());
  std::optional<Vec2> offView;
  const std::vector<Camera*> cameras = Camera::allByDepth(world_);
  for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
    const Camera& cam = **it;
    if (!(cam.cullingMask() & bit)) continue;
    const Vec3 p = cam.worldToScreenPoint(object.position());
    if (p.z <= 0) continue;
    const Vec2 point{p.x, p.y};
    if (cam.pixelRect().contains(point)) return point;
    if (!offView) offView = point;
  }
  return offView;
}

namespace {
bool within(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}
}  // namespace

UIElement* Interface::hitWhileHeld(Vec2 at) const {
  UIElement* hit = raycast(at);
  if (!world_.held()) return hit;
  // Only what holds the world takes the pointer; the rest of the screen is
  // behind it.
  const SceneObject* root = world_.holdInputRoot();
  return hit && root && within(hit->object(), *root) ? hit : nullptr;
}

void Interface::backKey() {
  if (!world_.input().keyPressed(Key::Escape)) return;
  for (const auto& object : world_.objects()) {
    if (object->destroyed()) continue;
    if (Button* b = object->getComponent<Button>(); b && b->backKey()) {
      b->click();
      return;
    }
  }
  world_.quit();
}

void Interface::processInput() {
  const Input& in = world_.sampledInput();
  const Vec2 at = in.pointerPosition();
  if (in.pointerPressed()) {
    UIElement* hit = hitWhileHeld(at);
    pressedButton_ = hit ? handlerFor<Button>(hit->object()) : nullptr;
    if (PointerDownHandler* h = hit ? handlerFor<PointerDownHandler>(hit->object()) : nullptr) h->fire();
  }
  if (in.pointerReleased()) {
    Button* down = pressedButton_.get();
    pressedButton_ = nullptr;
    if (!down) return;
    // The handlers of the press may have changed the interface: look again.
    UIElement* hit = hitWhileHeld(at);
    if (hit && handlerFor<Button>(hit->object()) == down) down->click();
  }
}

}  // namespace engine
