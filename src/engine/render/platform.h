// The device around the game: the screen's orientation and sleep timeout, the
// microphone permission, and opening links with the device's handler.
//
// Gameplay calls Platform::in(world). What actually happens is up to the
// backend: the desktop window installs one that talks to the desktop, a
// headless run keeps the default, which touches no device and starts no
// program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/world.h"

namespace engine {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The sleep timeout that keeps the screen on.
inline constexpr int kSleepNever = -1;

// What the platform does with the device. Every member has a harmless default.
struct PlatformBackend {
  // Hands a link that passed the checks to the device's handler; true when it was started.
  std::function<bool(const std::string& url)> openUrl;
  // Keeps the screen awake (true) or lets it sleep again.
  std::function<void(bool awake)> keepAwake;
  std::function<void(Orientation)> orientationChanged;
  // Whether a capture device exists.
  std::function<bool()> microphoneAvailable;
};

class Platform : public Service {
 public:
  explicit Platform(World& world) : world_(world) {}
  static Platform& in(World& world);

  // Replaces the device hooks (the desktop backend, tests with a fake opener).
  void setBackend(PlatformBackend backend) { backend_ = std::move(backend); }
  const PlatformBackend& backend() const { return backend_; }

  // Only http and https links without spaces or control characters are
  // opened, and only after a grown-up has passed the check (adult_gate.h);
  // anything else, or any link while the parents have links off, is refused
  // and logged. True when the check is on the screen; the link goes to the
  // device once it is answered. Traces `url` (url, opened) when the link is
  // refused or handed on.
  bool openUrl(std::string_view url);
  // Whether openUrl would hand this link on.
  static bool isOpenableUrl(std::string_view url);

  // Seconds; kSleepNever keeps the screen on.
  void setSleepTimeout(int seconds);
  int sleepTimeout() const { return sleepTimeout_; }

  void setOrientation(Orientation o);
  Orientation orientation() const { return orientation_; }

  // The microphone permission: granted when a capture device exists (the
  // backend's microphoneAvailable) or else when a recording stands in for
  // the microphone. useMicrophone (render/desktop.h) sets both.
  bool microphonePermissionGranted() const;
  void setMicrophoneAvailable(bool on) { headlessMicrophone_ = on; }

 private:
  void handOn(const std::string& link);

  World& world_;
  PlatformBackend backend_;
  int sleepTimeout_ = 0;
  Orientation orientation_ = Orientation::Portrait;
  bool headlessMicrophone_ = false;
};

bool microphonePermissionGranted(World& world);

// The parents' setting that keeps every link in the game: the text "Off"
// under this key of the installation (absent: links are allowed, behind the
// grown-ups' check).
inline constexpr const char* kLinksKey = "pricklet.links";
inline constexpr const char* kSwitchedOff = "Off";
bool linksOff(World& world);

// Starts a program with an argument list (no shell) and does not wait for it;
// true when it could be started. argv[0] is looked up on PATH.
bool launchDetached(const std::vector<std::string>& argv);
// The desktop's link handler: xdg-open with the link as its only argument.
bool openWithDesktopHandler(const std::string& url);

// "X,Y,W,H" in pixels, origin at the bottom left; nullopt when malformed or
// of no size.
std::optional<Rect> parseSafeArea(std::string_view text);
// Sets world.screen()'s safe area, clipped to the screen; without a rect the
// whole screen is safe.
void applySafeArea(World& world, std::optional<Rect> area);

}  // namespace engine
