// The audio service's insides: shared by its .cpp files, not by gameplay.
#pragma once

#include <samplerate.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {
class Log;
}

namespace engine::detail {

// The mixer works in chunks of this many output frames.
inline constexpr int kChunk = 512;
// Frames the resampler is handed per pull.
inline constexpr int kFeedFrames = 128;
// Good enough to keep the aliases of a 1.6 pitch rise far below the voice,
// at a cost a handful of sources can carry.
inline constexpr int kConverter = SRC_SINC_MEDIUM_QUALITY;

// Frames for a frame of dt seconds at a rate, with the fraction carried to the
// next frame in fixed point: a run of frames gets exactly what its summed
// durations give, whatever the frame rate, and the same every run.
class FrameClock {
 public:
  std::int64_t advance(float dt, int rate) {
    if (!(dt > 0) || rate <= 0) return 0;
    acc_ += std::llround(static_cast<double>(dt) * rate * kOne);
    const std::int64_t n = acc_ >> kShift;
    acc_ -= n << kShift;
    return n;
  }

 private:
  static constexpr int kShift = 24;
  static constexpr double kOne = 1 << kShift;
  std::int64_t acc_ = 0;
};

// Single producer, single consumer ring of floats: what the frame loop and a
// device callback share. Neither side ever blocks or allocates.
class SpscRing {
 public:
  explicit SpscRing(std::size_t capacityPow2) : buf_(capacityPow2), mask_(capacityPow2 - 1) {}
  std::size_t capacity() const { return buf_.size(); }
  std::size_t size() const { return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire); }

  std::size_t push(const float* in, std::size_t n) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    const std::size_t room = buf_.size() - (head - tail);
    if (n > room) n = room;
    for (std::size_t i = 0; i < n; ++i) buf_[(head + i) & mask_] = in[i];
    head_.store(head + n, std::memory_order_release);
    return n;
  }
  std::size_t pop(float* out, std::size_t n) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    if (n > head - tail) n = head - tail;
    for (std::size_t i = 0; i < n; ++i) out[i] = buf_[(tail + i) & mask_];
    tail_.store(tail + n, std::memory_order_release);
    return n;
  }

 private:
  std::vector<float> buf_;
  std::size_t mask_;
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

// A band-limited rate changer that pulls its input through a callback. The
// first output frame after a restart sits exactly on the first input frame
// pulled, and output frame n on input time n / ratio: the caller can keep the
// playhead itself.
class Resampler {
 public:
  using Pull = long (*)(void* user, float** data);
  Resampler(Pull pull, void* user) : pull_(pull), user_(user) {}
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // False when the converter cannot be made (then read gives nothing).
  bool restart(int channels, double ratio);
  // ratio = output rate / input rate; a new ratio applies from the first frame
  // of this read (no glide), so the playhead arithmetic stays exact.
  long read(double ratio, float* out, long frames);
  int channels() const { return channels_; }

 private:
  Pull pull_;
  void* user_;
  SRC_STATE* state_ = nullptr;
  int channels_ = 0;
  double ratio_ = 0;
};

// A clip playing on a source: its own, or a one-shot over it.
struct Voice {
  Voice() : resampler(&Voice::pull, this) {}
  struct Result {
    int frames;  // produced
    bool ended;  // the clip ended (not looping) within them
  };
  // Adds up to n stereo frames times gain into out. step: clip frames per
  // output frame.
  Result render(float* out, int n, double step, float* tmp);
  static long pull(void* user, float** data);

  std::shared_ptr<AudioClip> clip;
  double playhead = 0;    // clip frames; fractional while resampling
  std::int64_t feed = 0;  // the next clip frame the resampler gets (unwrapped)
  bool loop = false;
  bool primed = false;  // the resampler is running from playhead
  float gain = 1;
  Resampler resampler;
  float feedBuf[kFeedFrames * 2] = {};
};

struct SourceState {
  Voice main;
  bool playing = false;
  std::vector<std::unique_ptr<Voice>> shots;
  float pitch = 1;
  float volume = 1;
  bool mute = false;
  bool enabled = true;
  std::vector<float> history = std::vector<float>(AudioSource::kHistory);
  int historyPos = 0;   // where the next output frame goes
  int quietFrames = 0;  // zero frames in a row at the end of history, up to kHistory
  std::vector<float> scratch = std::vector<float>(kChunk * 2);
  std::vector<float> tmp = std::vector<float>(kChunk * 2);
};

// ---- devices ----

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Output frames to mix now so that the device's queue stays full enough.
  virtual int framesWanted(float unscaledDt) = 0;
  virtual void write(const float* stereo, int frames) = 0;
  virtual bool lost() const = 0;
  virtual std::uint64_t underruns() const = 0;
};

class CaptureStream {
 public:
  virtual ~CaptureStream() = default;
  // Appends the mono samples that arrived in a frame of dt seconds, at the
  // rate the stream was opened with.
  virtual void deliver(float unscaledDt, std::vector<float>& out) = 0;
  virtual bool lost() const = 0;
};

class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;
  virtual std::vector<std::string> devices() const = 0;
  virtual void caps(const std::string& device, int& minRate, int& maxRate) const = 0;
  // Null when there is no such device or it does not open (logged).
  virtual std::unique_ptr<CaptureStream> open(const std::string& device, int rate, Log& log) = 0;
};

std::unique_ptr<CaptureBackend> makeNoCapture();
// Null when the file cannot be read (logged).
std::unique_ptr<CaptureBackend> makeFileCapture(const std::string& path, Log& log);
// Desktop (SDL2). Null when there is no device (logged).
std::unique_ptr<OutputDevice> openDeviceOutput(int rate, Log& log);
std::unique_ptr<CaptureBackend> makeDeviceCapture(Log& log);

struct AudioState {
  AudioOptions options;
  std::vector<AudioSource*> sources;
  FrameClock clock;
  std::unique_ptr<OutputDevice> output;
  bool hadOutput = false;
  void* outFile = nullptr;  // SNDFILE*
  std::vector<float> bus = std::vector<float>(kChunk * 2);
  std::int64_t framesMixed = 0;
  std::uint64_t underruns = 0;  // of devices already closed
  struct Plan;
  std::vector<std::unique_ptr<Plan>> plans;  // spectrum sizes, by log2 of bins
};

}  // namespace engine::detail
