// The whole game, headless, in the main room: a spoken sentence as the
// microphone comes back out of the speakers 1.6 times faster.
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_world.h"

namespace {

struct Sound {
  std::vector<float> samples;  // first channel
  int rate = 0;
};

Sound readWav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> frames(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, frames.data(), info.frames);
  sf_close(f);
  Sound s;
  s.rate = info.samplerate;
  for (std::size_t i = 0; i < frames.size(); i += static_cast<std::size_t>(info.channels))
    s.samples.push_back(frames[i]);
  return s;
}

// The recording from clip sample `from` to `to`, as heard when played `speed`
// times faster at `rate` (linear interpolation is close enough for a match).
std::vector<float> playedBack(const Sound& in, int from, int to, double speed, int rate) {
  std::vector<float> out;
  const double step = speed * in.rate / rate;
  for (double at = from; at + 1 < to && at + 1 < static_cast<double>(in.samples.size()); at += step) {
    const auto i = static_cast<std::size_t>(at);
    const double f = at - static_cast<double>(i);
    out.push_back(static_cast<float>(in.samples[i] * (1 - f) + in.samples[i + 1] * f));
  }
  return out;
}

// The normalised correlation of `reference` (of energy `refEnergy`) with
// `heard` from `start` on.
double correlation(const std::vector<float>& heard, const std::vector<float>& reference, double refEnergy, long start) {
  if (start < 0 || start + static_cast<long>(reference.size()) > static_cast<long>(heard.size())) return 0;
  double dot = 0, energy = 0;
  for (std::size_t k = 0; k < reference.size(); ++k) {
    const double h = heard[static_cast<std::size_t>(start) + k];
    dot += h * reference[k];
    energy += h * h;
  }
  return energy > 0 && refEnergy > 0 ? dot / std::sqrt(energy * refEnergy) : 0;
}

// The best match of `reference` starting within `slack` samples of `around`:
// a coarse search, then the samples around its best.
double bestMatch(const std::vector<float>& heard, const std::vector<float>& reference, long around, long slack) {
  constexpr long kCoarse = 8;
  double refEnergy = 0;
  for (float v : reference) refEnergy += static_cast<double>(v) * v;
  long at = around;
  double best = -1;
  for (long start = around - slack; start <= around + slack; start += kCoarse)
    if (double c = correlation(heard, reference, refEnergy, start); c > best) {
      best = c;
      at = start;
    }
  for (long start = at - kCoarse; start <= at + kCoarse; ++start)
    best = std::max(best, correlation(heard, reference, refEnergy, start));
  return best;
}

TEST(VoiceTalkBackProgram, SaysASpokenSentenceBackFasterInTheMainRoom) {
  if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0) GTEST_SKIP() << "espeak-ng is not installed";
  const std::string spoken = game_test::tempPath("spoken.wav");
  const std::string mic = game_test::tempPath("mic.wav");
  const std::string heardFile = game_test::tempPath("heard.wav");
  const std::string traceFile = game_test::tempPath("trace.jsonl");
  ASSERT_EQ(std::system(("espeak-ng -w '" + spoken + "' 'Hello little cactus, how are you today?'").c_str()), 0);

  // A breath of silence before the sentence and a long one after.
  Sound sentence = readWav(spoken);
  ASSERT_GT(sentence.rate, 0);
  Sound in;
  in.rate = sentence.rate;
  in.samples.assign(static_cast<std::size_t>(0.3 * in.rate), 0.0f);
  in.samples.insert(in.samples.end(), sentence.samples.begin(), sentence.samples.end());
  in.samples.resize(in.samples.size() + static_cast<std::size_t>(4 * in.rate), 0.0f);
  game_test::writeWav(mic, in.samples, in.rate);

  const auto run = game_test::runProgram(
      "--headless --scene MainRoom --seconds 8 --mic '" + mic + "' --audio-out '" + heardFile + "'", traceFile);
  ASSERT_EQ(run.exitCode, 0);

  std::vector<std::string> triggers;
  nlohmann::json play, stop;
  for (const auto& e : run.events) {
    if (e["ev"] == "anim" && e["object"] == "Cactus") triggers.push_back(e["trigger"]);
    if (e["ev"] == "audio" && e["object"] == "AnimationHandler" && e["op"] == "play" && play.is_null()) play = e;
    if (e["ev"] == "audio" && e["object"] == "AnimationHandler" && e["op"] == "stop" && stop.is_null()) stop = e;
  }
  ASSERT_GE(triggers.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(triggers.begin(), triggers.begin() + 3),
            (std::vector<std::string>{"Listen", "Talk", "Idle"}));
  ASSERT_FALSE(play.is_null());
  ASSERT_FALSE(stop.is_null());
  EXPECT_FLOAT_EQ(play["pitch"].get<float>(), 1.6f);

  // Nothing is heard before the talk-back: the capture source is muted.
  const Sound heard = readWav(heardFile);
  ASSERT_EQ(heard.rate, 48000);
  const int perFrame = heard.rate / 60;
  const long starts = static_cast<long>(play["f"].get<int>()) * perFrame;  // mixed from the next frame on
  double before = 0;
  for (long i = 0; i < starts - perFrame && i < static_cast<long>(heard.samples.size()); ++i)
    before = std::max(before, static_cast<double>(std::fabs(heard.samples[static_cast<std::size_t>(i)])));
  EXPECT_LT(before, 1e-6);

  const int from = play["position"], to = stop["position"];
  EXPECT_GT(to - from, sentence.samples.size() * 8 / 10) << "most of the sentence is said back";
  const double match = bestMatch(heard.samples, playedBack(in, from, to, 1.6, heard.rate), starts, 2 * perFrame);
  EXPECT_GT(match, 0.9);
  // At its own speed the sentence does not match what was heard.
  const double unchanged = bestMatch(heard.samples, playedBack(in, from, to, 1.0, heard.rate), starts, 2 * perFrame);
  EXPECT_LT(unchanged, 0.5);
}

}  // namespace
