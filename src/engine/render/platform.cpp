#include "engine/render/platform.h"

#include "engine/render/adult_gate.h"
#include "engine/settings.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "engine/compat.h"

namespace engine {

Platform& Platform::in(World& world) {
  if (auto* p = world.service<Platform>()) return *p;
  return world.addService<Platform>(world);
}

namespace {

// Characters that show nothing, or change how the rest is shown, in a link
// someone reads before they tap it: format characters, the invisible ones
// (zero-width spaces and joiners, fillers, variation selectors, tags) and the
// line and paragraph separators.
bool invisible(char32_t c) {
  struct Range {
    char32_t from, to;
  };
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
      {0x180B, 0x180F},   {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  };
  for (const Range& r : kRanges)
    if (c >= r.from && c <= r.to) return true;
  return false;
}

// The next code point of well-formed UTF-8 at i, or nothing for a broken,
// overlong or truncated sequence, a surrogate or a value past U+10FFFF.
std::optional<char32_t> nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int length = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) return std::nullopt;
  char32_t c = b0 & (0xFF >> (length + 1));
  for (int k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(length);
  return c;
}

}  // namespace

bool Platform::isOpenableUrl(std::string_view url) {
  auto schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return false;
  std::string scheme(url.substr(0, schemeEnd));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(schemeEnd + 3);
  if (rest.empty() || rest.front() == '/') return false;  // no host
  // No shell ever sees the link, so & ; | $ are harmless; but a space, a
  // control character (C0, DEL, C1) or an invisible one has no place in a link
  // and would split or hide it, and bytes that are not UTF-8 mean whatever the
  // handler guesses.
  for (std::size_t i = 0; i < url.size();) {
    auto c = nextCodePoint(url, i);
    if (!c || *c <= 0x20 || (*c >= 0x7F && *c <= 0x9F) || invisible(*c)) return false;
  }
  return true;
}

bool Platform::openUrl(std::string_view url) {
  const std::string link(url);
  if (!isOpenableUrl(url)) {
    world_.log().write("refused to open the link \"" + link + "\": only http and https links are opened");
  } else if (linksOff(world_)) {
    world_.log().write("the link " + link + " stays in the game: the parents' setting has links off");
  } else if (askAdult(world_, [this, link] { handOn(link); })) {
    return true;
  }
  world_.trace().event("url").field("url", link).field("opened", false);
  return false;
}

void Platform::handOn(const std::string& link) {
  bool opened = true;
  if (backend_.openUrl) {
    opened = backend_.openUrl(link);
    if (!opened) world_.log().write("could not open the link " + link);
  }
  // Without a device to hand it to, a headless run takes the link as opened.
  world_.trace().event("url").field("url", link).field("opened", opened);
}

bool linksOff(World& world) { return world.settings().getText(kLinksKey) == kSwitchedOff; }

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

#if defined(__EMSCRIPTEN__)
// A page starts no programs: its links open in a tab (the window backend's opener).
bool launchDetached(const std::vector<std::string>&) { return false; }
#else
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
    // Whatever the game has open (the trace, a recording, the settings) stays
    // with the game, even a file opened without close-on-exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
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
#endif

bool openWithDesktopHandler(const std::string& url) { return launchDetached({"xdg-open", url}); }

std::optional<Rect> parseSafeArea(std::string_view text) {
  float v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    auto [next, ec] = compat::fromChars(p, end, v[i]);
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
