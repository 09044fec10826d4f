// The immediate-mode debug panel: behaviours call it from onGui each frame and
// it records what to draw for the renderer.
//
// Rectangles are pixels measured from the TOP-LEFT corner of the screen, y
// downwards, as debug panels are usually laid out; the pointer (origin bottom
// left) is converted before it is tested.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace engine {

struct GuiCommand {
  enum class Kind { Button, Label };
  Kind kind = Kind::Label;
  Rect rect;        // as given: pixels from the top-left corner, y down
  Rect screenRect;  // the same rectangle with the origin at the bottom left
  std::string text;
};

class Gui : public Service {
 public:
  explicit Gui(World& world) : world_(world) {}
  // The world's panel, added on first use.
  static Gui& in(World& world);

  // True in the frame the primary pointer is released inside r.
  bool button(Rect r, std::string_view label);
  void label(Rect r, std::string_view text);

  // This frame's commands, in call order; cleared at the next frame's
  // PanelReset stage.
  const std::vector<GuiCommand>& commands() const { return commands_; }

  std::vector<Slot> stages() const override { return {{Stage::PanelReset}}; }
  void run(Stage, const Time&) override { commands_.clear(); }

 private:
  Rect toScreen(Rect r) const;
  World& world_;
  std::vector<GuiCommand> commands_;
};

}  // namespace engine
