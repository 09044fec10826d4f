// The two backends a run plays on (see engine/backends/backend.h): the
// desktop window, and the headless run with an offscreen context for its
// screenshots.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/backend.h"
#include "engine/math.h"
#include "engine/render/render.h"
#include "engine/world.h"

namespace engine {

class HeadlessScreenshots;

// Pictures of a run: the last frame to a file, and/or every Nth frame into a
// folder as frame-000060.png (numbered by the world's frame count).
struct ScreenshotOptions {
  std::string lastFrame;  // --screenshot FILE.png
  std::string directory;  // --screenshots DIR
  int every = 0;          // --every N (needs a directory)
  bool wanted() const { return !lastFrame.empty() || (!directory.empty() && every > 0); }
};

// Where the portrait picture sits in a window of any shape: the largest 9:16
// rectangle that fits, centred, with bars at the sides of a wide window or
// above and below a tall one. The picture is drawn at the window's own pixels
// (a 1:1 fit, sharp at any size), so the world's screen is this rectangle's
// size and a pointer is moved by its corner. Window pixels, origin bottom left.
struct PictureFit {
  static constexpr int kAspectWidth = 9, kAspectHeight = 16;
  int x = 0, y = 0, width = 1, height = 1;

  static PictureFit of(int windowWidth, int windowHeight);
  // A window pixel in the picture's pixels (the world's screen).
  Vec2 toPicture(Vec2 window) const { return {window.x - static_cast<float>(x), window.y - static_cast<float>(y)}; }
  bool contains(Vec2 picture) const;
  // The nearest point of the picture: a drag that leaves it stays on its edge.
  Vec2 clamp(Vec2 picture) const;
};

struct DesktopOptions {
  // The first window's size: smaller, keeping its shape, where the screen's
  // usable area is smaller.
  int width = 540;
  int height = 960;
  std::string title = "Pricklet";
  // The window's icon, a PNG under the assets folder.
  std::string icon = "icons/pricklet-256.png";
  // The run ends after this many frames or this much wall time (of frame
  // time, with fixedFrameTime); otherwise when the window closes.
  std::optional<int> frames;
  std::optional<double> seconds;
  // Every frame lasts exactly this long instead of the time it took, so that a
  // window plays as a headless run does (recordings, tests).
  std::optional<float> fixedFrameTime;
  ScreenshotOptions screenshots;
  // Simulates a notch: the safe area in window points (pixels on an ordinary
  // display), origin bottom left.
  std::optional<Rect> safeArea;
  // Never shows the window (still a real window and GL context).
  bool hidden = false;
  // Wait for the display's refresh between frames.
  bool vsync = true;
  // At most 60 frames a second of real time (FramePacer), also where vsync is
  // off or ignored or the display is faster; with fixedFrameTime at most as
  // many as make a second of game time, if that is fewer. Off, frames follow
  // one another as fast as they are made: benchmarks measure the frame, not
  // the wait.
  bool paced = true;
  // Played alongside the mouse, touches and keys (an input script); not owned.
  InputSource* inputScript = nullptr;
  // A file that keeps the linked shader programs between runs, so that the
  // driver need not compile them again (empty: compiled every time).
  std::string programCache;
  // Called after each frame is shown, with the number of frames shown so far
  // (benchmarks time the first one).
  std::function<void(int)> presented;
};

// The window: its events with an optional input script alongside, measured
// frame durations (at most 1/3 s each; the first 1/60 s) unless fixed, frames
// paced to at most 60 a second (sleeping until each one's deadline), and the
// devices. Opening makes the window and its GL context and fits the world's
// screen to the picture (PictureFit); closing lets them go. The window keeps
// the shape the player gives it (F11 toggles full screen); out of focus it
// pauses and holds the game, which is then silent.
class DesktopBackend : public Backend {
 public:
  explicit DesktopBackend(DesktopOptions options);
  ~DesktopBackend() override;
  DesktopBackend(const DesktopBackend&) = delete;
  DesktopBackend& operator=(const DesktopBackend&) = delete;

  bool hasDevices() const override { return true; }
  bool open(World& world, std::string* why) override;
  bool pollEvents(World& world) override;
  InputSource* input() override;
  float frameTime(int framesRun) override;
  double elapsed(int framesRun) const override;
  bool afterFrame(World& world, int framesRun, bool last) override;
  bool drawsAfterQuit() const override { return !options_.screenshots.lastFrame.empty(); }
  bool endsOnQuit(World& world) override;
  void close(World& world) override;

 private:
  struct State;
  DesktopOptions options_;
  std::unique_ptr<State> s_;
};

// Opens the window, runs the world's frames until the window closes or the
// limit is reached, writes the screenshots and closes. The world must have its
// scene loaded. Returns 0, or 1 when the window or its GL context could not be
// made (the reason on stderr) or a screenshot could not be written.
int runDesktop(World& world, const DesktopOptions& options);

struct HeadlessOptions {
  double fps = 60;  // frames last exactly 1/fps
  ScreenshotOptions screenshots;
  // Played into the frames; not owned. Without one nothing presses.
  InputSource* inputScript = nullptr;
};

// No window, no sound card: frames of a fixed duration, the script's input,
// and an offscreen picture only when screenshots are asked for.
class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options);
  ~HeadlessBackend() override;

  bool hasDevices() const override { return false; }
  bool open(World& world, std::string* why) override;
  bool pollEvents(World&) override { return true; }
  InputSource* input() override { return options_.inputScript; }
  float frameTime(int) override { return static_cast<float>(1.0 / options_.fps); }
  double elapsed(int framesRun) const override { return framesRun / options_.fps; }
  bool afterFrame(World& world, int framesRun, bool last) override;
  void close(World& world) override;

 private:
  HeadlessOptions options_;
  std::unique_ptr<HeadlessScreenshots> pictures_;
};

// Tells the platform what the run's microphone is, before the scene is built:
// its permission is granted with a device that exists or a recording, and
// never with none.
void useMicrophone(World& world, const MicrophoneChoice& choice);

// Screenshots of a headless run: an offscreen GL context (surfaceless EGL on
// Mesa) the size of world.screen(). Create it before the first frame and call
// afterFrame() after every World::frame and finish() at the end.
class HeadlessScreenshots {
 public:
  // Null with a reason in `error` when no offscreen context can be made.
  static std::unique_ptr<HeadlessScreenshots> start(World& world, const ScreenshotOptions& options,
                                                    std::string* error = nullptr);
  ~HeadlessScreenshots();
  HeadlessScreenshots(const HeadlessScreenshots&) = delete;
  HeadlessScreenshots& operator=(const HeadlessScreenshots&) = delete;

  void afterFrame();
  // Writes the last frame; false when a file could not be written.
  bool finish();
  // The picture drawn last.
  Bitmap frame() const;
  bool ok() const { return ok_; }

 private:
  struct Context;
  HeadlessScreenshots(World& world, ScreenshotOptions options, std::unique_ptr<Context> context);
  World& world_;
  ScreenshotOptions options_;
  std::unique_ptr<Context> context_;
  bool ok_ = true;
};

// An offscreen GL 3.3 core context with a framebuffer of the given size, for
// tests and tools. Made current on creation.
class OffscreenContext {
 public:
  static std::unique_ptr<OffscreenContext> create(int width, int height, std::string* error = nullptr);
  ~OffscreenContext();
  void makeCurrent();
  // Grows or shrinks the framebuffer.
  void resize(int width, int height);
  unsigned framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
