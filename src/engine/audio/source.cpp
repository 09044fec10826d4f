/*
 * Mixes clips into a stereo buffer at a variable speed and holds the controls for it. A voice
 * reads its clip in one of three ways: straight copying at step 1, a polyphase table when the step
 * is close to a small fraction, or a libsamplerate converter otherwise. All three share the
 * playhead, and primed says that the run's own counters still follow it. Code that moves the
 * playhead from outside clears primed, so the next resampled render starts a new run there.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/audio/internal.h"

namespace engine {

namespace detail {

namespace {
// Adds frames of `used` channels (1 or 2) read with a stride into stereo out.
void addFrames(float* out, const float* in, long frames, int stride, int used, float gain) {
  if (used == 1) {
    for (long i = 0; i < frames; ++i) {
      const float v = in[i * stride] * gain;
      out[2 * i] += v;
      out[2 * i + 1] += v;
    }
  } else {
    for (long i = 0; i < frames; ++i) {
      out[2 * i] += in[i * stride] * gain;
      out[2 * i + 1] += in[i * stride + 1] * gain;
    }
  }
}
}  // namespace

Resampler::~Resampler() {
  if (state_) src_delete(state_);
}

// Keeps the converter when the channel count is unchanged and only clears its memory. After a
// failure channels_ is 0, which matches no real count, so Voice::prime tries again on its next
// call.
bool Resampler::restart(int channels, double ratio) {
  if (state_ && channels != channels_) {
    src_delete(state_);
    state_ = nullptr;
  }
  channels_ = channels;
  if (state_) {
    src_reset(state_);
  } else {
    int error = 0;
    state_ = src_callback_new(pull_, kConverter, channels, &error, user_);
    if (!state_) {
      channels_ = 0;
      return false;
    }
  }
  src_set_ratio(state_, ratio);
  ratio_ = ratio;
  return true;
}

long Resampler::read(double ratio, float* out, long frames) {
  if (!state_) return 0;
  // src_callback_read glides from the last ratio to a new one over the block; setting it first
  // makes the change immediate.
  if (ratio != ratio_) {
    src_set_ratio(state_, ratio);
    ratio_ = ratio;
  }
  return src_callback_read(state_, ratio, frames, out);
}

// Hands over a full block each time, with silence past the end of an unlooped clip, so the
// converter is never told that input has ended. Voice::render works out the end from the playhead
// instead.
long Voice::pull(void* user, float** data) {
  auto& v = *static_cast<Voice*>(user);
  const AudioClip& c = *v.clip;
  const std::int64_t len = c.samples();
  const int stride = c.channels();
  const int used = v.resampler.channels();
  for (int i = 0; i < kFeedFrames; ++i) {
    std::int64_t at = v.feed + i;
    if (v.loop) at %= len;
    float* dst = v.feedBuf + i * used;
    if (at >= 0 && at < len) {
      const float* src = c.data() + at * stride;
      for (int ch = 0; ch < used; ++ch) dst[ch] = src[ch];
    } else {
      for (int ch = 0; ch < used; ++ch) dst[ch] = 0;
    }
  }
  v.feed += kFeedFrames;
  *data = v.feedBuf;
  return kFeedFrames;
}

PolyInput Voice::input(int channel) const {
  return {clip.get(), channel, loop, polyStart, recordedFrames(*clip)};
}

// Starts a new run only where the current one cannot go on. A converter run takes a new step
// through its ratio, so it stays primed.
bool Voice::prime(double step, int used) {
  // A polyphase run keeps one ratio: a new one starts a new run from here.
  if (primed && poly && step != polyStep) primed = false;
  if (primed && (poly || resampler.channels() == used)) return true;
  playhead = std::floor(playhead);
  // A step of 0.91875 is 147/160 and gets a table of 160 phases; null means no close fraction or
  // too long a filter, and the converter takes over. A polyphase position comes from the
  // whole-number count polyFrames, so it gathers no rounding error.
  poly = Polyphase::forStep(step);
  polyStep = step;
  if (poly) {
    polyStart = static_cast<std::int64_t>(playhead);
    polyFrames = 0;
  } else {
    feed = static_cast<std::int64_t>(playhead);
    if (!resampler.restart(used, 1.0 / step)) return false;
  }
  primed = true;
  return true;
}

// The step and clip tests come first because prime changes the voice: it may floor the playhead
// and start a run. When this is true, the voice is already primed for that step.
bool Voice::deferrable(double step) {
  return step != 1.0 && clip && prime(step, std::min(clip->channels(), 2)) && poly;
}

Voice::Result Voice::render(float* out, int n, double step, float* tmp) {
  const AudioClip& c = *clip;
  const std::int64_t len = c.samples();
  const int stride = c.channels();
  const int used = std::min(stride, 2);
  const auto flen = static_cast<double>(len);

  if (step == 1.0) {
    // Same rate as the output: the clip's own samples, untouched.
    primed = false;
    playhead = std::floor(playhead);
    int done = 0;
    while (done < n) {
      const auto at = static_cast<std::int64_t>(playhead);
      if (at >= len) {
        if (!loop) return {done, true};
        playhead -= flen;
        continue;
      }
      const int run = static_cast<int>(std::min<std::int64_t>(n - done, len - at));
      addFrames(out + 2 * done, c.data() + at * stride, run, stride, used, gain);
      playhead += run;
      done += run;
    }
    if (!loop && playhead >= flen) return {done, true};
    return {done, false};
  }

  const double ratio = 1.0 / step;
  if (!prime(step, used)) return {0, true};
  int want = n;
  bool ends = false;
  if (!loop) {
    // The last frame is the one whose playhead still lies inside the clip.
    const double need = std::ceil((flen - playhead) / step - 1e-9);
    // With 100 frames, a playhead of 97 and a step of 1.5, need is 2: outputs fall at 97 and 98.5,
    // and the next would be at 100. The 1e-9 stops a rounding error just above a whole number from
    // adding a frame.
    if (need <= want) {
      want = std::max(0, static_cast<int>(need));
      ends = true;
    }
  }
  long got = 0;
  if (poly) {
    got = want;
    // Without out the position still moves on, but no samples are computed.
    if (out) {
      for (int ch = 0; ch < used; ++ch) polyphaseRun(*poly, input(ch), polyFrames, want, tmp + ch, used, gather);
      addFrames(out, tmp, got, used, used, gain);
    }
    polyFrames += got;
  } else if (want > 0) {
    got = resampler.read(ratio, tmp, want);
    addFrames(out, tmp, got, used, used, gain);
  }
  playhead += static_cast<double>(got) * step;
  if (loop) {
    // feed runs ahead of the playhead and goes back by the same amount, so their distance is kept.
    // polyStart needs no change, as polyphaseRun wraps each position itself.
    while (playhead >= flen) {
      playhead -= flen;
      feed -= len;
    }
  }
  // A short read means that the converter gave up, since pull always supplies input, so the voice
  // ends.
  if (got < want) ends = true;
  return {static_cast<int>(got), ends};
}

}  // namespace detail

AudioSource::AudioSource() : s_(std::make_unique<detail::SourceState>()) {}

AudioSource::~AudioSource() {
  if (audio_) audio_->remove(*this);
}

void AudioSource::attached() {
  audio_ = &Audio::in(world());
  audio_->add(*this);
}

void AudioSource::detaching() {
  if (audio_) audio_->remove(*this);
  audio_ = nullptr;
}

void AudioSource::traceOp(const char* op, const AudioClip* clip, int position) const {
  world()
      .trace()
      .event("audio")
      .field("object", object().name())
      .field("op", op)
      .field("clip", clip ? clip->name() : std::string())
      .field("position", position)
      .field("pitch", s_->pitch);
}

const std::shared_ptr<AudioClip>& AudioSource::clip() const { return s_->main.clip; }

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  auto& m = s_->main;
  if (clip == m.clip) return;
  if (s_->playing) {
    traceOp("stop", m.clip.get(), timeSamples());
    s_->playing = false;
  }
  m.clip = std::move(clip);
  m.playhead = 0;
  m.primed = false;
}

// Goes on from where the playhead stands, as stop leaves it in place; at the end of the clip it
// starts over.
void AudioSource::play() {
  auto& m = s_->main;
  if (!m.clip) return;
  if (m.playhead >= m.clip->samples()) m.playhead = 0;
  s_->playing = true;
  m.primed = false;
  traceOp("play", m.clip.get(), timeSamples());
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  auto v = std::make_unique<detail::Voice>();
  v->clip = std::move(clip);
  v->gain = std::max(0.0f, volumeScale);
  traceOp("play_once", v->clip.get(), 0);
  s_->shots.push_back(std::move(v));
}

void AudioSource::stop() {
  if (!s_->playing && s_->shots.empty()) return;
  traceOp("stop", s_->main.clip.get(), timeSamples());
  s_->playing = false;
  s_->main.primed = false;
  s_->shots.clear();
}

bool AudioSource::isPlaying() const { return s_->playing; }

float AudioSource::pitch() const { return s_->pitch; }
void AudioSource::setPitch(float pitch) { s_->pitch = pitch; }
bool AudioSource::mute() const { return s_->mute; }
void AudioSource::setMute(bool mute) { s_->mute = mute; }
float AudioSource::volume() const { return s_->volume; }
void AudioSource::setVolume(float volume) { s_->volume = std::clamp(volume, 0.0f, 1.0f); }
bool AudioSource::loop() const { return s_->main.loop; }
void AudioSource::setLoop(bool loop) { s_->main.loop = loop; }
bool AudioSource::enabled() const { return s_->enabled; }
void AudioSource::setEnabled(bool on) { s_->enabled = on; }

int AudioSource::timeSamples() const {
  const auto& m = s_->main;
  if (!m.clip) return 0;
  return std::clamp(static_cast<int>(m.playhead), 0, m.clip->samples());
}

// Clearing primed is what makes the move heard: a polyphase run or converter reads from its own
// position, not from the playhead.
void AudioSource::setTimeSamples(int position) {
  auto& m = s_->main;
  if (!m.clip) return;
  m.playhead = std::clamp(position, 0, m.clip->samples());
  m.primed = false;
}

float AudioSource::time() const {
  const auto& m = s_->main;
  return m.clip ? static_cast<float>(m.playhead / m.clip->rate()) : 0.0f;
}

void AudioSource::getOutputData(float* out, int n) const {
  if (n <= 0) return;
  detail::settleHistory(*s_, n);
  const int pad = std::max(0, n - kHistory);
  std::fill_n(out, pad, 0.0f);
  out += pad;
  const int m = n - pad;
  const auto& h = s_->history;
  // historyPos is one past the newest sample: at 10 with m of 4, slots 6 to 9 are read, oldest
  // first. The mask below equals a modulo only while kHistory is a power of two.
  int at = (s_->historyPos - m + kHistory) % kHistory;
  for (int i = 0; i < m; ++i) {
    out[i] = h[at];
    at = (at + 1) & (kHistory - 1);
  }
}

void AudioSource::getSpectrumData(float* out, int bins) const {
  if (bins <= 0) return;
  std::fill_n(out, bins, 0.0f);
  if (bins < 64 || bins > 8192 || !std::has_single_bit(static_cast<unsigned>(bins))) {
    world().log().once("audio-spectrum-bins",
                       "spectrum bins must be a power of two from 64 to 8192, not " + std::to_string(bins));
    return;
  }
  if (audio_) audio_->spectrum(*this, bins, out);
}

}  // namespace engine
