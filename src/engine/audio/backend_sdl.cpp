// The desktop's sound devices through SDL2.
//
// SDL calls the device callbacks on its own threads. They only move samples
// between the device and a lock-free ring (SpscRing): the frame loop mixes
// into the output ring and drains the capture ring, so no callback ever
// allocates or waits for the frame loop.
//
// In the browser there are no threads: SDL calls the callbacks from the
// page's audio events, between frames, and the microphone is the page's
// (web/mic.js), which says here what became of it.
#include <SDL2/SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/audio/internal.h"
#include "engine/log.h"

namespace engine::detail {

namespace {

// The device buffer, in frames: short enough for the pet's voice to follow the
// animation closely.
constexpr int kDeviceFrames = 512;

#if defined(__EMSCRIPTEN__)
// The microphone as the page has it (Module.prickletMic, web/mic.js). SDL
// hides a refusal: its capture device opens, one silent buffer comes, then
// nothing; so the page watches the permission and the track itself. Without
// the page's hook SDL's word is taken: the device is live while it is open.
enum class PageMic { Waiting = 0, Live = 1, Refused = 2, Absent = 3, Ended = 4 };

EM_JS(int, pricklet_mic_state, (), {
  var mic = Module["prickletMic"] || globalThis["prickletMic"];
  return mic ? mic.code() : 1;
});

// The rate the browser captures at: its audio context's, whatever the
// device's; 0 when the page cannot tell.
EM_JS(int, pricklet_mic_rate, (), {
  var mic = Module["prickletMic"] || globalThis["prickletMic"];
  return mic ? mic.rate(Module) : 0;
});

PageMic pageMic() { return static_cast<PageMic>(pricklet_mic_state()); }

bool pageMicGone(PageMic state) {
  return state == PageMic::Refused || state == PageMic::Absent || state == PageMic::Ended;
}

// Said once per device and visit, under the key the microphone's own "went
// away" line uses, so that the player's log has the browser's reason alone.
void tellPageMicGone(Log& log, const std::string& device, PageMic state) {
  const char* why = state == PageMic::Refused ? "the browser was refused the microphone"
                    : state == PageMic::Absent ? "the browser has no microphone to give"
                                               : "the browser's microphone stopped (its permission taken back or "
                                                 "the device gone)";
  log.once(micLostKey(device), std::string("microphone: ") + why + "; the game plays on without listening");
}

// Blocks come a device buffer at a time between the frames, while the source
// that plays the recording just behind the microphone goes on at the mix's
// pace (and waits at the recording's end, Audio::render): the recording
// starts once this much is in, so that the source seldom has to wait.
constexpr std::size_t kBrowserStartLead = 4 * kDeviceFrames;

// A microphone the page has already lost: it never opens SDL's device (which
// would ask the browser again) and is lost from the start.
class GoneCaptureStream : public CaptureStream {
 public:
  void deliver(float, std::vector<float>&) override {}
  bool lost() const override { return true; }
};
#endif

// The output device may open on a thread of its own while the window opens;
// SDL's audio calls are not made from two threads at once, so every call here
// holds this.
std::mutex& sdlAudioLock() {
  static std::mutex lock;
  return lock;
}

// SDL's audio subsystem, started on first use and kept for the program's
// life: stopping it joins SDL's device-watching thread (a wait of up to a
// tenth of a second), and a failed output device would otherwise stop it just
// before the microphone starts it again. SDL_Quit at the end of the desktop
// run stops it with everything else. A start that failed is not retried.
// The caller holds sdlAudioLock().
bool sdlAudio() {
  static bool failed = false;
  if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
  if (failed) return false;
  failed = SDL_InitSubSystem(SDL_INIT_AUDIO) != 0;
  return !failed;
}

class SdlOutput : public OutputDevice {
 public:
  explicit SdlOutput(int rate) : rate_(rate), ring_(1 << 15) {}
  ~SdlOutput() override {
    std::lock_guard hold(sdlAudioLock());
    if (device_) SDL_CloseAudioDevice(device_);
  }

  bool open(std::string& problem) {
    std::lock_guard hold(sdlAudioLock());
    if (!sdlAudio()) {
      problem = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &SdlOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // callback always sees our rate, format and buffer size.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      problem = SDL_GetError();
      return false;
    }
    return true;
  }

  int framesWanted(float unscaledDt) override {
    // Keep two device buffers and two frames' worth queued, so a frame that
    // comes a little late still finds the device fed.
    const double dt = std::clamp(static_cast<double>(unscaledDt), 0.0, 0.1);
    const auto target =
        std::min<std::size_t>(2 * kDeviceFrames + 2 * static_cast<std::size_t>(dt * rate_ + 1), ring_.capacity() / 2);
    const std::size_t queued = ring_.size() / 2;
    return queued >= target ? 0 : static_cast<int>(target - queued);
  }

  void write(const float* stereo, int frames) override {
    ring_.push(stereo, static_cast<std::size_t>(frames) * 2);
    if (!started_) {
      started_ = true;
      std::lock_guard hold(sdlAudioLock());
      SDL_PauseAudioDevice(device_, 0);
    }
  }

  bool lost() const override {
    if (!started_) return false;
    std::lock_guard hold(sdlAudioLock());
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
  }
  std::uint64_t underruns() const override { return underruns_.load(std::memory_order_relaxed); }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    auto& self = *static_cast<SdlOutput*>(user);
    auto* out = reinterpret_cast<float*>(stream);
    const auto want = static_cast<std::size_t>(len) / sizeof(float);
    const std::size_t got = self.ring_.pop(out, want);
    if (got < want) {
      std::memset(out + got, 0, (want - got) * sizeof(float));
      self.underruns_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  int rate_;
  SpscRing ring_;
  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  std::atomic<std::uint64_t> underruns_{0};
};

class SdlCaptureStream : public CaptureStream {
 public:
  SdlCaptureStream(std::string device, Log& log) : ring_(1 << 18), name_(std::move(device)), log_(&log) {}
  ~SdlCaptureStream() override {
    std::lock_guard hold(sdlAudioLock());
    if (device_) SDL_CloseAudioDevice(device_);
  }

  // The caller holds sdlAudioLock().
  bool open(const std::string& name, int rate) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kDeviceFrames;
    want.callback = &SdlCaptureStream::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, &have, 0);
    if (!device_) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void deliver(float, std::vector<float>& out) override {
#if defined(__EMSCRIPTEN__)
    if (!flowing_) {
      if (ring_.size() < kBrowserStartLead) return;
      flowing_ = true;
    }
#endif
    const std::size_t n = ring_.size();
    const std::size_t at = out.size();
    out.resize(at + n);
    out.resize(at + ring_.pop(out.data() + at, n));
  }

  bool lost() const override {
#if defined(__EMSCRIPTEN__)
    if (const PageMic state = pageMic(); pageMicGone(state)) {
      tellPageMicGone(*log_, name_, state);
      return true;
    }
#endif
    std::lock_guard hold(sdlAudioLock());
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
  }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    auto& self = *static_cast<SdlCaptureStream*>(user);
#if defined(__EMSCRIPTEN__)
    // Until the browser's microphone is live SDL sends a silent stand-in.
    if (pageMic() != PageMic::Live) return;
#endif
    // A frame loop that stalls for longer than the ring holds (about six
    // seconds at 44.1 kHz) loses the newest samples, never blocks the device.
    self.ring_.push(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
  }

  SpscRing ring_;
  SDL_AudioDeviceID device_ = 0;
  std::string name_;
  Log* log_;
#if defined(__EMSCRIPTEN__)
  bool flowing_ = false;
#endif
};

class SdlCapture : public CaptureBackend {
 public:
  std::vector<std::string> devices() const override {
    std::vector<std::string> out;
    std::lock_guard hold(sdlAudioLock());
    if (!sdlAudio()) return out;
    const int n = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < n; ++i)
      if (const char* name = SDL_GetAudioDeviceName(i, 1)) out.emplace_back(name);
    return out;
  }

  void caps(const std::string& device, int& minRate, int& maxRate) const override {
    minRate = maxRate = 0;
#if defined(__EMSCRIPTEN__)
    // The browser records at its audio context's rate whatever is asked;
    // asked for another, SDL would resample.
    if (const int rate = pricklet_mic_rate(); rate > 0 && device.empty()) {
      minRate = maxRate = rate;
      return;
    }
#endif
    std::lock_guard hold(sdlAudioLock());
    if (!sdlAudio()) return;
    SDL_AudioSpec format{};
    if (device.empty()) {
      char* name = nullptr;
      if (SDL_GetDefaultAudioInfo(&name, &format, 1) != 0) return;
      SDL_free(name);
    } else {
      const int n = SDL_GetNumAudioDevices(1);
      int index = -1;
      for (int i = 0; i < n && index < 0; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1); name && device == name) index = i;
      if (index < 0 || SDL_GetAudioDeviceSpec(index, 1, &format) != 0) return;
    }
    // SDL knows one preferred rate per device, not a range.
    if (format.freq > 0) minRate = maxRate = format.freq;
  }

  std::unique_ptr<CaptureStream> open(const std::string& device, int rate, Log& log) override {
#if defined(__EMSCRIPTEN__)
    if (const PageMic state = pageMic(); pageMicGone(state)) {
      tellPageMicGone(log, device, state);
      return std::make_unique<GoneCaptureStream>();
    }
#endif
    auto stream = std::make_unique<SdlCaptureStream>(device, log);
    std::string problem;
    {
      std::lock_guard hold(sdlAudioLock());
      if (!sdlAudio()) return nullptr;
      if (stream->open(device, rate)) return stream;
      problem = SDL_GetError();
    }
    log.once("mic-open:" + device, "microphone \"" + device + "\" does not open: " + problem);
    return nullptr;
  }

 private:
};

}  // namespace

std::unique_ptr<OutputDevice> openDeviceOutput(int rate, std::string& problem) {
  auto out = std::make_unique<SdlOutput>(rate);
  if (!out->open(problem)) return nullptr;
  return out;
}

std::unique_ptr<CaptureBackend> makeDeviceCapture(Log&) { return std::make_unique<SdlCapture>(); }

}  // namespace engine::detail
