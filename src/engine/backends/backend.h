// The machine a run plays on, as one bundle: where input comes from, how long
// a frame lasts, whether there is a microphone, and where the picture goes.
// The headless backend plays an input script in frames of a fixed duration
// with a recording or no microphone and draws offscreen (when pictures are
// asked for); the desktop backend pumps the window's events, measures the
// wall clock and uses the devices. One loop, runFrames, drives either.
#pragma once

#include <optional>
#include <string>

#include "engine/world.h"

namespace engine {

class InputScript;

// Whether the run has a microphone, and which: decided once, from the
// command line's --mic and whether the backend has devices, and read by both
// the audio service (what it records from) and the platform (the permission).
struct MicrophoneChoice {
  enum class Kind { None, File, Device };
  Kind kind = Kind::None;
  std::string file;  // for File: the recording that stands in for it

  // "none": no microphone; a path: that recording; empty: the device's
  // microphone where there are devices, else none.
  static MicrophoneChoice from(const std::string& mic, bool devices);
  // The audio service's micFile for this choice ("none", the file, or empty
  // for the device).
  std::string audioMicFile() const;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Whether the run may use the machine's sound card and microphone.
  virtual bool hasDevices() const = 0;

  // Before the first frame: the window or the offscreen picture, and the
  // platform's devices. False with the reason in *why; nothing to close then.
  virtual bool open(World& world, std::string* why) = 0;
  // What happened since the last frame; false when the player asked to quit.
  virtual bool pollEvents(World& world) = 0;
  // Feeds the frames' input (the script, the events, or both).
  virtual InputSource* input() = 0;
  // The duration of the frame about to run.
  virtual float frameTime(int framesRun) = 0;
  // How long the run has lasted, in the same clock.
  virtual double elapsed(int framesRun) const = 0;
  // After each frame, with `last` set on the final one: pictures, showing it.
  // False when a picture could not be written.
  virtual bool afterFrame(World& world, int framesRun, bool last) = 0;
  // Whether a quit must still draw one more frame (for the last picture).
  virtual bool drawsAfterQuit() const { return false; }
  // Whether the game's own quit (World::quit, Escape on the title screen)
  // ends the run. The browser has no window to close: it answers the quit
  // itself (back to the title screen) and goes on.
  virtual bool endsOnQuit(World&) { return true; }
  virtual void close(World& world) = 0;
};

// At most so many game frames a second of real time, whatever the display's
// rate and whether it waits for vertical sync: the rule a backend applies to
// the real time it reads. The desktop sleeps until the deadline; a browser,
// called back at the display's rate, skips a callback that comes too early.
// Each deadline is the previous one plus a period, so a frame that starts a
// little late does not slow the game (no drift); a frame more than a period
// late (a stall, a display slower than the rate) starts the deadlines afresh
// from itself, so nothing is made up in a burst and a slow display keeps its
// own frame time.
class FramePacer {
 public:
  static constexpr double kFramesPerSecond = 60;

  explicit FramePacer(double framesPerSecond = kFramesPerSecond);

  // Whether a frame runs at real time `now` (seconds of a steady clock): the
  // first always, later ones from a quarter of a period before the deadline
  // on (the jitter of a display's callbacks), which then moves on.
  bool shouldRun(double now);
  // When the next frame may run: what a backend that sleeps waits for.
  double deadline() const { return deadline_; }
  double period() const { return period_; }

 private:
  double period_;
  double deadline_ = 0;
  bool started_ = false;
};

// When a run stops by itself: after this many frames or this much of the
// backend's clock; without either, when the player quits.
struct RunLimits {
  std::optional<int> frames;
  std::optional<double> seconds;
};

inline constexpr int kRunOk = 0;
// The program's exit codes, as its help and manual list them.
inline constexpr int kRunFailed = 1;        // a device could not be opened (no display)
inline constexpr int kRunOutputFailed = 2;  // an output (a picture, the sound) could not be written
inline constexpr int kRunScriptTargetMissing = 3;

// Runs the world's frames over the backend until a limit, the player's quit,
// or an input script target that cannot be found (the script may be null).
// The world must have its scene loaded. In the browser it returns at once
// and the page's animation frames drive the run (see FrameRun); the program
// exits with the run's code when it ends.
int runFrames(World& world, Backend& backend, const RunLimits& limits, const InputScript* script = nullptr);

// runFrames a frame at a time, for a host that calls once a frame (the
// browser's animation frame): open(), then step() until it returns false,
// then finish() for the exit code.
class FrameRun {
 public:
  FrameRun(World& world, Backend& backend, const RunLimits& limits, const InputScript* script)
      : world_(world), backend_(backend), limits_(limits), script_(script) {}
  // False when the backend could not open (the reason on stderr).
  bool open();
  // One frame; false once the run has ended.
  bool step();
  // Closes the backend; the run's exit code.
  int finish();

 private:
  World& world_;
  Backend& backend_;
  RunLimits limits_;
  const InputScript* script_;
  bool ok_ = true;
  bool missing_ = false;
  int frames_ = 0;
};

}  // namespace engine
