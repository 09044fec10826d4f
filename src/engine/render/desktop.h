// The backends that give the renderer a GL context: the desktop window, and an
// offscreen context for screenshots of headless runs.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/render/render.h"
#include "engine/world.h"

namespace engine {

// Pictures of a run: the last frame to a file, and/or every Nth frame into a
// folder as frame-000060.png (numbered by the world's frame count).
struct ScreenshotOptions {
  std::string lastFrame;  // --screenshot FILE.png
  std::string directory;  // --screenshots DIR
  int every = 0;          // --every N (needs a directory)
  bool wanted() const { return !lastFrame.empty() || (!directory.empty() && every > 0); }
};

struct DesktopOptions {
  int width = 540;
  int height = 960;
  std::string title = "Pricklet";
  // The run ends after this many frames or this much wall time; otherwise when
  // the window closes.
  std::optional<int> frames;
  std::optional<double> seconds;
  ScreenshotOptions screenshots;
  // Simulates a notch: the safe area in window points (pixels on an ordinary
  // display), origin bottom left.
  std::optional<Rect> safeArea;
  // Never shows the window (still a real window and GL context).
  bool hidden = false;
  // Wait for the display's refresh between frames.
  bool vsync = true;
  // Played alongside the mouse, touches and keys (an input script); not owned.
  InputSource* inputScript = nullptr;
  // Called after each frame is shown, with the number of frames shown so far
  // (benchmarks time the first one).
  std::function<void(int)> presented;
};

// Opens the window, runs the world's frames until the window closes or the
// limit is reached, writes the screenshots and closes. The world must have its
// scene loaded. Returns 0, or 1 when the window or its GL context could not be
// made (the reason on stderr). Frame durations are measured and given to
// World::frame, at most 1/3 s each.
int runDesktop(World& world, const DesktopOptions& options);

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
