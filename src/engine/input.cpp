#include "engine/input.h"

#include <algorithm>

namespace engine {

std::optional<Key> keyFromName(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<Key>(name[0] - 'A');
  static const std::pair<std::string_view, Key> named[] = {
      {"1", Key::Alpha1},
      {"2", Key::Alpha2},
      {"3", Key::Alpha3},
      {"Keypad1", Key::Keypad1},
      {"Keypad2", Key::Keypad2},
      {"Keypad3", Key::Keypad3},
      {"KeypadPlus", Key::KeypadPlus},
      {"KeypadMinus", Key::KeypadMinus},
      {"Minus", Key::Minus},
      {"Up", Key::Up},
      {"Down", Key::Down},
      {"Left", Key::Left},
      {"Right", Key::Right},
      {"Space", Key::Space},
      {"Escape", Key::Escape},
  };
  for (auto& [n, k] : named)
    if (n == name) return k;
  return std::nullopt;
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::beginFrame() {
  pressed_ = released_ = false;
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  for (auto& k : keys_) k.pressed = k.released = false;
  // What was held back comes first, in its order, and may be split again (a
  // double tap within one frame takes four).
  replaying_.swap(heldBack_);
  heldBack_.clear();
  for (const Held& h : replaying_) {
    switch (h.what) {
      case Held::What::PointerDown:
        pointerDown(h.point);
        break;
      case Held::What::PointerMove:
        pointerMove(h.point);
        break;
      case Held::What::PointerUp:
        pointerUp(h.point);
        break;
      case Held::What::TouchDown:
        touchDown(h.id, h.point);
        break;
      case Held::What::TouchMove:
        touchMove(h.id, h.point);
        break;
      case Held::What::TouchUp:
        touchUp(h.id, h.point);
        break;
      case Held::What::KeyDown:
        keyDown(h.key);
        break;
      case Held::What::KeyUp:
        keyUp(h.key);
        break;
    }
  }
  replaying_.clear();
}

bool Input::holding(int channel) const {
  return std::any_of(heldBack_.begin(), heldBack_.end(), [&](const Held& h) { return h.channel == channel; });
}

Touch* Input::findTouch(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

void Input::pointerDown(Vec2 p) {
  const int ch = channelOfTouch(0);
  if (holding(ch) || released_) {
    heldBack_.push_back({Held::What::PointerDown, ch, p});
    return;
  }
  pointer_ = p;
  pressed_ = held_ = true;
  applyTouchDown(0, p);
}

void Input::pointerMove(Vec2 p) {
  const int ch = channelOfTouch(0);
  if (holding(ch)) {
    heldBack_.push_back({Held::What::PointerMove, ch, p});
    return;
  }
  pointer_ = p;
  applyTouchMove(0, p);
}

void Input::pointerUp(Vec2 p) {
  const int ch = channelOfTouch(0);
  if (holding(ch) || pressed_) {
    heldBack_.push_back({Held::What::PointerUp, ch, p});
    return;
  }
  pointer_ = p;
  if (held_) released_ = true;
  held_ = false;
  applyTouchUp(0, p);
}

void Input::touchDown(int id, Vec2 p) {
  const int ch = channelOfTouch(id);
  const Touch* t = findTouch(id);
  // A touch that ended this frame keeps its end until the next.
  if (holding(ch) || (t && t->phase == TouchPhase::Ended)) {
    heldBack_.push_back({Held::What::TouchDown, ch, p, id});
    return;
  }
  applyTouchDown(id, p);
}

void Input::touchMove(int id, Vec2 p) {
  const int ch = channelOfTouch(id);
  if (holding(ch)) {
    heldBack_.push_back({Held::What::TouchMove, ch, p, id});
    return;
  }
  applyTouchMove(id, p);
}

void Input::touchUp(int id, Vec2 p) {
  const int ch = channelOfTouch(id);
  const Touch* t = findTouch(id);
  if (holding(ch) || (t && t->phase == TouchPhase::Began)) {
    heldBack_.push_back({Held::What::TouchUp, ch, p, id});
    return;
  }
  applyTouchUp(id, p);
}

void Input::applyTouchDown(int id, Vec2 p) {
  if (Touch* t = findTouch(id)) {
    *t = {id, TouchPhase::Began, p};
    return;
  }
  touches_.push_back({id, TouchPhase::Began, p});
  std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.id < b.id; });
}

void Input::applyTouchMove(int id, Vec2 p) {
  Touch* t = findTouch(id);
  if (!t || t->phase == TouchPhase::Ended) return;
  if (!(t->position == p) && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  t->position = p;
}

void Input::applyTouchUp(int id, Vec2 p) {
  if (Touch* t = findTouch(id)) {
    t->phase = TouchPhase::Ended;
    t->position = p;
  }
}

void Input::keyDown(Key k) {
  auto& s = keys_[idx(k)];
  const int ch = channelOfKey(k);
  if (holding(ch) || s.released) {
    heldBack_.push_back({Held::What::KeyDown, ch, {}, 0, k});
    return;
  }
  if (!s.held) s.pressed = true;
  s.held = true;
}

void Input::keyUp(Key k) {
  auto& s = keys_[idx(k)];
  const int ch = channelOfKey(k);
  if (holding(ch) || s.pressed) {
    heldBack_.push_back({Held::What::KeyUp, ch, {}, 0, k});
    return;
  }
  if (s.held) s.released = true;
  s.held = false;
}

void Input::setAxis(std::string name, float value) { axes_[std::move(name)] = std::clamp(value, -1.0f, 1.0f); }

}  // namespace engine
