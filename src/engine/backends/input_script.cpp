/*
 * Turns script text into a list of range-checked lines, then plays that list into the input frame
 * by frame. Parsing throws at the first bad line, so playback can compute with the stored numbers
 * without checking them again. In each frame, playback first lets unfinished taps and drags act,
 * then starts lines in written order from a cursor until one is not yet due. A tap or drag presses
 * at once and leaves its later steps in a pending list. A required target that cannot be resolved
 * sets a failure message, and from then on playback does nothing.
 */
#include "engine/backends/input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/compat.h"
#include "engine/log.h"

namespace engine {

namespace {

// Always throws, so the parsing code goes straight on after a failed check without a return.
[[noreturn]] void fail(int line, const std::string& what) {
  // What the script holds is quoted in the message: its control characters escaped.
  throw ScriptError("input script line " + std::to_string(line) + ": " + printable(what));
}

// The whole word must be a number: "1.5x" fails because the parse stops before the end. "inf" and
// "nan" do parse, so callers check the range themselves.
bool parseFloat(const std::string& s, float& out) {
  const char* end = s.data() + s.size();
  auto r = compat::fromChars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// A screen coordinate or offset: finite and not absurdly far off the screen.
bool parseCoordinate(const std::string& s, float& out) {
  return parseFloat(s, out) && std::isfinite(out) && std::fabs(out) <= kMaxScriptCoordinate;
}

// A value too large for an int fails here. A minus sign is accepted, so callers test the lower
// bound.
bool parseInt(const std::string& s, int& out) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// Reads one target from the words at i: "X Y" or "@Name[?][+DX,DY]". The name
// is everything up to the first '+' (or a '?' just before it or at the end).
ScriptTarget parseTarget(const std::vector<std::string>& w, std::size_t& i, int line) {
  // On return, i is past the words used, so a drag can read its two targets with two calls in a
  // row.
  if (i >= w.size()) fail(line, "a target is missing");
  ScriptTarget t;
  const std::string& word = w[i];
  if (word[0] == '@') {
    std::size_t plus = word.find('+');
    // One past the name's last character. In "@Sponge?+4,-2" the '+' is at 8, the '?' at 7 moves
    // this back to 7, and the name is the 6 characters from 1.
    std::size_t nameEnd = plus == std::string::npos ? word.size() : plus;
    if (nameEnd > 1 && word[nameEnd - 1] == '?') {
      t.optional = true;
      --nameEnd;
    }
    // Catches "@", "@?" and "@+4,2", which leave no name.
    if (nameEnd <= 1) fail(line, "bad target \"" + word + "\"");
    if (nameEnd - 1 > kMaxScriptName)
      fail(line, "a target name is at most " + std::to_string(kMaxScriptName) + " characters");
    t.name = word.substr(1, nameEnd - 1);
    if (plus != std::string::npos) {
      const std::string offset = word.substr(plus + 1);
      const std::size_t comma = offset.find(',');
      // The '+' only opens the offset and the numbers take no plus sign of their own: "+-4,2" is
      // good, "+4,+2" is not.
      if (comma == std::string::npos || !parseCoordinate(offset.substr(0, comma), t.point.x) ||
          !parseCoordinate(offset.substr(comma + 1), t.point.y))
        fail(line, "bad offset in \"" + word + "\"");
    }
    t.text = w[i++];
    return t;
  }
  if (i + 1 >= w.size() || !parseCoordinate(w[i], t.point.x) || !parseCoordinate(w[i + 1], t.point.y))
    fail(line, "a target is \"X Y\" (finite pixels) or @Name");
  t.text = w[i] + " " + w[i + 1];
  i += 2;
  return t;
}

}  // namespace

std::vector<ScriptLine> parseInputScript(const std::string& text) {
  std::vector<ScriptLine> out;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Measured before the comment is cut off, so a long comment counts too.
    if (raw.size() > kMaxScriptLine)
      fail(number, "longer than " + std::to_string(kMaxScriptLine) + " characters");
    // A '#' cuts the line even in the middle of a word, so no name can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;

    ScriptLine l;
    l.lineNumber = number;
    std::size_t i = 0;
    if (w[0][0] == '+') {
      // The lower bound matters here: "+-5" parses as -5.
      if (!parseInt(w[0].substr(1), l.frame) || l.frame < 0 || l.frame > kMaxScriptFrame)
        fail(number, "bad frame \"" + w[0] + "\" (0 to " + std::to_string(kMaxScriptFrame) + ")");
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(w[0][0]))) {
      if (!parseInt(w[0], l.frame) || l.frame < 0 || l.frame > kMaxScriptFrame)
        fail(number, "bad frame \"" + w[0] + "\" (0 to " + std::to_string(kMaxScriptFrame) + ")");
      l.relative = false;
      ++i;
    } else if (w[0] != "wait") {
      fail(number, "a line starts with a frame number or +N");
    }
    if (i >= w.size()) fail(number, "an event is missing");
    const std::string ev = w[i++];
    // Run after every event, so a leftover word is an error instead of being ignored.
    auto expectEnd = [&] {
      if (i != w.size()) fail(number, "unexpected \"" + w[i] + "\"");
    };

    if (ev == "down" || ev == "move" || ev == "up" || ev == "tap") {
      l.kind = ev == "down"   ? ScriptLine::Kind::Down
               : ev == "move" ? ScriptLine::Kind::Move
               : ev == "up"   ? ScriptLine::Kind::Up
                              : ScriptLine::Kind::Tap;
      l.from = parseTarget(w, i, number);
    } else if (ev == "touch2") {
      if (i >= w.size()) fail(number, "touch2 needs down, move or up");
      const std::string phase = w[i++];
      if (phase == "down")
        l.kind = ScriptLine::Kind::Touch2Down;
      else if (phase == "move")
        l.kind = ScriptLine::Kind::Touch2Move;
      else if (phase == "up")
        l.kind = ScriptLine::Kind::Touch2Up;
      else
        fail(number, "touch2 needs down, move or up");
      l.from = parseTarget(w, i, number);
    } else if (ev == "key") {
      if (i + 1 >= w.size()) fail(number, "key needs a name and down, up or tap");
      auto key = keyFromName(w[i]);
      if (!key) fail(number, "unknown key \"" + w[i] + "\"");
      l.key = *key;
      const std::string action = w[i + 1];
      i += 2;
      if (action == "down")
        l.kind = ScriptLine::Kind::KeyDown;
      else if (action == "up")
        l.kind = ScriptLine::Kind::KeyUp;
      else if (action == "tap")
        l.kind = ScriptLine::Kind::KeyTap;
      else
        fail(number, "key needs down, up or tap");
    } else if (ev == "axis") {
      if (i + 1 >= w.size() || w[i] != "Vertical") fail(number, "axis needs Vertical and a value");
      l.kind = ScriptLine::Kind::Axis;
      l.name = w[i];
      // Written as a negated range so that "nan", which fails both comparisons, is refused as
      // well.
      if (!parseFloat(w[i + 1], l.value) || !(l.value >= -1 && l.value <= 1))
        fail(number, "an axis value is from -1 to 1");
      i += 2;
    } else if (ev == "drag") {
      l.kind = ScriptLine::Kind::Drag;
      l.from = parseTarget(w, i, number);
      l.to = parseTarget(w, i, number);
      // At least 1, because playback divides by this length.
      if (i >= w.size() || !parseInt(w[i], l.frames) || l.frames < 1 || l.frames > kMaxScriptFrame)
        fail(number, "drag needs a number of frames, 1 to " + std::to_string(kMaxScriptFrame));
      ++i;
    } else if (ev == "focus") {
      if (i >= w.size() || (w[i] != "lost" && w[i] != "back")) fail(number, "focus needs lost or back");
      l.kind = ScriptLine::Kind::Focus;
      l.focused = w[i++] == "back";
    } else if (ev == "wait") {
      if (i + 1 >= w.size() || w[i] != "scene") fail(number, "wait needs \"scene NAME\"");
      l.kind = ScriptLine::Kind::WaitScene;
      l.name = w[i + 1];
      i += 2;
    } else {
      fail(number, "unknown event \"" + ev + "\"");
    }
    expectEnd();
    out.push_back(std::move(l));
  }
  return out;
}

// Looks the object up at the moment of the call, so a line aims at where it is in the frame the
// line runs. An object without a screen point counts as not found.
std::optional<Vec2> InputScript::resolve(World& world, const ScriptTarget& t) const {
  if (!t.name) return t.point;
  const SceneObject* o = world.find(*t.name);
  if (!o) return std::nullopt;
  auto p = world.screenPointOf(*o);
  if (!p) return std::nullopt;
  return *p + t.point;
}

// Pending steps go before new lines, so a tap's up in frame 11 comes before a press that another
// line makes in frame 11.
void InputScript::sample(World& world, Input& input) {
  if (failure_) return;
  const int frame = world.time().frameCount;

  // What earlier lines left for this frame: the ups of taps, the steps of
  // drags. A drag makes its next move only when its frame comes, so a long one
  // costs no memory.
  for (Pending& p : pending_) {
    if (p.frame > frame) continue;
    switch (p.what) {
      case Pending::What::PointerUp:
        input.pointerUp(p.point);
        p.done = true;
        break;
      case Pending::What::KeyUp:
        input.keyUp(p.key);
        p.done = true;
        break;
      case Pending::What::Drag: {
        // Counted from the start, not step by step. A 20-frame drag begun in frame 100 moves in
        // 101 (1/20 of the way) to 120 (the end point) and lifts in 121.
        const std::int64_t k = frame - p.start;
        if (k <= p.frames) {
          float f = static_cast<float>(k) / static_cast<float>(p.frames);
          input.pointerMove(p.point + (p.to - p.point) * f);
          p.frame = frame + 1;
        } else {
          input.pointerUp(p.to);
          p.done = true;
        }
        break;
      }
    }
  }
  std::erase_if(pending_, [](const Pending& p) { return p.done; });

  // Several lines can run in one frame, such as those with +0. Order is kept: an absolute 20
  // written after a 50 runs in frame 50, once the 50 has.
  while (next_ < lines_.size()) {
    const ScriptLine& line = lines_[next_];
    if (line.kind == ScriptLine::Kind::WaitScene) {
      // Holds every later line until the scene is the active one.
      if (world.activeSceneName() != line.name) return;
      // Later +N lines count from the load, not from the frame that noticed it: with a load in
      // frame 200, +30 is due in 230.
      previousFrame_ = world.frameSceneLoaded();
      ++next_;
      continue;
    }
    // Added in 64 bits, since a high frame count plus a large +N could overflow an int.
    const std::int64_t dueFrame = line.relative ? std::int64_t{previousFrame_} + line.frame : line.frame;
    if (dueFrame > frame) return;
    if (!run(world, input, line, frame)) return;
    // The frame it really ran in, not the one it was due in: a line for 10 held until 12 makes a
    // following +5 due in 17.
    previousFrame_ = frame;
    ++next_;
  }
}

// Returns false only when a required target is missing, which leaves the cursor on this line. A
// skipped optional line returns true and counts as played.
bool InputScript::run(World& world, Input& input, const ScriptLine& line, int frame) {
  // A target marked '?' that is not there makes the line do nothing.
  bool skip = false;
  auto at = [&](const ScriptTarget& t) -> std::optional<Vec2> {
    auto p = resolve(world, t);
    if (!p && t.optional)
      skip = true;
    else if (!p)
      failure_ = "input script line " + std::to_string(line.lineNumber) + ": cannot find target " + printable(t.text);
    return p;
  };
  using K = ScriptLine::Kind;
  switch (line.kind) {
    case K::Down:
    case K::Move:
    case K::Up:
    case K::Tap:
    case K::Touch2Down:
    case K::Touch2Move:
    case K::Touch2Up: {
      auto p = at(line.from);
      if (!p) return skip;
      if (line.kind == K::Down || line.kind == K::Tap) input.pointerDown(*p);
      if (line.kind == K::Move) input.pointerMove(*p);
      if (line.kind == K::Up) input.pointerUp(*p);
      // The up uses the point of the press, even if the object has moved by then. Adding to the
      // list is fine here because sample has finished looping over it.
      if (line.kind == K::Tap) pending_.push_back(Pending::at(frame + 1, Pending::What::PointerUp, *p));
      if (line.kind == K::Touch2Down) input.touchDown(1, *p);
      if (line.kind == K::Touch2Move) input.touchMove(1, *p);
      if (line.kind == K::Touch2Up) input.touchUp(1, *p);
      return true;
    }
    case K::Drag: {
      auto a = at(line.from);
      if (!a) return skip;
      // Both ends are resolved before the press, so a missing end leaves no pointer held down. The
      // end point is then fixed and does not follow its object.
      auto b = at(line.to);
      if (!b) return skip;
      input.pointerDown(*a);
      Pending drag = Pending::at(frame + 1, Pending::What::Drag, *a);
      drag.to = *b;
      drag.start = frame;
      drag.frames = line.frames;
      pending_.push_back(drag);
      return true;
    }
    case K::KeyDown:
      input.keyDown(line.key);
      return true;
    case K::KeyUp:
      input.keyUp(line.key);
      return true;
    case K::KeyTap: {
      input.keyDown(line.key);
      // The point is left empty because a key's release reads just the key.
      Pending up = Pending::at(frame + 1, Pending::What::KeyUp, {});
      up.key = line.key;
      pending_.push_back(up);
      return true;
    }
    case K::Axis:
      input.setAxis(line.name, line.value);
      return true;
    case K::Focus:
      world.setFocus(line.focused);
      return true;
    // Handled in sample before it calls run; listed so that the switch covers every kind.
    case K::WaitScene:
      return true;
  }
  return true;
}

}  // namespace engine
