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

std::vector<nlohmann::json> readTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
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

  const std::string command = std::string(PRICKLET_BIN) + " --headless --scene MainRoom --seconds 8 --mic '" + mic +
                              "' --audio-out '" + heardFile + "' --trace '" + traceFile + "' 2> /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<std::string> triggers;
  nlohmann::json play, stop;
  for (const auto& e : readTrace(traceFile)) {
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

// ------------------------------------------------------- phrases begun unheard

bool sh(const std::string& command) { return std::system((command + " 2> /dev/null").c_str()) == 0; }

// A phrase spoken by the synthesiser, its own silence cut off at both ends,
// at 22.05 kHz: `words` as one phrase, or two words apart by `gap` seconds.
std::string phrase(const std::string& name, const std::string& words, double gap = -1) {
  const std::string out = game_test::tempPath(name + ".wav");
  auto speak = [](const std::string& text, const std::string& file) {
    const std::string raw = file + ".raw.wav";
    return sh("espeak-ng -s 120 -w '" + raw + "' '" + text + "'") &&
           sh("sox '" + raw + "' -r 22050 -c 1 '" + file +
              "' silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse norm -3");
  };
  if (gap < 0) return speak(words, out) ? out : "";
  const auto space = words.find(' ');
  const std::string first = out + ".1.wav", second = out + ".2.wav";
  if (!speak(words.substr(0, space), first) || !speak(words.substr(space + 1), second)) return "";
  return sh("sox '" + first + "' '" + out + ".gap.wav' pad 0 " + std::to_string(gap)) &&
                 sh("sox '" + out + ".gap.wav' '" + second + "' '" + out + "'")
             ? out
             : "";
}

// Phrases placed by sox on a silent microphone recording: each at its start
// (seconds), padded to the next one, ending with 5 s of silence.
std::string microphone(const std::string& name, const std::vector<std::pair<std::string, double>>& phrases) {
  std::string parts;
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    const double length = static_cast<double>(readWav(phrases[i].first).samples.size()) / 22050;
    const double end = i + 1 < phrases.size() ? phrases[i + 1].second : phrases[i].second + length + 5;
    const std::string part = game_test::tempPath(name + ".mic" + std::to_string(i) + ".wav");
    const double lead = i == 0 ? phrases[i].second : 0;
    if (!sh("sox '" + phrases[i].first + "' '" + part + "' pad " + std::to_string(lead) + " " +
            std::to_string(end - phrases[i].second - length)))
      return "";
    parts += " '" + part + "'";
  }
  const std::string out = game_test::tempPath(name + ".mic.wav");
  if (phrases.size() == 1) return sh("cp" + parts + " '" + out + "'") ? out : "";
  return sh("sox" + parts + " '" + out + "'") ? out : "";
}

struct ProgramRun {
  std::vector<nlohmann::json> trace;
  Sound heard;
  std::vector<nlohmann::json> cactus(const std::string& ev, const std::string& op = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
      if (e["ev"] == ev &&
          (ev == "anim" ? e["object"] == "Cactus" : e["object"] == "AnimationHandler" && e["op"] == op))
        out.push_back(e);
    return out;
  }
};

ProgramRun mainRoom(const std::string& mic, const std::string& name) {
  const std::string heard = game_test::tempPath(name + ".heard.wav"), trace = game_test::tempPath(name + ".jsonl");
  const std::string command = std::string(PRICKLET_BIN) + " --headless --scene MainRoom --seconds 9 --mic '" + mic +
                              "' --audio-out '" + heard + "' --trace '" + trace + "'";
  if (!sh(command)) return {};
  return {readTrace(trace), readWav(heard)};
}

// The loudness over time: the root mean square of windows of 10 ms, every 5 ms.
std::vector<double> envelope(const std::vector<float>& v, int rate, double from, double seconds) {
  std::vector<double> out;
  const auto window = static_cast<long>(0.010 * rate);
  for (double t = 0; t + 0.010 <= seconds; t += 0.005) {
    const auto at = static_cast<long>((from + t) * rate);
    double sum = 0;
    for (long i = at; i < at + window; ++i)
      if (i >= 0 && i < static_cast<long>(v.size()))
        sum += static_cast<double>(v[static_cast<std::size_t>(i)]) * v[static_cast<std::size_t>(i)];
    out.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  return out;
}

double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

struct Begun {
  const char* name;
  const char* words;
  double gap;       // between the two words, seconds; negative: spoken as one phrase
  double start;     // seconds into the main room; negative: that long after the first reply ended
  bool lookedBack;  // begun while the loop did not measure
};

void PrintTo(const Begun& b, std::ostream* os) { *os << b.name; }

class VoiceTalkBackBegun : public ::testing::TestWithParam<Begun> {};

// The main room's loop measures for 56 frames from its second frame, then
// rests for 60: the rest after the first detection runs from 0.97 s to 1.95 s.
TEST_P(VoiceTalkBackBegun, APhraseIsAnsweredFromItsFirstWord) {
  if (!sh("command -v espeak-ng > /dev/null && command -v sox > /dev/null"))
    GTEST_SKIP() << "espeak-ng or sox is not installed";
  const Begun& c = GetParam();
  const std::string said = phrase(c.name, c.words, c.gap);
  ASSERT_FALSE(said.empty());
  std::vector<std::pair<std::string, double>> phrases;
  int replies = 1;
  double start = c.start;
  if (c.start < 0) {
    // A first phrase answered, and when its reply ended.
    const std::string first = phrase(std::string(c.name) + "-first", "good morning");
    phrases.emplace_back(first, 0.3);
    const ProgramRun before =
        mainRoom(microphone(std::string(c.name) + "-first", phrases), std::string(c.name) + "-first");
    ASSERT_FALSE(before.cactus("audio", "stop").empty());
    start = before.cactus("audio", "stop")[0]["f"].get<int>() / 60.0 - c.start;
    replies = 2;
  }
  phrases.emplace_back(said, start);
  const ProgramRun run = mainRoom(microphone(c.name, phrases), c.name);
  const auto plays = run.cactus("audio", "play");
  ASSERT_EQ(plays.size(), static_cast<std::size_t>(replies));
  const auto& play = plays.back();

  // The case is the one named: heard at once by a detection that starts after
  // the rest or the pause, or only after it had measured quiet.
  int listened = -1, idle = -1;
  for (const auto& e : run.cactus("anim")) {
    if (e["trigger"] == "Idle" && e["f"].get<int>() < play["f"].get<int>()) idle = e["f"];
    if (e["trigger"] == "Listen" && e["f"].get<int>() < play["f"].get<int>()) listened = e["f"];
  }
  // (The first detection starts in the room's second frame.)
  const int detectionStart = idle < 0 ? 2 : idle + (replies == 2 ? 24 : 60);
  if (c.lookedBack) {
    EXPECT_EQ(listened, detectionStart);
  } else {
    EXPECT_GT(listened, detectionStart);
  }

  const Sound in = readWav(said);
  const double phraseSeconds = static_cast<double>(in.samples.size()) / in.rate;
  // Where the phrase begins in what the pet says: from the reply's first
  // sample on, 1.6 times faster.
  const double offset = (start * in.rate - play["position"].get<double>()) / (1.6 * in.rate);
  if (c.lookedBack) {
    EXPECT_LE(std::fabs(offset), 0.030) << "the reply begins with the phrase";
  }
  EXPECT_GE(offset, -0.030) << "the start of the first word is said";

  // What was heard from there has the shape of the phrase sped up by sox.
  const std::string fast = game_test::tempPath(std::string(c.name) + ".fast.wav");
  ASSERT_TRUE(sh("sox '" + said + "' '" + fast + "' speed 1.6"));
  const Sound reference = readWav(fast);
  const double seconds = static_cast<double>(reference.samples.size()) / reference.rate;
  EXPECT_NEAR(seconds, phraseSeconds / 1.6, 0.01);
  const auto expected = envelope(reference.samples, reference.rate, 0, seconds);
  const double replyStart = play["f"].get<int>() / 60.0;  // mixed from the next frame on
  double best = 0;
  for (double lag = -0.035; lag <= 0.035; lag += 0.001)
    best = std::max(best,
                    pearson(envelope(run.heard.samples, run.heard.rate, replyStart + offset + lag, seconds), expected));
  EXPECT_GE(best, 0.9);
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, VoiceTalkBackBegun,
    ::testing::Values(Begun{"BegunInTheRestAfterAnEmptyDetection", "hello there", -1, 1.5, true},
                      Begun{"BegunInThePauseAfterAReply", "hello there", -1, -0.15, true},
                      Begun{"WithAShortGapBetweenItsWordsBegunInTheRest", "hello there", 0.04, 1.167, true},
                      Begun{"BegunWhileTheLoopMeasures", "hello there", -1, 0.3, false},
                      Begun{"BegunWhileTheSecondDetectionMeasures", "hello there", -1, 2.2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
