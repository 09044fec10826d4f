#include "engine/input.h"

#include <algorithm>

namespace engine {

std::optional<Key> keyFromName(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<Key>(name[0] - 'A');
  static const std::pair<std::string_view, Key> named[] = {
      {"1", Key::Alpha1},
      {"2", Key::Alpha2},
      {"3", Key::Alpha3},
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
}

Touch* Input::findTouch(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

void Input::pointerDown(Vec2 p) {
  pointer_ = p;
  pressed_ = held_ = true;
  touchDown(0, p);
}

void Input::pointerMove(Vec2 p) {
  pointer_ = p;
  touchMove(0, p);
}

void Input::pointerUp(Vec2 p) {
  pointer_ = p;
  if (held_) released_ = true;
  held_ = false;
  touchUp(0, p);
}

void Input::touchDown(int id, Vec2 p) {
  if (Touch* t = findTouch(id)) {
    *t = {id, TouchPhase::Began, p};
    return;
  }
  touches_.push_back({id, TouchPhase::Began, p});
  std::sort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.id < b.id; });
}

void Input::touchMove(int id, Vec2 p) {
  Touch* t = findTouch(id);
  if (!t || t->phase == TouchPhase::Ended) return;
  if (!(t->position == p) && t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  t->position = p;
}

void Input::touchUp(int id, Vec2 p) {
  if (Touch* t = findTouch(id)) {
    t->phase = TouchPhase::Ended;
    t->position = p;
  }
}

void Input::keyDown(Key k) {
  auto& s = keys_[idx(k)];
  if (!s.held) s.pressed = true;
  s.held = true;
}

void Input::keyUp(Key k) {
  auto& s = keys_[idx(k)];
  if (s.held) s.released = true;
  s.held = false;
}

void Input::setAxis(std::string name, float value) { axes_[std::move(name)] = std::clamp(value, -1.0f, 1.0f); }

}  // namespace engine
