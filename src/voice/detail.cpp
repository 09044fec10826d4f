#include "voice/detail.h"

#include <cmath>

#include "engine/compat.h"

namespace voice::detail {

namespace {

// How long a wait for the first microphone samples goes before the log says
// that none come.
constexpr double kMicrophoneSilenceNotice = 1;

}  // namespace

std::string numberText(float value) {
  char text[32];
  return std::string(text, engine::compat::toChars(text, text + sizeof text, value));
}

float averagedVolume(const engine::AudioSource* source) {
  std::vector<float> samples(256);
  if (source) source->getOutputData(samples.data(), 256);
  float sum = 0;
  for (float v : samples) sum += std::fabs(v);
  // The factor is 1/256: 256 samples of 0.02 sum to 5.12 and give a mean of 0.02.
  return sum * 0.00390625f;
}

SoundAnalysis analyzeSound(const engine::AudioSource* source, std::vector<float>& spectrum, int sampleCount,
                           float refValue, int clamp, float threshold) {
  SoundAnalysis out;
  std::vector<float> samples(static_cast<std::size_t>(sampleCount));
  if (source) source->getOutputData(samples.data(), sampleCount);
  float sum = 0;
  for (float v : samples) sum += v * v;
  out.rms = std::sqrt(sum / static_cast<float>(sampleCount));
  // An rms equal to refValue gives 0 dB, a tenth of it -20; silence gives minus infinity, which
  // the next line raises to -clamp.
  out.db = 20 * std::log10(out.rms / refValue);
  if (out.db < -static_cast<float>(clamp)) out.db = -static_cast<float>(clamp);

  if (spectrum.size() != 8192) spectrum = std::vector<float>(8192);
  if (source) source->getSpectrumData(spectrum.data(), 8192);
  float best = 0;
  int peak = 0;
  // The search covers the first sampleCount bins, so sampleCount must not exceed 8192.
  for (int i = 0; i < sampleCount; ++i) {
    if (spectrum[i] > best && spectrum[i] > threshold) {
      best = spectrum[i];
      peak = i;
    }
  }
  float bin = static_cast<float>(peak);
  // Peak 0 also means that no bin passed, and dividing by it could divide by zero.
  if (peak > 0 && peak < sampleCount - 1) {
    const float dL = spectrum[peak - 1] / spectrum[peak];
    const float dR = spectrum[peak + 1] / spectrum[peak];
    // Leans toward the stronger neighbour: ratios of 0.5 left and 0.8 right add 0.5 * (0.64 -
    // 0.25) = 0.195 bin.
    bin += 0.5f * (dR * dR - dL * dL);
  }
  out.pitch = bin * 24000 / static_cast<float>(sampleCount);
  return out;
}

int endOfLastQuiet(const std::vector<float>& samples, int window, int stretch, float threshold) {
  const int size = static_cast<int>(samples.size());
  if (window < 1 || size < window) return 0;
  // The window slides back one sample at a time; the sum is kept in double
  // so that a second of samples does not drift it.
  double sum = 0;
  for (int i = size - window; i < size; ++i) sum += std::fabs(samples[static_cast<std::size_t>(i)]);
  const double limit = static_cast<double>(threshold) * window;
  int quiet = 0, end = 0;
  for (int p = size; p >= window; --p) {
    if (sum <= limit) {
      if (quiet++ == 0) end = p;
      if (quiet >= stretch) return end;
    } else {
      quiet = 0;
    }
    if (p > window)
      sum += std::fabs(samples[static_cast<std::size_t>(p - window - 1)]) -
             std::fabs(samples[static_cast<std::size_t>(p - 1)]);
  }
  return 0;
}

void scaleClip(const engine::AudioSource* source, float gain) {
  auto clip = source ? source->clip() : nullptr;
  if (!clip) return;
  std::vector<float> samples(static_cast<std::size_t>(clip->samples()) * clip->channels());
  clip->getData(samples.data(), samples.size(), 0);
  for (float& v : samples) v *= gain;
  clip->setData(samples.data(), samples.size(), 0);
}

// Never blocks: the caller polls it, and it goes on returning false after the notice.
bool microphoneDelivered(engine::World& world, double waitingSince, std::string_view key, std::string_view notice) {
  if (engine::Audio::in(world).microphone().getPosition("") > 0) return true;
  if (world.time().time - waitingSince >= kMicrophoneSilenceNotice) world.log().once(key, notice);
  return false;
}

}  // namespace voice::detail
