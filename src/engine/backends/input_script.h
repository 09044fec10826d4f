// Input scripts: what a player's fingers do, one event a line, for headless
// runs, tests and demos.
//
//   # comments start with '#'
//   10  tap @Title_Play            # frame 10: down on the button, up on frame 11
//   wait scene MainRoom             # hold the rest until that scene has loaded
//   +30 down @Sponge                # 30 frames after it loaded
//   +1  drag @Sponge @Cactus 20     # one move a frame, then up on the second target
//   +5  key Up tap
//   +0  axis Vertical -1
//   +10 focus lost                  # the window or the app loses the focus
//   +60 focus back
//
// A line starts with an absolute frame number or +N (N frames after the
// previous line). A target is "X Y" in screen pixels (origin bottom left) or
// @Name with an optional +DX,DY, resolved in the frame the line is due; the
// run stops when it cannot be found, unless it is written @Name? (then the
// line does nothing).
//
// Everything is bounded, so that no script, however written, can overflow a
// count or exhaust memory: lines, names, frame numbers, drag lengths and
// coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/world.h"

namespace engine {

inline constexpr std::size_t kMaxScriptLine = 4096;
inline constexpr std::size_t kMaxScriptName = 256;
inline constexpr int kMaxScriptFrame = 100'000'000;  // for frame numbers, +N and drag lengths
inline constexpr float kMaxScriptCoordinate = 1e6f;

struct ScriptTarget {
  std::optional<std::string> name;  // @Name
  bool optional = false;            // @Name?
  Vec2 point;                       // the pixels, or the offset from the named object
  std::string text;                 // as written, for messages
};

struct ScriptLine {
  enum class Kind {
    Down,
    Move,
    Up,
    Touch2Down,
    Touch2Move,
    Touch2Up,
    KeyDown,
    KeyUp,
    KeyTap,
    Axis,
    Tap,
    Drag,
    Focus,
    WaitScene
  };
  int lineNumber = 0;
  bool relative = true;
  int frame = 0;  // absolute frame, or frames after the previous line
  Kind kind = Kind::Tap;
  ScriptTarget from, to;
  int frames = 0;  // drag length
  Key key = Key::A;
  std::string name;  // axis or scene
  float value = 0;
  bool focused = true;  // focus back, or lost
};

// A line that does not parse; the message names the line.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<ScriptLine> parseInputScript(const std::string& text);

// Plays a parsed script into the world's input, frame by frame.
class InputScript : public InputSource {
 public:
  explicit InputScript(std::vector<ScriptLine> lines) : lines_(std::move(lines)) {}
  void sample(World& world, Input& input) override;

  // Set when a target could not be resolved: the run must stop.
  const std::optional<std::string>& failure() const { return failure_; }
  bool finished() const { return next_ >= lines_.size() && pending_.empty(); }

 private:
  struct Pending {
    enum class What { PointerUp, KeyUp, Drag };
    static Pending at(std::int64_t frame, What what, Vec2 point) {
      Pending p;
      p.frame = frame;
      p.what = what;
      p.point = point;
      return p;
    }
    std::int64_t frame = 0;  // the next frame it acts in
    What what = What::PointerUp;
    Vec2 point;  // a drag's start
    Key key = Key::A;
    Vec2 to;  // a drag's end
    std::int64_t start = 0;
    int frames = 0;
    bool done = false;
  };
  bool run(World& world, Input& input, const ScriptLine& line, int frame);
  std::optional<Vec2> resolve(World& world, const ScriptTarget& target) const;

  std::vector<ScriptLine> lines_;
  std::size_t next_ = 0;
  int previousFrame_ = 0;
  std::vector<Pending> pending_;
  std::optional<std::string> failure_;
};

}  // namespace engine
