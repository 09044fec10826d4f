// A headless world with the audio service, and signals to feed it.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>
#include <unistd.h>

#include "support/support.h"
#include "engine/audio/audio.h"
#include "engine/world.h"

namespace audio_test {

using test_support::kFrame;

inline engine::AudioOptions options(std::string micFile, std::string outFile) {
  engine::AudioOptions o;
  o.micFile = std::move(micFile);
  o.outFile = std::move(outFile);
  return o;
}

// The world is on the heap so that finish() can end it before the test does. The audio pointer and
// the references from source() and mic() belong to that world, so none of them may be used after
// finish().
struct AudioWorld {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  engine::Audio* audio = nullptr;

  explicit AudioWorld(engine::AudioOptions options = {}) {
    world->log().setQuiet(true);
    // events() parses these kept lines, so keeping starts before the audio service is set up and
    // before the first frame runs.
    world->trace().keepLines();
    audio = &engine::Audio::configure(*world, std::move(options));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->frame(kFrame);
  }
  engine::AudioSource& source(const std::string& name, std::shared_ptr<engine::AudioClip> clip = nullptr) {
    auto& s = world->createObject(name).addComponent<engine::AudioSource>();
    s.setClip(std::move(clip));
    return s;
  }
  engine::Microphone& mic() { return audio->microphone(); }
  // Trace events of one type, parsed.
  std::vector<nlohmann::json> events(const std::string& type) const {
    // Every call parses the whole trace again from the start, and the events come back in the
    // order they were traced.
    std::vector<nlohmann::json> out;
    for (const auto& line : world->trace().lines()) {
      auto j = nlohmann::json::parse(line);
      if (j["ev"] == type) out.push_back(std::move(j));
    }
    return out;
  }
  // Ends the world, which closes the files the audio service writes.
  void finish() {
    // A test that reads its output file calls this first. The pointer is cleared because the
    // service it named is gone with the world.
    world.reset();
    audio = nullptr;
  }
};

inline std::shared_ptr<engine::AudioClip> sineClip(std::string name, double hz, int rate, double seconds,
                                                   float amplitude = 0.5f) {
  // Rounding rather than truncating keeps a length such as 1000.0 / 48000 seconds at 1000 samples
  // even if the product falls a hair short.
  const int n = static_cast<int>(std::lround(seconds * rate));
  auto clip = engine::AudioClip::create(std::move(name), n, 1, rate);
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
  clip->setData(v.data(), v.size(), 0);
  return clip;
}

// The clip is mono, so each value is one sample. The vector must not be empty, since create()
// gives null for zero samples.
inline std::shared_ptr<engine::AudioClip> clipOf(std::string name, const std::vector<float>& v, int rate) {
  auto clip = engine::AudioClip::create(std::move(name), static_cast<int>(v.size()), 1, rate);
  clip->setData(v.data(), v.size(), 0);
  return clip;
}

// The process id and the test's name keep parallel runs apart. It works only inside a running
// test, as there is no current test info elsewhere. The same name asked for twice in one test
// gives the same path, so a loop over cases overwrites its file.
inline std::string tempPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + "pricklet_audio_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

// It returns void because ASSERT_NE needs that. A failed open marks the test as failed, but the
// caller still goes on.
inline void writeWav(const std::string& path, const std::vector<float>& samples, int rate, int channels = 1,
                     int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  // The count is in frames, not floats: six samples in two channels are three frames.
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
  sf_close(f);
}

// Interleaved samples and the rate and channels of a WAV file.
struct Wav {
  std::vector<float> samples;
  int rate = 0;
  int channels = 0;
};

inline Wav readWav(const std::string& path) {
  Wav w;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  // A file that can't be opened gives no samples and a rate of 0, which a test notices by checking
  // the size.
  if (!f) return w;
  w.rate = info.samplerate;
  w.channels = info.channels;
  w.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, w.samples.data(), info.frames);
  sf_close(f);
  return w;
}

// Equal values give the lowest bin, and an empty spectrum gives 0.
inline int peakBin(const std::vector<float>& spectrum) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(spectrum.size()); ++i)
    if (spectrum[i] > spectrum[best]) best = i;
  return best;
}

// Averages from index `from` to the end, so 768 on a buffer of 1024 takes the newest 256. `from`
// must be below the size, or the division is by zero.
inline float meanAbs(const std::vector<float>& v, std::size_t from = 0) {
  double sum = 0;
  for (std::size_t i = from; i < v.size(); ++i) sum += std::fabs(v[i]);
  return static_cast<float>(sum / static_cast<double>(v.size() - from));
}

// A result of exactly 0 means every sample is zero, which is how the tests check for silence.
inline float maxAbs(const std::vector<float>& v) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace audio_test
