#include <kiss_fftr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <bit>
#include <cmath>
#include <numbers>
#include <system_error>

#include "engine/audio/internal.h"

namespace engine {

namespace detail {

// One spectrum size: its window, its transform and its buffers, made on the
// first read of that size and kept.
struct AudioState::Plan {
  explicit Plan(int bins) : n(2 * bins), window(n), in(n), out(bins + 1) {
    cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    // Four-term Blackman-Harris, periodic: the window the analysis expects,
    // with side lobes low enough (-92 dB) that a loud tone does not hide a
    // quiet one a few bins away.
    constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      const double x = 2 * std::numbers::pi * i / n;
      const double w = a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x);
      window[i] = static_cast<float>(w);
      sum += w;
    }
    scale = static_cast<float>(1 / sum);
  }
  ~Plan() { kiss_fftr_free(cfg); }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;

  int n;
  kiss_fftr_cfg cfg;
  std::vector<float> window;
  float scale;
  std::vector<float> in;
  std::vector<kiss_fft_cpx> out;
};

namespace {
constexpr int kMask = AudioSource::kHistory - 1;

// Deferred frames that have left the history are never read.
void forgetOld(SourceState& s) {
  const std::int64_t oldest = s.historyFrames - AudioSource::kHistory;
  std::erase_if(s.deferred, [&](const Deferred& d) { return d.to <= oldest; });
}

void pushHistory(SourceState& s, const float* stereo, int n) {
  if (!stereo) {
    // Silence: once the whole history is silent there is nothing to add.
    if (s.quietFrames >= AudioSource::kHistory) return;
    for (int i = 0; i < n; ++i) {
      s.history[s.historyPos] = 0;
      s.historyPos = (s.historyPos + 1) & kMask;
    }
    s.historyFrames += n;
    s.quietFrames = std::min(AudioSource::kHistory, s.quietFrames + n);
    forgetOld(s);
    return;
  }
  for (int i = 0; i < n; ++i) {
    s.history[s.historyPos] = stereo[2 * i];
    s.historyPos = (s.historyPos + 1) & kMask;
  }
  s.historyFrames += n;
  s.quietFrames = 0;
  forgetOld(s);
}

// n frames of a muted source whose first `made` are frames k.. of its
// polyphase run: kept as a note until something reads them, the rest silent.
void deferHistory(SourceState& s, const Voice& v, std::int64_t k, int made, int n) {
  if (made > 0) {
    s.deferred.push_back({s.historyFrames, s.historyFrames + made, k, v.poly, v.clip, v.input(0)});
    s.historyPos = (s.historyPos + made) & kMask;
    s.historyFrames += made;
  }
  for (int i = made; i < n; ++i) {
    s.history[s.historyPos] = 0;
    s.historyPos = (s.historyPos + 1) & kMask;
  }
  s.historyFrames += n - made;
  s.quietFrames = 0;
  forgetOld(s);
}
}  // namespace

void settleHistory(SourceState& s, int n) {
  if (s.deferred.empty()) return;
  const std::int64_t from = s.historyFrames - std::min(n, AudioSource::kHistory);
  for (auto& d : s.deferred) {
    if (d.to <= from) continue;
    const std::int64_t at = std::max(d.from, from);
    const int count = static_cast<int>(d.to - at);
    if (s.settled.size() < static_cast<std::size_t>(count)) s.settled.resize(static_cast<std::size_t>(count));
    polyphaseRun(*d.filter, d.input, d.k + (at - d.from), count, s.settled.data(), 1, s.gather);
    // As mixed: added to a silent frame (so -0 reads as 0).
    int pos = static_cast<int>((s.historyPos - (s.historyFrames - at)) & kMask);
    for (int i = 0; i < count; ++i) {
      s.history[static_cast<std::size_t>(pos)] = 0.0f + s.settled[static_cast<std::size_t>(i)];
      pos = (pos + 1) & kMask;
    }
    d.to = at;
  }
  std::erase_if(s.deferred, [](const Deferred& d) { return d.to <= d.from; });
}

void attachDevices(Audio& audio, std::unique_ptr<OutputDevice> output, std::unique_ptr<CaptureBackend> capture) {
  auto& a = *audio.a_;
  if (a.output) a.underruns += a.output->underruns();
  a.output = std::move(output);
  a.hadOutput = a.hadOutput || a.output != nullptr;
  if (capture) audio.setCapture(std::move(capture));
}

}  // namespace detail

Audio::Audio(World& world, AudioOptions options)
    : world_(world), a_(std::make_unique<detail::AudioState>()), microphone_(new Microphone(world)) {
  a_->options = std::move(options);
  open();
}

Audio::~Audio() {
  for (AudioSource* s : a_->sources) s->audio_ = nullptr;
  microphone_.reset();
  close();
}

Audio& Audio::in(World& world) {
  if (auto* a = world.service<Audio>()) return *a;
  return world.addService<Audio>(world);
}

Audio& Audio::configure(World& world, AudioOptions options) {
  if (auto* a = world.service<Audio>()) {
    a->close();
    a->a_->options = std::move(options);
    a->open();
    return *a;
  }
  return world.addService<Audio>(world, std::move(options));
}

const AudioOptions& Audio::options() const { return a_->options; }

void Audio::setMuted(bool on) {
  if (a_->muted == on) return;
  a_->muted = on;
  world_.trace().event("mute").field("on", on);
}

bool Audio::muted() const { return a_->muted; }
const std::string& Audio::outProblem() const { return a_->outProblem; }

const std::string& Audio::finishOutFile() {
  if (a_->outFile) {
    detail::closeSoundOut(a_->outFile, a_->outProblem);
    a_->outFile = nullptr;
  }
  return a_->outProblem;
}
int Audio::outputRate() const { return a_->options.outputRate; }
std::int64_t Audio::framesMixed() const { return a_->framesMixed; }

std::uint64_t Audio::underruns() const { return a_->underruns + (a_->output ? a_->output->underruns() : 0); }

void Audio::open() {
  auto& o = a_->options;
  a_->outProblem.clear();
  Log& log = world_.log();
  if (o.outputRate <= 0) {
    log.write("audio: output rate " + std::to_string(o.outputRate) + " is not usable, 48000 instead");
    o.outputRate = 48000;
  }
  if (!o.outFile.empty()) {
    std::string why;
    a_->outFile = detail::openSoundOut(o.outFile, o.outputRate, why);
    if (!a_->outFile) {
      a_->outProblem = why;
      log.write("audio out: cannot write " + o.outFile + ": " + a_->outProblem);
    }
  }
  // The output device opens when the desktop backend starts it (on a thread,
  // while the window opens) or, at the latest, before the first mix.
  a_->outputWanted = o.useDevices;
  std::unique_ptr<detail::CaptureBackend> capture;
  if (!o.micFile.empty() && o.micFile != "none") {
    capture = detail::makeFileCapture(o.micFile, log);
  } else if (o.micFile.empty() && o.useDevices) {
    capture = detail::makeDeviceCapture(log);
  }
  if (!capture) capture = detail::makeNoCapture();
  setCapture(std::move(capture));
}

void Audio::setCapture(std::unique_ptr<detail::CaptureBackend> capture) { microphone_->setBackend(std::move(capture)); }

void Audio::openDevicesInBackground() {
  auto& a = *a_;
  if (!a.outputWanted || a.opening.joinable()) return;
#if defined(__EMSCRIPTEN__)
  // The browser build has no threads: the output opens before the first mix.
#else
  try {
    a.opening = std::thread([&a, rate = a.options.outputRate] { a.opened = detail::openDeviceOutput(rate, a.openProblem); });
  } catch (const std::system_error&) {
    // No thread to be had: it opens before the first mix instead.
  }
#endif
}

void Audio::waitForDevices() {
  auto& a = *a_;
  if (!a.outputWanted || (a.deferred && !a.opening.joinable())) return;
  if (a.opening.joinable())
    a.opening.join();
  else
    a.opened = detail::openDeviceOutput(a.options.outputRate, a.openProblem);
  a.outputWanted = false;
  a.output = std::move(a.opened);
  a.hadOutput = a.output != nullptr;
  if (!a.output) world_.log().write("no sound output (" + a.openProblem + "): the game runs silent");
}

void Audio::deferDevices() { a_->deferred = true; }

void Audio::allowDevices() { a_->deferred = false; }

void Audio::close() {
  // A device that was opening is taken, so that its failure is told and it closes below.
  if (a_->opening.joinable()) waitForDevices();
  a_->outputWanted = false;
  finishOutFile();
  if (a_->output) {
    a_->underruns += a_->output->underruns();
    a_->output.reset();
  }
  if (a_->hadOutput) {
    world_.log().write("audio output: " + std::to_string(a_->underruns) + " underruns");
    a_->hadOutput = false;
  }
}

void Audio::add(AudioSource& source) { a_->sources.push_back(&source); }

void Audio::remove(AudioSource& source) { std::erase(a_->sources, &source); }

void Audio::advanceAudio(float unscaledDt) {
  // While the world is held the game hears nothing and plays nothing: the
  // devices keep their pace (silence out, capture drained and dropped), and
  // every source and recording goes on from where it stood.
  waitForDevices();
  const bool held = world_.held();
  microphone_->advance(unscaledDt, held);

  if (a_->output && a_->output->lost()) {
    world_.log().write("audio output device lost; the game goes on silent");
    a_->underruns += a_->output->underruns();
    a_->output.reset();
  }
  // A device sets the pace by how much it has taken; without one the
  // frame's own duration does.
  const std::int64_t frames =
      a_->output ? a_->output->framesWanted(unscaledDt) : a_->clock.advance(unscaledDt, a_->options.outputRate);
  mix(static_cast<int>(frames), held);
}

void Audio::mix(int frames, bool held) {
  auto& a = *a_;
  while (frames > 0) {
    const int n = std::min(frames, detail::kChunk);
    float* bus = a.bus.data();
    std::fill_n(bus, 2 * n, 0.0f);
    // By index and without copying: nothing in the mix adds or removes sources.
    if (!held)
      for (std::size_t i = 0; i < a.sources.size(); ++i) render(*a.sources[i], n, bus);
    // Muted, the sources still play (and can be measured); nobody hears them.
    if (a.muted) std::fill_n(bus, 2 * n, 0.0f);
    if (a.outFile) detail::writeSoundOut(a.outFile, bus, n, a.outProblem);
    if (a.output) a.output->write(bus, n);
    a.framesMixed += n;
    frames -= n;
  }
}

void Audio::render(AudioSource& source, int n, float* bus) {
  auto& s = *source.s_;
  if (!s.enabled || !source.object().activeInHierarchy()) return;
  if (!s.playing && s.shots.empty()) {
    detail::pushHistory(s, nullptr, n);
    return;
  }
  const double rate = a_->options.outputRate;
  auto step = [&](const AudioClip& c) {
    return std::clamp(static_cast<double>(s.pitch) * c.rate() / rate, 1.0 / 256, 256.0);
  };
  auto& m = s.main;
  // A clip that played to its end (not looping) stops and goes back to 0.
  auto ended = [&] {
    s.playing = false;
    source.traceOp("stop", m.clip.get(), m.clip->samples());
    m.playhead = 0;
    m.primed = false;
  };
#if defined(__EMSCRIPTEN__)
  // In the browser the microphone's samples come a device buffer at a time
  // between frames, and the mix runs ahead by however much the output's
  // queue asks (more when a frame was long, a whole queue when the output
  // opens). A source only measured on a clip the microphone is still writing
  // (the voice loop's capture) waits, adding nothing to its history, rather
  // than play what has not been recorded: its reads, the loop's last 256
  // samples, stay within what was recorded.
  if (s.pitch > 0 && s.playing && s.shots.empty() && (s.mute || s.volume <= 0) &&
      detail::recordedFrames(*m.clip) < m.clip->samples() &&
      m.playhead + n * step(*m.clip) > static_cast<double>(detail::recordedFrames(*m.clip)))
    return;
#endif
  // A source that is only measured (muted, nothing over its clip) leaves its
  // frames to be worked out when they are read, when its run allows that.
  if (s.pitch > 0 && s.playing && s.shots.empty() && (s.mute || s.volume <= 0) && m.deferrable(step(*m.clip))) {
    const std::int64_t k = m.polyFrames;
    const detail::Voice::Result r = m.render(nullptr, n, step(*m.clip), nullptr);
    detail::deferHistory(s, m, k, r.frames, n);
    if (r.ended) ended();
    return;
  }
  float* out = s.scratch.data();
  std::fill_n(out, 2 * n, 0.0f);
  if (s.pitch > 0) {
    if (s.playing && m.render(out, n, step(*m.clip), s.tmp.data()).ended) ended();
    for (auto& shot : s.shots)
      if (shot->render(out, n, step(*shot->clip), s.tmp.data()).ended) shot.reset();
    std::erase(s.shots, nullptr);
  }
  detail::pushHistory(s, out, n);
  if (s.mute || s.volume <= 0) return;
  for (int i = 0; i < 2 * n; ++i) bus[i] += out[i] * s.volume;
}

void Audio::spectrum(const AudioSource& source, int bins, float* out) {
  const auto k = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(bins)));
  if (a_->plans.size() <= k) a_->plans.resize(k + 1);
  auto& plan = a_->plans[k];
  if (!plan) plan = std::make_unique<detail::AudioState::Plan>(bins);
  auto& p = *plan;
  source.getOutputData(p.in.data(), p.n);
  for (int i = 0; i < p.n; ++i) p.in[i] *= p.window[i];
  kiss_fftr(p.cfg, p.in.data(), p.out.data());
  for (int i = 0; i < bins; ++i) out[i] = std::sqrt(p.out[i].r * p.out[i].r + p.out[i].i * p.out[i].i) * p.scale;
}

}  // namespace engine
