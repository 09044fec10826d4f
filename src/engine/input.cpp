/*
 * Turns down, move and up events into per-frame state for the pointer, touches and keys. An event
 * that clashes with this frame's state, or follows a waiting event of its channel, is queued;
 * beginFrame clears the old edges and then sends the queue back through the same entry points.
 * Sources should therefore call beginFrame before delivering a frame's new events. The pointer's
 * events also drive touch 0. For a world hold, grip records what is down, keepHeld splits off what
 * has come up since, and lettingGo builds a copy showing those as released.
 */
#include "engine/input.h"

#include <algorithm>

namespace engine {

std::optional<Key> keyFromName(std::string_view name) {
  // Relies on the letters coming first in Key, in alphabetical order: "C" gives 2, which is
  // Key::C. Lower-case letters match nothing and return nullopt.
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
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::beginFrame() {
  pressed_ = released_ = false;
  // Must run before the phases are reset, or an ended touch would turn Stationary and stay in the
  // list.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  for (auto& k : keys_) k.pressed = k.released = false;
  // What was held back comes first, in its order, and may be split again (a
  // double tap within one frame takes four).
  // The swap leaves heldBack_ empty: replaying_ is cleared after every replay.
  replaying_.swap(heldBack_);
  // Replayed calls may push to heldBack_, so the loop walks a separate list. For down, up, down,
  // up in one frame, the first down applies and three events wait; the next frame applies the up,
  // and the second down then clashes with released_ and waits again, with the last up behind it.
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

bool Input::holdBack(bool clash, const Held& event) {
  const bool holding =
      std::any_of(heldBack_.begin(), heldBack_.end(), [&](const Held& h) { return h.channel == event.channel; });
  if (!clash && !holding) return false;
  heldBack_.push_back(event);
  return true;
}

// The result points into touches_, so adding, erasing or sorting touches invalidates it.
Touch* Input::findTouch(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

void Input::pointerDown(Vec2 p) {
  if (holdBack(released_, {Held::What::PointerDown, channelOfTouch(0), p})) return;
  pointer_ = pressedAt_ = p;
  pressed_ = held_ = true;
  applyTouchDown(0, p);
}

void Input::pointerMove(Vec2 p) {
  if (holdBack(false, {Held::What::PointerMove, channelOfTouch(0), p})) return;
  pointer_ = p;
  applyTouchMove(0, p);
}

void Input::pointerUp(Vec2 p) {
  if (holdBack(pressed_, {Held::What::PointerUp, channelOfTouch(0), p})) return;
  pointer_ = p;
  // An up with no press before it reports no release.
  if (held_) released_ = true;
  held_ = false;
  applyTouchUp(0, p);
}

void Input::touchDown(int id, Vec2 p) {
  const Touch* t = findTouch(id);
  // A touch that ended this frame keeps its end until the next.
  if (holdBack(t && t->phase == TouchPhase::Ended, {Held::What::TouchDown, channelOfTouch(id), p, id})) return;
  applyTouchDown(id, p);
}

void Input::touchMove(int id, Vec2 p) {
  if (holdBack(false, {Held::What::TouchMove, channelOfTouch(id), p, id})) return;
  applyTouchMove(id, p);
}

void Input::touchUp(int id, Vec2 p) {
  const Touch* t = findTouch(id);
  if (holdBack(t && t->phase == TouchPhase::Began, {Held::What::TouchUp, channelOfTouch(id), p, id})) return;
  applyTouchUp(id, p);
}

void Input::applyTouchDown(int id, Vec2 p) {
  // A repeated down for a listed id restarts that entry, which keeps ids unique.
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
  // A touch that began this frame stays Began even when it moves, so its start is not lost; only
  // its position changes.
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
  if (holdBack(s.released, {Held::What::KeyDown, channelOfKey(k), {}, 0, k})) return;
  // A repeated down for a key already held gives no new press.
  if (!s.held) s.pressed = true;
  s.held = true;
}

void Input::keyUp(Key k) {
  auto& s = keys_[idx(k)];
  if (holdBack(s.pressed, {Held::What::KeyUp, channelOfKey(k), {}, 0, k})) return;
  if (s.held) s.released = true;
  s.held = false;
}

Input::Grip Input::grip() const {
  Grip g;
  if (held_) g.pointer = pointer_;
  // Touch 0 is skipped because the pointer entry stands for it.
  for (const Touch& t : touches_)
    if (t.id != 0 && t.phase != TouchPhase::Ended) g.touches.push_back(t);
  for (std::size_t k = 0; k < keys_.size(); ++k)
    if (keys_[k].held) g.keys.push_back(static_cast<Key>(k));
  return g;
}

void Input::keepHeld(Grip& grip, Grip& gone) const {
  if (grip.pointer && !held_) {
    gone.pointer = grip.pointer;
    grip.pointer.reset();
  }
  // The predicate also fills gone, which works because erase_if tests each element once.
  std::erase_if(grip.touches, [&](const Touch& t) {
    const Touch* now = std::find_if(touches_.data(), touches_.data() + touches_.size(),
                                    [&](const Touch& n) { return n.id == t.id; });
    const bool down = now != touches_.data() + touches_.size() && now->phase != TouchPhase::Ended;
    if (!down) gone.touches.push_back(t);
    return !down;
  });
  std::erase_if(grip.keys, [&](Key k) {
    const bool down = keys_[idx(k)].held;
    if (!down) gone.keys.push_back(k);
    return !down;
  });
}

Input Input::lettingGo(const Grip& gone) const {
  Input in = *this;
  // The copy starts with no queue, so waiting events stay with the original alone.
  in.heldBack_.clear();
  auto end = [&in](int id, Vec2 p) {
    if (Touch* t = in.findTouch(id)) {
      t->phase = TouchPhase::Ended;
      return;
    }
    // A touch already erased from the list is put back at its recorded position, so its end can
    // still be read.
    in.touches_.push_back({id, TouchPhase::Ended, p});
    std::sort(in.touches_.begin(), in.touches_.end(), [](const Touch& a, const Touch& b) { return a.id < b.id; });
  };
  if (gone.pointer) {
    in.pressed_ = in.held_ = false;
    in.released_ = true;
    end(0, in.pointer_);
  }
  for (const Touch& t : gone.touches) end(t.id, t.position);
  for (Key k : gone.keys) in.keys_[idx(k)] = {false, true, false};
  return in;
}

// Values are clamped, so 1.5 is stored as 1, and they persist across frames until set again.
void Input::setAxis(std::string name, float value) { axes_[std::move(name)] = std::clamp(value, -1.0f, 1.0f); }

}  // namespace engine
