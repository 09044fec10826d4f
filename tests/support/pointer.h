// A finger for tests: what the primary pointer does in the next frame, and
// the trace lines of one event type.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace test {

// Each action is one frame of `frame` seconds; a frame of engine::kFixedStep
// runs exactly one physics step, so that steps can be counted as frames.
class Finger : public engine::InputSource {
 public:
  explicit Finger(engine::World& w, float frame = 1.0f / 60) : world_(w), frame_(frame) { w.setInputSource(this); }
  ~Finger() override { world_.setInputSource(nullptr); }

  void sample(engine::World&, engine::Input& input) override {
    if (next_) next_(input);
    next_ = nullptr;
  }

  // Each runs one frame.
  void down(engine::Vec2 p) {
    run([p](engine::Input& in) { in.pointerDown(p); });
  }
  void move(engine::Vec2 p) {
    run([p](engine::Input& in) { in.pointerMove(p); });
  }
  void up(engine::Vec2 p) {
    run([p](engine::Input& in) { in.pointerUp(p); });
  }
  // Down and up in the same frame, as a quick tap on a touch screen comes:
  // two frames, since the input holds the up back to the next one.
  void tap(engine::Vec2 p) {
    run([p](engine::Input& in) {
      in.pointerDown(p);
      in.pointerUp(p);
    });
    idle();
  }
  void idle(int frames = 1) {
    for (int i = 0; i < frames; ++i) run(nullptr);
  }
  // A key pressed in one frame and let go in the next.
  void key(engine::Key k) {
    run([k](engine::Input& in) { in.keyDown(k); });
    run([k](engine::Input& in) { in.keyUp(k); });
  }

 private:
  void run(std::function<void(engine::Input&)> f) {
    next_ = std::move(f);
    world_.frame(frame_);
  }
  engine::World& world_;
  float frame_;
  std::function<void(engine::Input&)> next_;
};

// The trace lines of one event type.
inline std::vector<std::string> events(engine::World& w, const std::string& type) {
  std::vector<std::string> out;
  const std::string key = "\"ev\":\"" + type + "\"";
  for (const auto& l : w.trace().lines())
    if (l.find(key) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace test
