// The input state that behaviours read each frame: the primary pointer,
// touches, keys and named axes. Input sources (the headless script, the
// desktop event pump) write it at the start of the frame.
//
// A press and its release never show in the same frame: gameplay reads
// "pressed, otherwise released" and would lose a release that came with its
// press (a quick tap on a touch screen delivers both at once). Such a release,
// and whatever comes after it for the same pointer, touch or key, is held
// back and arrives at the start of the next frame.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

// clang-format off
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha1, Alpha2, Alpha3,
  Keypad1, Keypad2, Keypad3,
  KeypadPlus, KeypadMinus, Minus,
  Up, Down, Left, Right,
  Space, Escape,
  Count
};
// clang-format on
// "A".."Z", "1", "2", "3" (the number row), "Keypad1".."Keypad3", "KeypadPlus",
// "KeypadMinus", "Minus", "Up", "Down", "Left", "Right", "Space", "Escape".
std::optional<Key> keyFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

class Input {
 public:
  // ---- read by gameplay ----
  bool pointerPressed() const { return pressed_; }    // went down this frame
  bool pointerReleased() const { return released_; }  // went up this frame
  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return pointer_; }  // pixels, origin bottom left
  // Where the pointer last went down: a test made later of what a press
  // landed on must not look where the pointer has gone since.
  Vec2 pointerPressPosition() const { return pressedAt_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  bool keyPressed(Key k) const { return keys_[idx(k)].pressed; }
  bool keyReleased(Key k) const { return keys_[idx(k)].released; }
  bool keyHeld(Key k) const { return keys_[idx(k)].held; }
  float axis(std::string_view name) const;

  // ---- written by input sources ----
  // Forgets what happened last frame: ended touches go, the rest stand still;
  // then what was held back from the last frame arrives.
  void beginFrame();
  // The primary pointer is also the first touch (id 0), as on a touch screen.
  void pointerDown(Vec2 p);
  void pointerMove(Vec2 p);
  void pointerUp(Vec2 p);
  void touchDown(int id, Vec2 p);
  void touchMove(int id, Vec2 p);
  void touchUp(int id, Vec2 p);
  void keyDown(Key k);
  void keyUp(Key k);
  void setAxis(std::string name, float value);

  // ---- for the world's hold ----
  // What is down: the pointer, the touches and the keys, and where.
  struct Grip {
    std::optional<Vec2> pointer;
    std::vector<Touch> touches;
    std::vector<Key> keys;
    bool empty() const { return !pointer && touches.empty() && keys.empty(); }
  };
  Grip grip() const;
  // Keeps in `grip` only what this input still has down, and adds what is
  // no longer down to `gone`.
  void keepHeld(Grip& grip, Grip& gone) const;
  // This input as it reads when what is in `gone` was let go in this frame.
  Input lettingGo(const Grip& gone) const;

 private:
  struct KeyState {
    bool pressed = false, released = false, held = false;
  };
  // An event held back for the next frame, and what it belongs to: the
  // pointer (with touch 0), another touch, or a key.
  struct Held {
    enum class What { PointerDown, PointerMove, PointerUp, TouchDown, TouchMove, TouchUp, KeyDown, KeyUp } what;
    int channel;
    Vec2 point;
    int id = 0;
    Key key = Key::A;
  };
  static size_t idx(Key k) { return static_cast<size_t>(k); }
  static int channelOfTouch(int id) { return id == 0 ? -1 : id; }
  static int channelOfKey(Key k) { return -1000 - static_cast<int>(k); }
  Touch* findTouch(int id);
  // Queues the event for the next frame when it clashes with this frame's or
  // something of its channel already waits; false when it may apply now.
  bool holdBack(bool clash, const Held& event);
  void applyTouchDown(int id, Vec2 p);
  void applyTouchMove(int id, Vec2 p);
  void applyTouchUp(int id, Vec2 p);

  bool pressed_ = false, released_ = false, held_ = false;
  Vec2 pointer_, pressedAt_;
  std::vector<Touch> touches_;
  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  std::map<std::string, float, std::less<>> axes_;
  std::vector<Held> heldBack_;
  std::vector<Held> replaying_;
};

}  // namespace engine
