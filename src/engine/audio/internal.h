// The audio service's insides: shared by its .cpp files, not by gameplay.
#pragma once

#include <samplerate.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {
class Log;
}

namespace engine::detail {

// A sound file read whole: its frames of interleaved channels as floats.
struct SoundFile {
  std::int64_t frames = 0;
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;
};
// False with the reason in `error` when the file cannot be read. formatOnly
// reads the format and the length, not the samples.
bool readSoundFile(const std::string& path, SoundFile& out, std::string& error, bool formatOnly = false);
// The browser's reader (readSoundFile there; libsndfile's on the desktop):
// WAV of 8-, 16-, 24- or 32-bit PCM or 32-bit float, scaled as libsndfile
// scales them.
bool readWavFile(const std::string& path, SoundFile& out, std::string& error, bool formatOnly = false);
// A recording of the mix (--audio-out): a stereo float WAV file. Null with
// the reason in `error` when it cannot be made (always in the browser). A
// write that falls short, or a close that fails (the header's sizes are
// written last: a full disk may fail only there), sets `problem` unless it
// already holds one.
void* openSoundOut(const std::string& path, int rate, std::string& error);
void writeSoundOut(void* file, const float* stereo, int frames, std::string& problem);
void closeSoundOut(void* file, std::string& problem);

// The mixer works in chunks of this many output frames.
inline constexpr int kChunk = 512;
// Frames the resampler is handed per pull.
inline constexpr int kFeedFrames = 128;
// For rate changes that are no small fraction (the polyphase filter below
// takes those): good enough to keep the aliases of a pitch rise far below
// the voice, at a cost a handful of sources can carry.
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

// A fixed-ratio polyphase filter: output frame k of a run that starts on
// input frame 0 sits on input time k * den / phases, a small exact fraction
// (1.47 = 147/100 for the voice at pitch 1.6 from 44.1 to 48 kHz). A
// Kaiser-windowed sinc, its stop band starting at the lower of the two
// Nyquist rates and more than 100 dB down, one row of taps per phase.
struct Polyphase {
  int phases = 0;  // L: output frames per den input frames
  int den = 0;     // M: input frames per phases output frames
  int taps = 0;    // per phase, a multiple of 8
  std::vector<float> h;  // phases rows of taps; row p is input time p / phases past a frame

  // The filter for step input frames per output frame when step is such a
  // fraction (within 1e-7) and its table is small; null otherwise, and the
  // general converter does the work. Made once per fraction and shared.
  static std::shared_ptr<const Polyphase> forStep(double step);
};

// What a polyphase run reads: one channel of a clip, silent before the
// run's first frame, past the end (not looping), and from `limit` on (what
// the microphone had not yet written when the frames were due).
struct PolyInput {
  const AudioClip* clip = nullptr;
  int channel = 0;
  bool loop = false;
  std::int64_t first = 0;  // the clip frame under output frame 0
  std::int64_t limit = 0;  // clip frames below this may be read
};

// Output frames k .. k+n-1 of a run into out (stride floats apart). The same
// values whichever frames are asked for, in whatever pieces: a measured-only
// source computes its frames only when they are read.
void polyphaseRun(const Polyphase& f, const PolyInput& in, std::int64_t k, int n, float* out, int stride,
                  std::vector<float>& gather);

// A clip playing on a source: its own, or a one-shot over it.
struct Voice {
  Voice() : resampler(&Voice::pull, this) {}
  struct Result {
    int frames;  // produced
    bool ended;  // the clip ended (not looping) within them
  };
  // Adds up to n stereo frames times gain into out. step: clip frames per
  // output frame. With out null, a polyphase run only moves on (the frames
  // are worked out later from run and k); see deferrable().
  Result render(float* out, int n, double step, float* tmp);
  // Primes for step if needed; true when the run is a polyphase one, whose
  // frames can be computed later.
  bool deferrable(double step);
  // Starts a run from the playhead unless one is going at this step: false
  // when the converter cannot be made.
  bool prime(double step, int used);
  PolyInput input(int channel) const;
  static long pull(void* user, float** data);

  std::shared_ptr<AudioClip> clip;
  double playhead = 0;    // clip frames; fractional while resampling
  std::int64_t feed = 0;  // the next clip frame the resampler gets (unwrapped)
  bool loop = false;
  bool primed = false;  // the resampler is running from playhead
  float gain = 1;
  Resampler resampler;
  float feedBuf[kFeedFrames * 2] = {};
  // A polyphase run instead of the resampler: its filter, the clip frame it
  // started on and the output frames made since.
  std::shared_ptr<const Polyphase> poly;
  double polyStep = 0;
  std::int64_t polyStart = 0;
  std::int64_t polyFrames = 0;
  std::vector<float> gather;
};

// History frames of a muted source not yet computed: frames from..to of
// its output (counted since the source was made) are frames k.. of a
// polyphase run over the clip as it was then.
struct Deferred {
  std::int64_t from = 0, to = 0;
  std::int64_t k = 0;
  std::shared_ptr<const Polyphase> filter;
  std::shared_ptr<const AudioClip> clip;
  PolyInput input{};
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
  std::int64_t historyFrames = 0;  // frames put into history since the source was made
  std::vector<Deferred> deferred;  // oldest first, within the last kHistory frames
  std::vector<float> settled, gather;
  std::vector<float> scratch = std::vector<float>(kChunk * 2);
  std::vector<float> tmp = std::vector<float>(kChunk * 2);
};

// Computes the deferred frames among the last n of history.
void settleHistory(SourceState& s, int n);
// Clip frames the microphone has written so far (the whole clip for any other).
std::int64_t recordedFrames(const AudioClip& clip);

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

// The log's key for a capture device that went away: said once per device.
inline std::string micLostKey(const std::string& device) { return "mic-lost:" + device; }

std::unique_ptr<CaptureBackend> makeNoCapture();
// Null when the file cannot be read (logged).
std::unique_ptr<CaptureBackend> makeFileCapture(const std::string& path, Log& log);
// Desktop (SDL2). Null when there is no device, with SDL's reason in problem.
// Safe to call on another thread than the one using the capture backend.
std::unique_ptr<OutputDevice> openDeviceOutput(int rate, std::string& problem);
std::unique_ptr<CaptureBackend> makeDeviceCapture(Log& log);

struct AudioState {
  AudioOptions options;
  std::vector<AudioSource*> sources;
  FrameClock clock;
  std::unique_ptr<OutputDevice> output;
  // The output device while it opens on a thread of its own, and why it did not.
  std::thread opening;
  std::unique_ptr<OutputDevice> opened;
  std::string openProblem;
  bool outputWanted = false;  // devices asked for and the output not yet opened
  bool deferred = false;      // the output may not open yet (deferDevices)
  bool hadOutput = false;
  void* outFile = nullptr;  // SNDFILE*
  std::string outProblem;   // why the recording of what is heard failed
  std::vector<float> bus = std::vector<float>(kChunk * 2);
  std::int64_t framesMixed = 0;
  std::uint64_t underruns = 0;  // of devices already closed
  bool muted = false;
  struct Plan;
  std::vector<std::unique_ptr<Plan>> plans;  // spectrum sizes, by log2 of bins
};

}  // namespace engine::detail
