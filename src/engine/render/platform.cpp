#include "engine/render/platform.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace engine {

Platform& Platform::in(World& world) {
  if (auto* p = world.service<Platform>()) return *p;
  return world.addService<Platform>(world);
}

bool Platform::isOpenableUrl(std::string_view url) {
  auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  std::string scheme(url.substr(0, schemeEnd));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(schemeEnd + 3);
  if (rest.empty() || rest.front() == '/') return false;  // no host
  // No shell ever sees the link, so & ; | $ are harmless; but a space or a
  // control character has no place in a link and would split or hide it:
  // the ASCII ones, and those of U+0080 to U+009F (0xC2 0x80-0x9F in UTF-8).
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c == 0x7f) return false;
    if (c == 0xc2 && i + 1 < url.size() && static_cast<unsigned char>(url[i + 1]) <= 0x9f) return false;
  }
  return true;
}

bool Platform::openUrl(std::string_view url) {
  const std::string link(url);
  bool opened = false;
  if (!isOpenableUrl(url)) {
    world_.log().write("refused to open the link \"" + link + "\": only http and https links are opened");
  } else if (backend_.openUrl) {
    opened = backend_.openUrl(link);
    if (!opened) world_.log().write("could not open the link " + link);
  } else {
    // No device to hand it to: a headless run takes the link as opened.
    opened = true;
  }
  world_.trace().event("url").field("url", link).field("opened", opened);
  return opened;
}

void Platform::setSleepTimeout(int seconds) {
  sleepTimeout_ = seconds;
  if (backend_.keepAwake) backend_.keepAwake(seconds == kSleepNever);
}

void Platform::setOrientation(Orientation o) {
  orientation_ = o;
  if (backend_.orientationChanged) backend_.orientationChanged(o);
}

bool Platform::microphonePermissionGranted() const {
  if (backend_.microphoneAvailable) return backend_.microphoneAvailable();
  return headlessMicrophone_;
}

bool microphonePermissionGranted(World& world) { return Platform::in(world).microphonePermissionGranted(); }

bool launchDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // Made before the fork: the child of a process with threads (the sound
  // devices have theirs) must not allocate before it execs.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The grandchild runs the program; the child leaves at once so that the
    // game never has a zombie to reap.
    close(report[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    execvp(args[0], args.data());
    int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word when exec succeeds.
  int err = 0;
  ssize_t n;
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

bool openWithDesktopHandler(const std::string& url) { return launchDetached({"xdg-open", url}); }

std::optional<Rect> parseSafeArea(std::string_view text) {
  float v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    auto [next, ec] = std::from_chars(p, end, v[i]);
    if (ec != std::errc() || !std::isfinite(v[i])) return std::nullopt;
    p = next;
    if (i < 3) {
      if (p == end || *p != ',') return std::nullopt;
      ++p;
    }
  }
  if (p != end || v[2] <= 0 || v[3] <= 0 || v[0] < 0 || v[1] < 0) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

void applySafeArea(World& world, std::optional<Rect> area) {
  Screen& s = world.screen();
  const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  Rect r = area.value_or(Rect{0, 0, w, h});
  float x0 = std::clamp(r.x, 0.0f, w), y0 = std::clamp(r.y, 0.0f, h);
  float x1 = std::clamp(r.x + r.width, x0, w), y1 = std::clamp(r.y + r.height, y0, h);
  s.safeX = x0;
  s.safeY = y0;
  s.safeWidth = x1 - x0;
  s.safeHeight = y1 - y0;
}

}  // namespace engine
