#include "engine/render/screenshots.h"

#include <fcntl.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/log.h"

namespace engine::detail {

namespace {

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// All of `bytes` to the open file and to the disk; else why not.
std::string writeAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::strerror(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return std::strerror(errno);
  return {};
}

// Writes a whole file or none: a regular file is written under a name of its
// own beside it and renamed over it, so that a full disk leaves no truncated
// picture behind; anything else (a device, a pipe) is written as it is.
std::string writeFile(const std::string& path, const std::string& bytes) {
  struct stat st {};
  const bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  const std::string target = special ? path : path + ".part-" + std::to_string(::getpid());
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string why = writeAll(fd, bytes);
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (!special) {
    if (why.empty() && ::rename(target.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) ::unlink(target.c_str());
  }
  return why;
}

}  // namespace

bool writeShot(World& world, const std::string& path) {
  Renderer& r = Renderer::in(world);
  if (!r.hasGpu() || r.framesDrawn() == 0) {
    std::fprintf(stderr, "pricklet: no frame was drawn for %s\n", printable(path).c_str());
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  const Bitmap image = r.readFrame();
  std::string png;
  std::string why = "the picture could not be encoded";
  if (ec)
    why = ec.message();
  else if (!image.empty() &&
           stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0)
    why = writeFile(path, png);
  if (!why.empty()) {
    std::fprintf(stderr, "pricklet: cannot write the screenshot %s (%s)\n", printable(path).c_str(), why.c_str());
    return false;
  }
  return true;
}

bool writeEveryNth(World& world, const ScreenshotOptions& options) {
  if (options.directory.empty() || options.every <= 0) return true;
  int frame = world.time().frameCount;
  // With every at 60, frame 120 leaves 0 and becomes frame-000120.png, while frame 121 returns
  // true with nothing written.
  if (frame % options.every != 0) return true;
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", frame);
  return writeShot(world, (std::filesystem::path(options.directory) / name).string());
}

}  // namespace engine::detail
