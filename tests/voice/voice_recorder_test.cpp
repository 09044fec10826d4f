// The single-shot recorder in its tool scene, driven by a microphone file
// written here and watched through the log, the trace and a probe of its
// measures.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/backends/input_script.h"
#include "engine/interface/gui.h"
#include "engine/interface/ui.h"
#include "engine/render/desktop.h"
#include "engine/render/render.h"
#include "support/game_world.h"
#include "voice/voice_recognition.h"

namespace voice {

struct VoiceRecognitionProbe {
  static float lastSamplesVolume(voice::VoiceRecognition& v) { return v.LastSamplesVolume(); }
  static float averagedVolume(voice::VoiceRecognition& v) { return v.GetAveragedVolume(); }
  static void changeData(voice::VoiceRecognition& v) { v.ChangeData(); }
};

}  // namespace voice

namespace {

using Probe = voice::VoiceRecognitionProbe;

constexpr int kRate = 44100;  // the recorder's own rate, so file and clip samples line up
constexpr float kLoud = 0.08f;

// Silence with a 440 Hz tone of amplitude 0.8 at [from, to) seconds: loud in
// every 16-sample window, however it falls on the wave.
std::vector<float> toneAt(double seconds, const std::vector<std::pair<double, double>>& on) {
  std::vector<float> v(static_cast<std::size_t>(seconds * kRate), 0.0f);
  for (auto [from, to] : on)
    for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate); ++i)
      v[i] = 0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / kRate));
  return v;
}

std::string micWith(const std::vector<std::pair<double, double>>& on) {
  const std::string path = game_test::tempPath("mic.wav");
  game_test::writeWav(path, toneAt(12, on), kRate);
  return path;
}

// The panel's buttons in screen pixels (origin bottom left) on the
// 1080x1920 test screen: "Record" at (10, 70, 60, 50) from the top left,
// "Play" 100 pixels to its right.
constexpr const char* kPanelRecord = "40 1825";
constexpr const char* kPanelPlay = "140 1825";

struct LabWorld : game_test::GameWorld {
  std::unique_ptr<engine::InputScript> script;
  // Per frame: whether the output the recorder measures was loud, and
  // whether the source was muted, read after the frame.
  std::map<int, bool> loud, muted;
  std::map<int, int> position;

  explicit LabWorld(std::string mic = "") : GameWorld(options(std::move(mic))) {
    loadScene("VoiceLab");
    run(1);
  }
  static engine::AudioOptions options(std::string mic) {
    engine::AudioOptions o;
    o.micFile = std::move(mic);
    return o;
  }
  voice::VoiceRecognition& recorder() const { return *world->findBehaviour<voice::VoiceRecognition>(); }
  engine::AudioSource& source() const { return *object("VoiceLab").getComponent<engine::AudioSource>(); }
  // Record as the scene's button calls it.
  void pressRecordButton() const { object("Record_Button").getComponent<engine::Button>()->click(); }
  void play(const std::string& text) {
    script = std::make_unique<engine::InputScript>(engine::parseInputScript(text));
    world->setInputSource(script.get());
  }
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      loud[frame()] = Probe::lastSamplesVolume(recorder()) > kLoud;
      muted[frame()] = source().mute();
      position[frame()] = source().timeSamples();
    }
  }

  std::vector<int> logFrames(const std::string& message) const {
    std::vector<int> out;
    for (const auto& e : events("log", {{"message", message}})) out.push_back(e["f"]);
    return out;
  }
  // The messages that start with `prefix`, with their frames.
  std::vector<std::pair<int, std::string>> logsStarting(const std::string& prefix) const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& e : events("log")) {
      const std::string m = e["message"];
      if (m.starts_with(prefix)) out.emplace_back(e["f"], m.substr(prefix.size()));
    }
    return out;
  }
  // The source's plays that are heard: the capture's own play is muted.
  std::vector<nlohmann::json> playbacks() const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events("audio", {{"object", "VoiceLab"}, {"op", "play"}}))
      if (!muted.at(e["f"].get<int>())) out.push_back(e);
    return out;
  }
  std::vector<int> microphone(const std::string& op) const {
    std::vector<int> out;
    for (const auto& e : events("mic", {{"op", op}})) out.push_back(e["f"]);
    return out;
  }
  float clipLength() const {
    const auto lengths = logsStarting("Clip Length = ");
    return lengths.empty() ? -1 : std::stof(lengths.back().second);
  }
};

// Frames of game time for a playback of `seconds`: the mute is due in the
// first frame that reaches it.
int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-3)); }

// ------------------------------------------------------------------ timing

TEST(VoiceRecorder, InSilenceItPlaysAfter46FramesFor1_03SecondsAndRestsThere) {
  LabWorld w(micWith({}));
  w.pressRecordButton();
  const int pressed = w.frame();
  w.run(4 * 60);
  ASSERT_EQ(w.logFrames("record"), std::vector<int>{pressed});
  const auto starts = w.logFrames("while condition");
  ASSERT_EQ(starts, std::vector<int>{pressed + 1}) << "the microphone delivers in the next frame";
  const int start = starts[0];

  const auto plays = w.playbacks();
  ASSERT_EQ(plays.size(), 1u);
  const int played = plays[0]["f"];
  EXPECT_EQ(played, start + 46);
  EXPECT_EQ(plays[0]["position"], 0) << "from the recording's start";
  EXPECT_FLOAT_EQ(plays[0]["pitch"].get<float>(), 1);
  EXPECT_EQ(w.microphone("end"), std::vector<int>{played});
  EXPECT_NEAR(w.clipLength(), 1.03f, 1e-5);
  EXPECT_TRUE(w.muted[start]) << "nothing is heard while it listens";

  EXPECT_EQ(w.logFrames("mute"), std::vector<int>{played + framesFor(1.03f)});
  EXPECT_FALSE(w.source().isPlaying());
  EXPECT_TRUE(w.source().mute());
  EXPECT_EQ(w.logsStarting("consecutiveNullVoice = ").size(), 10u) << "nothing listens after the playback";
}

struct Utterance {
  const char* name;
  std::vector<std::pair<double, double>> on;  // seconds into the recording
};

void PrintTo(const Utterance& u, std::ostream* os) { *os << u.name; }

class VoiceRecorderSpeech : public ::testing::TestWithParam<Utterance> {};

TEST_P(VoiceRecorderSpeech, PlaysTheRecordingFromItsStart53FramesAfterTheLastLoudMeasurement) {
  LabWorld w(micWith(GetParam().on));
  w.pressRecordButton();
  w.run(6 * 60);

  const auto funct = w.logFrames("funct");
  ASSERT_FALSE(funct.empty()) << "the tone is loud";
  // Each sound step ends 7 frames after its measurement with "funct", and the
  // next measurement follows at once.
  const int lastLoud = funct.back() - 7;
  EXPECT_TRUE(w.loud[lastLoud]);
  EXPECT_FALSE(w.loud[funct.back()]);
  const auto plays = w.playbacks();
  ASSERT_EQ(plays.size(), 1u);
  const int played = plays[0]["f"];
  EXPECT_EQ(played, lastLoud + 53);
  EXPECT_EQ(plays[0]["position"], 0);
  EXPECT_EQ(w.microphone("end"), std::vector<int>{played});

  // The clip time: 0.01, 0.12 a sound step and 0.08 a silent step.
  int silentSteps = 0;
  for (const auto& [frame, count] : w.logsStarting("consecutiveNullVoice = ")) silentSteps += count != "1";
  EXPECT_NEAR(w.clipLength(), 0.01f + 0.12f * static_cast<float>(funct.size()) + 0.08f * silentSteps + 0.3f, 1e-4);
  EXPECT_EQ(w.logFrames("mute"), std::vector<int>{played + framesFor(w.clipLength())});

  // The tone is heard again where the recording holds it.
  const auto [from, to] = GetParam().on.front();
  int heard = 0;
  for (int f = played + 1; f < played + framesFor(w.clipLength()); ++f) {
    const double at = w.position[f] / static_cast<double>(kRate);
    if (at > from + 0.05 && at < to - 0.05) {
      EXPECT_TRUE(w.loud[f] && !w.muted[f]) << "frame " << f;
      ++heard;
    }
  }
  EXPECT_GT(heard, 5);
}

INSTANTIATE_TEST_SUITE_P(Sounds, VoiceRecorderSpeech,
                         ::testing::Values(Utterance{"OneSound", {{0.5, 0.8}}},
                                           // A pause shorter than nine silent steps is inside it.
                                           Utterance{"TwoSoundsWithAShortPause", {{0.3, 0.6}, {0.9, 1.1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceRecorderPanel, RecordsThreeSecondsAndPlaysWhatItHasSoFar) {
  LabWorld w(micWith({{0.2, 0.6}}));
  w.play(std::string("+1 tap ") + kPanelRecord + "\n+60 tap " + kPanelPlay + "\n");
  w.run(5 * 60);
  const auto starts = w.events("mic", {{"op", "start"}});
  ASSERT_EQ(starts.size(), 1u);
  const int pressed = starts[0]["f"];
  EXPECT_EQ(starts[0]["length"], 3);
  EXPECT_EQ(starts[0]["rate"], kRate);
  EXPECT_EQ(w.logFrames("record"), std::vector<int>{pressed});
  EXPECT_EQ(w.recorder().myClip, w.source().clip());

  const auto plays = w.playbacks();
  ASSERT_EQ(plays.size(), 1u);
  const int played = plays[0]["f"];
  EXPECT_EQ(played, pressed + 60);
  EXPECT_TRUE(w.loud[played + 20]) << "the tone recorded so far";
  EXPECT_EQ(w.logFrames("stop"), std::vector<int>{pressed + 180});
  EXPECT_EQ(w.microphone("end"), std::vector<int>{pressed + 180});
  EXPECT_TRUE(w.logFrames("while condition").empty()) << "the panel starts no detection";

  // The labels re-measure on every pass: while the tone plays, the last 16
  // samples are loud, and the panel says it is playing.
  w.play(std::string("+1 tap ") + kPanelPlay + "\n");
  w.run(30);
  const auto& commands = engine::Gui::in(*w.world).commands();
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[2].text.rfind("Vol = ", 0), 0u);
  EXPECT_GT(std::stof(commands[3].text.substr(std::string("Last Samples Vol = ").size())), kLoud);
  EXPECT_EQ(commands[4].text, "Playing...");
}

// The panel as drawn on a 540x960 screen while it records: every text is
// inside its box, with no white of it in a margin round the box, and its
// letters stand at least 11 pixels tall (a capital of a 15-pixel font).
TEST(VoiceRecorderPanel, EveryTextIsLegibleInsideItsBoxOnASmallScreen) {
  LabWorld w;
  w.world->screen() = {540, 960, 0, 0, 540, 960};
  w.play("+1 tap 55 865\n");  // the panel's "Record"
  w.run(10);
  std::string error;
  auto shots = engine::HeadlessScreenshots::start(*w.world, {}, &error);
  ASSERT_TRUE(shots) << error;
  w.run(1);
  shots->afterFrame();
  const engine::Bitmap& picture = shots->frame();
  ASSERT_EQ(picture.width, 540);
  const auto& commands = engine::Gui::in(*w.world).commands();
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[4].text, "Recording...");
  auto ink = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
    const engine::Color c = picture.pixel(x, y);
    return std::min({c.r, c.g, c.b}) > 0.7f;
  };
  auto inside = [](const engine::Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
  };
  constexpr int kMargin = 10;
  for (const auto& c : commands) {
    const engine::Rect& r = c.rect;  // from the top left, as the picture's rows
    int top = -1, bottom = -1;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
        if (ink(x, y)) {
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(top, 0) << '"' << c.text << "\" is not drawn";
    EXPECT_GE(bottom - top + 1, 11) << '"' << c.text << "\" stands " << bottom - top + 1 << " pixels tall";
    int spilt = 0;
    for (int y = static_cast<int>(r.y) - kMargin; y < static_cast<int>(r.y + r.height) + kMargin; ++y)
      for (int x = static_cast<int>(r.x) - kMargin; x < static_cast<int>(r.x + r.width) + kMargin; ++x) {
        const bool inSomeBox = std::any_of(commands.begin(), commands.end(),
                                           [&](const engine::GuiCommand& o) { return inside(o.rect, x, y); });
        spilt += !inSomeBox && ink(x, y);
      }
    EXPECT_EQ(spilt, 0) << '"' << c.text << "\" spills out of its box";
  }
}

TEST(VoiceRecorderProgram, TheLabsButtonRecordsAndTheRecordingIsPlayedBack) {
  const std::string trace = game_test::tempPath("trace.jsonl");
  const std::string input = game_test::tempPath("input.txt");
  std::ofstream(input) << "10 tap @Record_Button\n";
  const auto run = game_test::runProgram(
      "--headless --scene VoiceLab --seconds 5 --mic '" + micWith({{0.3, 0.6}}) + "' --input '" + input + "'", trace);
  ASSERT_EQ(run.exitCode, 0);

  std::vector<std::string> said;
  nlohmann::json start, playback;
  for (const auto& e : run.events) {
    if (e["ev"] == "scene") {
      EXPECT_EQ(e["index"], -1) << "a tool outside the build list";
    }
    if (e["ev"] == "mic" && e["op"] == "start") start = e;
    if (e["ev"] == "log" && (said.empty() || said.back() != e["message"])) said.push_back(e["message"]);
    if (e["ev"] == "audio" && e["object"] == "VoiceLab" && e["op"] == "play") playback = e;
  }
  ASSERT_FALSE(start.is_null());
  EXPECT_EQ(start["length"], 10);
  EXPECT_EQ(start["rate"], kRate);
  ASSERT_FALSE(playback.is_null());
  EXPECT_EQ(playback["position"], 0);
  // Each stage in the log, repeats folded.
  const std::vector<std::string> stages = {"record", "while condition", "funct", "play", "mute"};
  std::vector<std::string> seen;
  for (const auto& m : said)
    if (std::ranges::find(stages, m) != stages.end()) seen.push_back(m);
  EXPECT_EQ(seen, stages);
}

// ------------------------------------------------------------------ mends

// The panel's stop, 3 s after its press, ends the panel's own recording and
// nothing that took the microphone since; and a detection's playback leaves
// a panel recording alone.
enum class Since { RecordPressed, PanelPressedAgain, PanelDuringADetection };

void PrintTo(Since s, std::ostream* os) {
  *os << (s == Since::RecordPressed ? "RecordPressed" : s == Since::PanelPressedAgain ? "PanelPressedAgain"
                                                                                       : "PanelDuringADetection");
}

class VoiceRecorderOwnRecording : public ::testing::TestWithParam<Since> {};

TEST_P(VoiceRecorderOwnRecording, EachStopEndsOnlyTheRecordingItStarted) {
  LabWorld w(micWith({}));
  const Since since = GetParam();
  if (since == Since::PanelDuringADetection) {
    w.pressRecordButton();
    w.play(std::string("+20 tap ") + kPanelRecord + "\n");
  } else if (since == Since::PanelPressedAgain) {
    w.play(std::string("+1 tap ") + kPanelRecord + "\n+60 tap " + kPanelRecord + "\n");
  } else {
    // A detection from 2.5 s after the press on: its 46 frames take in the
    // panel's stop.
    w.play(std::string("+1 tap ") + kPanelRecord + "\n");
    w.run(152);
    w.recorder().Record();
  }
  w.run(6 * 60);

  const auto starts = w.events("mic", {{"op", "start"}});
  int lastPanelPress = -1;
  for (const auto& s : starts)
    if (s["length"] == 3) lastPanelPress = s["f"];
  ASSERT_GT(lastPanelPress, 0);
  // Ends of a recording other than by a new start on the device.
  std::vector<int> ends;
  const auto restarts = w.microphone("start");
  for (const int f : w.microphone("end"))
    if (std::ranges::find(restarts, f) == restarts.end()) ends.push_back(f);
  const auto plays = w.playbacks();
  switch (since) {
    case Since::RecordPressed: {
      // The stop comes while the detection records: the detection goes on.
      ASSERT_EQ(plays.size(), 1u);
      EXPECT_EQ(w.logFrames("stop"), std::vector<int>{lastPanelPress + 180});
      EXPECT_EQ(ends, std::vector<int>{plays[0]["f"].get<int>()});
      EXPECT_EQ(plays[0]["f"].get<int>(), w.logFrames("while condition").at(0) + 46);
      break;
    }
    case Since::PanelPressedAgain:
      // The second press records its full 3 s.
      EXPECT_EQ(w.logFrames("stop"), std::vector<int>{lastPanelPress + 180});
      EXPECT_EQ(ends, std::vector<int>{lastPanelPress + 180});
      break;
    case Since::PanelDuringADetection:
      // The detection's playback leaves the panel's recording running.
      ASSERT_EQ(plays.size(), 1u);
      EXPECT_LT(plays[0]["f"].get<int>(), lastPanelPress + 180);
      EXPECT_EQ(ends, std::vector<int>{lastPanelPress + 180});
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(After, VoiceRecorderOwnRecording,
                         ::testing::Values(Since::RecordPressed, Since::PanelPressedAgain,
                                           Since::PanelDuringADetection),
                         [](const auto& info) {
                           std::ostringstream os;
                           PrintTo(info.param, &os);
                           return os.str();
                         });

// Record again while a detection listens, or while its playback runs: one
// detection, of the new recording, and the old playback's mute does not cut
// it short. Each recording hears the tone: its detection lasts 88 frames,
// and its playback 103.
enum class Again { WhileListening, WhilePlayingBack };

void PrintTo(Again a, std::ostream* os) { *os << (a == Again::WhileListening ? "listening" : "playing back"); }

class VoiceRecorderRecordAgain : public ::testing::TestWithParam<Again> {};

TEST_P(VoiceRecorderRecordAgain, StopsWhatRunsAndStartsOneDetection) {
  LabWorld w(micWith({{0.3, 0.6}}));
  w.pressRecordButton();
  const int first = w.frame();
  if (GetParam() == Again::WhileListening) {
    w.run(20);
  } else {
    // 40 frames into the playback: its mute falls inside the next detection.
    while (w.playbacks().empty() && w.frame() < first + 5 * 60) w.run(1);
    w.run(40);
  }
  const int again = w.frame();
  w.pressRecordButton();
  w.run(5 * 60);

  ASSERT_EQ(w.logFrames("while condition"), (std::vector<int>{first + 1, again + 1}));
  int ended = 0, lastFunct = 0;
  for (const auto& [frame, count] : w.logsStarting("consecutiveNullVoice = ")) ended += frame > again && count == "10";
  for (const int f : w.logFrames("funct")) lastFunct = std::max(lastFunct, f);
  EXPECT_EQ(ended, 1) << "one detection after the second Record";
  std::vector<int> played;
  for (const auto& p : w.playbacks())
    if (p["f"].get<int>() > again) played.push_back(p["f"]);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_GT(lastFunct, again);
  EXPECT_EQ(played[0], lastFunct - 7 + 53);
  for (const int m : w.logFrames("mute")) EXPECT_FALSE(m > again && m < played[0]) << "muted at " << m;
}

INSTANTIATE_TEST_SUITE_P(Runs, VoiceRecorderRecordAgain, ::testing::Values(Again::WhileListening, Again::WhilePlayingBack),
                         [](const auto& info) {
                           return info.param == Again::WhileListening ? "WhileListening" : "WhilePlayingBack";
                         });

TEST(VoiceRecorder, WithoutAMicrophoneRecordWaitsAndTheLogSaysSoOnce) {
  LabWorld w;  // no microphone at all
  w.pressRecordButton();
  w.run(59);
  const std::string said = "no microphone input arrives: the recorder records once it does";
  EXPECT_EQ(w.logCount(said), 0);
  w.run(2);
  EXPECT_EQ(w.logCount(said), 1);
  w.pressRecordButton();
  w.run(3 * 60);
  EXPECT_EQ(w.logCount(said), 1);
  EXPECT_EQ(w.logFrames("record").size(), 2u);
  EXPECT_TRUE(w.logFrames("while condition").empty());
  EXPECT_TRUE(w.logsStarting("consecutiveNullVoice = ").empty());
  EXPECT_TRUE(w.playbacks().empty());
}

// ------------------------------------------------------------------ measures

TEST(VoiceRecorderMeasures, TheLastSamplesAreTheLast16AndTheGainIsATenth) {
  LabWorld w;
  // 16 silent samples then 16 at 0.5, at the output's rate: 800 output
  // samples a frame end every frame on the loud half.
  constexpr int kOutput = 48000;
  std::vector<float> v(kOutput);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 32 < 16 ? 0.0f : 0.5f;
  auto clip = engine::AudioClip::create("steps", kOutput, 1, kOutput);
  clip->setData(v.data(), v.size(), 0);
  w.source().setClip(clip);
  w.source().play();
  w.run(10);
  EXPECT_NEAR(Probe::averagedVolume(w.recorder()), 0.25f, 1e-4);
  EXPECT_NEAR(w.recorder().volume, 0.25f, 1e-4);
  EXPECT_NEAR(Probe::lastSamplesVolume(w.recorder()), 0.5f, 1e-4);
  EXPECT_NEAR(w.recorder().lastVolume, 0.5f, 1e-4);

  Probe::changeData(w.recorder());
  float data[32];
  clip->getData(data, 32, 0);
  EXPECT_FLOAT_EQ(data[0], 0);
  EXPECT_FLOAT_EQ(data[31], 0.05f);
}

}  // namespace
