// Bitmaps and their files.
#include <algorithm>
#include <cmath>

#include "engine/render/render.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
// Clamping comes first, so a value outside 0..1 saturates instead of wrapping in the byte.
// Rounding to the nearest step lets a byte read by pixel() come back unchanged: 0.5 gives 127.5,
// stored as 128.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Takes what stb decoded (null when it could not) and frees it.
Bitmap adopt(unsigned char* data, int w, int h) {
  Bitmap out;
  // A failed decode ends here with a default Bitmap, and w and h are not looked at.
  if (!data) return out;
  out.width = w;
  out.height = h;
  // Four bytes a pixel holds because both callers ask stb for four channels. The sizes are widened
  // before they are multiplied, so the product is not computed in int.
  out.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return out;
}
}  // namespace

Bitmap::Bitmap(int w, int h, Color fill) : width(w), height(h) {
  // A negative size counts as zero here, and the loops below then have nothing to fill.
  rgba.resize(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setPixel(x, y, fill);
}

Color Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // Rows are packed without padding: in a bitmap 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3)
  // * 4 = 92.
  const std::uint8_t* p =
      &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// A write outside the bitmap is dropped, so a caller may draw over the edge without clipping
// first.
void Bitmap::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p =
      &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

Bitmap loadImage(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb deliver RGBA whatever the file stores; n receives the file's own channel
  // count and is not used.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  return adopt(data, w, h);
}

Bitmap decodeImage(const std::vector<std::uint8_t>& png) {
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so a larger buffer is turned away before the cast below could
  // change its size.
  if (png.empty() || png.size() > static_cast<std::size_t>(INT32_MAX)) return {};
  unsigned char* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  return adopt(data, w, h);
}

bool writePng(const Bitmap& image, const std::string& path) {
  if (image.empty()) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

}  // namespace engine
