// Sound files read whole. The desktop reads whatever libsndfile reads; the
// browser has no libsndfile and reads the game's own kind of file, WAV, here.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/audio/internal.h"

#if !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sndfile.h>

#include <cerrno>
#endif

namespace engine::detail {


namespace {

// Built byte by byte, so neither the alignment of p nor the machine's byte order matters. The top
// byte is widened to unsigned first, as shifting it as an int could reach the sign bit.
std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// One sample of `bytes` bytes at p as a float in [-1, 1), scaled as
// libsndfile scales integers (by 2^(bits-1)).
float sampleAt(const unsigned char* p, int bytes, bool isFloat) {
  // Copied because p may not be aligned for a float.
  if (isFloat) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
  }
  switch (bytes) {
    // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 about 0.992.
    case 1:
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 2:
      return static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
    case 3: {
      // Three bytes in the top of a 32-bit word: its sign is theirs.
      const auto word = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
      // The low byte is zero, so the division is exact: bytes 00 00 80 give -8388608, and so -1.
      return static_cast<float>(word / 256) / 8388608.0f;
    }
    default:
      // Divided as a double, since a float cannot hold every 32-bit integer; rounding happens
      // once, at the end.
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(le32(p))) / 2147483648.0);
  }
}

}  // namespace

// Walks the file's chunks, remembers the format and the data in whichever order they come, and
// checks them after the loop. formatOnly skips decoding the samples, but the file is still read
// whole. On failure out is left as it was.
bool readWavFile(const std::string& path, SoundFile& out, std::string& error, bool formatOnly) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
    error = "not a WAV file";
    return false;
  }
  int format = 0, channels = 0, rate = 0, bits = 0;
  const unsigned char* data = nullptr;
  std::size_t dataBytes = 0;
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::size_t length = le32(b + at + 4);
    const unsigned char* body = b + at + 8;
    // The length comes from the file and may claim more than is there. The loop's condition keeps
    // the subtraction from wrapping.
    const std::size_t available = std::min(length, size - at - 8);
    // A format chunk under 16 bytes is passed over; if no other follows, format stays 0 and the
    // file is refused below.
    if (std::memcmp(b + at, "fmt ", 4) == 0 && available >= 16) {
      format = le16(body);
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
      // WAVE_FORMAT_EXTENSIBLE: the real format is the sub-format's first two bytes.
      if (format == 0xfffe && available >= 26) format = le16(body + 24);
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      // A file cut short keeps what it has, as libsndfile does.
      data = body;
      dataBytes = available;
    }
    at += 8 + length + (length & 1);  // chunks are padded to an even length
  }
  const bool isFloat = format == 3 && bits == 32;
  const bool isPcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!isFloat && !isPcm) {
    error = "a WAV format other than PCM or 32-bit float";
    return false;
  }
  // This also keeps frameBytes, a divisor below, from being zero.
  if (channels < 1 || rate < 1 || !data) {
    error = "no format or no samples";
    return false;
  }
  const int sampleBytes = bits / 8;
  const std::size_t frameBytes = static_cast<std::size_t>(sampleBytes) * static_cast<std::size_t>(channels);
  out = {};
  out.channels = channels;
  out.rate = rate;
  // A partial last frame is dropped: 1003 bytes of 16-bit stereo, 4 bytes a frame, make 250
  // frames.
  out.frames = static_cast<std::int64_t>(dataBytes / frameBytes);
  if (formatOnly) return true;
  out.samples.resize(static_cast<std::size_t>(out.frames) * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = sampleAt(data + i * static_cast<std::size_t>(sampleBytes), sampleBytes, isFloat);
  return true;
}

#if !defined(__EMSCRIPTEN__)

// A file with no frames still succeeds, with empty samples, so callers must check the counts
// themselves.
bool readSoundFile(const std::string& path, SoundFile& out, std::string& error, bool formatOnly) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    error = sf_strerror(nullptr);
    return false;
  }
  out = {};
  out.frames = info.frames;
  out.channels = info.channels;
  out.rate = info.samplerate;
  if (!formatOnly && info.frames > 0 && info.channels > 0) {
    out.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    // The header's count is only a promise: frames and samples are cut to what was really decoded.
    out.frames = std::max<sf_count_t>(sf_readf_float(f, out.samples.data(), info.frames), 0);
    out.samples.resize(static_cast<std::size_t>(out.frames) * static_cast<std::size_t>(info.channels));
  }
  sf_close(f);
  return true;
}

// Returns the handle that writeSoundOut() and closeSoundOut() take, or null with the reason in
// error. A file already at path is emptied.
void* openSoundOut(const std::string& path, int rate, std::string& error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // Close-on-exec: a program the game starts must not hold the recording open.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it too.
  SNDFILE* f = fd < 0 ? nullptr : sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!f) error = fd < 0 ? std::strerror(errno) : sf_strerror(nullptr);
  return f;
}

// frames counts left and right pairs, so stereo holds twice as many floats. Only the first problem
// is kept, as later ones tend to follow from it.
void writeSoundOut(void* file, const float* stereo, int frames, std::string& problem) {
  auto* f = static_cast<SNDFILE*>(file);
  if (sf_writef_float(f, stereo, frames) != frames && problem.empty()) problem = sf_strerror(f);
}

void closeSoundOut(void* file, std::string& problem) {
  auto* f = static_cast<SNDFILE*>(file);
  // Flushed before the error is looked at, so that a write failing this late is still reported.
  sf_write_sync(f);
  if (problem.empty() && sf_error(f) != SF_ERR_NO_ERROR) problem = sf_strerror(f);
  // The handle is gone after sf_close, so the message cannot come from sf_strerror(f).
  if (sf_close(f) != 0 && problem.empty()) problem = "it could not be closed";
}

#else

bool readSoundFile(const std::string& path, SoundFile& out, std::string& error, bool formatOnly) {
  return readWavFile(path, out, error, formatOnly);
}

void* openSoundOut(const std::string&, int, std::string& error) {
  error = "the browser keeps no recording of the sound";
  return nullptr;
}
// Nothing to do here or in closing, as openSoundOut() gives no handle in the browser.
void writeSoundOut(void*, const float*, int, std::string&) {}
void closeSoundOut(void*, std::string&) {}

#endif

}  // namespace engine::detail
