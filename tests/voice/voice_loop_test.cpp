// The listen-and-repeat loop, driven by a microphone file written here and
// watched through the trace, the loop's public fields and a probe of its state.
#include <cmath>
#include <map>
#include <numbers>

#include "scenes/pet.h"
#include "support/game_world.h"
#include "shell/shell.h"
#include "voice/voice.h"

// Opens the loop's detection flag, end sample, loudness measure and decibel value to the tests,
// which otherwise see just its public fields and the trace.
struct VoiceRecognitionRepeatingProbe {
  static bool checking(const VoiceRecognitionRepeating& v) { return v.checkingWhenToStop; }
  static int finalSample(const VoiceRecognitionRepeating& v) { return v.finalSample; }
  // Takes a non-const reference because a measurement also stores its result in `volume`.
  // PetWorld::run depends on that side effect to notice measurements.
  static float averagedVolume(VoiceRecognitionRepeating& v) { return v.GetAveragedVolume(); }
  static float dbValue(const VoiceRecognitionRepeating& v) { return v.dbValue; }
};

namespace {

using game_test::GameWorld;
using Probe = VoiceRecognitionRepeatingProbe;

constexpr int kRate = 48000;  // the output rate too, so clip samples and output samples line up
constexpr int kFramesPerSecond = 60;

// Silence with bursts of a 440 Hz tone, amplitude 0.5, at [start, end) seconds.
std::vector<float> bursts(double seconds, std::vector<std::pair<double, double>> on, int rate = kRate) {
  // A burst must end within `seconds`, since the loop below writes by index without a bound. At
  // 48000 Hz the burst {0.5, 0.8} fills samples 24000 to 38399.
  std::vector<float> v(static_cast<std::size_t>(seconds * rate), 0.0f);
  for (auto [from, to] : on)
    for (auto i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate); ++i)
      v[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / rate));
  return v;
}

// The pet and the holder of its talk-back source, in a scene of the given name.
void petScene(engine::World& w) {
  // The object's name matters: the trace reports playback under it, and PetWorld::talkBack filters
  // on that name.
  auto& handler = w.createObject("AnimationHandler");
  auto& talk = handler.addComponent<engine::AudioSource>();
  // The source is wired by hand here, and PetWorld::talk() reaches it again through the handler's
  // static instance.
  handler.addComponent<AnimationHandler>().audioPlayingSource = &talk;
  w.instantiate(scenes::cactusTemplate(), {0, 0, 0});
}

engine::AudioOptions micFile(const std::string& path) {
  engine::AudioOptions o;
  o.micFile = path;
  return o;
}

// A world with one pet whose per-frame history can be looked up after the run. The maps are keyed
// by frame number and filled by run() alone, so frames advanced in another way leave gaps in them.
struct PetWorld : GameWorld {
  struct Measurement {
    int frame;
    float volume;
    int position;  // of the capture source
  };
  std::vector<Measurement> measurements;
  std::map<int, int> capturePosition, talkPosition;
  std::map<int, bool> detecting;

  // The four scenes share one builder and differ in name and index only, so a difference in the
  // pet's behaviour between them comes from the scene's name.
  explicit PetWorld(engine::AudioOptions audio, const std::string& scene = "MainRoom") : GameWorld(std::move(audio)) {
    int index = 0;
    for (const char* name : {"MainRoom", "MiniGame", "Kitchen", "BathRoom"})
      world->registerScene({name, index++, petScene});
    // Must come before any accessor below is used: they dereference the instances that the loaded
    // scene creates.
    world->loadScene(scene);
  }
  VoiceRecognitionRepeating& voice() const { return *VoiceRecognitionRepeating::Instance; }
  Character& pet() const { return *world->findBehaviour<Character>(); }
  // The capture source sits on the same object as the loop, apart from the talk-back source on the
  // handler.
  engine::AudioSource& capture() const { return *voice().object().getComponent<engine::AudioSource>(); }
  engine::AudioSource& talk() const { return *AnimationHandler::_instance->audioPlayingSource; }

  // Switches the loop on as the rooms do; the detection starts in the next frame.
  void listen() {
    // Has to be set before Record(), which without it resets the counter and starts no microphone.
    voice().CanRecord = true;
    voice().Record();
  }
  // Frames, noting every loudness measurement the loop takes: it is the only
  // reader of `volume`, so a value written over -1 marks one.
  void run(int n) {
    for (int i = 0; i < n; ++i) {
      // A mean of absolute values cannot be negative, so -1 cannot be mistaken for a measurement,
      // not even one of pure silence, which gives 0.
      voice().volume = -1;
      frames(1);
      // The position is read once the frame is over, so it is the capture position belonging to
      // this measurement, which the talk-back test compares with the playback's start.
      if (voice().volume >= 0) measurements.push_back({frame(), voice().volume, capture().timeSamples()});
      capturePosition[frame()] = capture().timeSamples();
      talkPosition[frame()] = talk().timeSamples();
      detecting[frame()] = Probe::checking(voice());
    }
  }
  std::vector<nlohmann::json> talkBack(const std::string& op) const {
    return events("audio", {{"object", "AnimationHandler"}, {"op", op}});
  }
};

std::string silentMic() {
  const std::string path = game_test::tempPath("silence.wav");
  // Eight seconds outlast the longest run made on this file, which is four.
  game_test::writeWav(path, bursts(8, {}), kRate);
  return path;
}

// ------------------------------------------------------------------ silence

TEST(VoiceLoop, SilenceEndsEachDetectionAfter56FramesAndListensAgainASecondLater) {
  PetWorld w(micFile(silentMic()));
  w.listen();
  const int start = w.frame() + 1;  // the microphone delivers, the capture source plays, the detection starts
  w.run(4 * kFramesPerSecond);
  // The last frame looked up is start + 172, well inside the 240 frames run. A std::map lookup of
  // a frame that was not run would yield false and let an EXPECT_FALSE pass without evidence.
  auto& checking = w.detecting;
  EXPECT_TRUE(checking[start]);
  EXPECT_TRUE(checking[start + 55]);
  EXPECT_FALSE(checking[start + 56]);
  EXPECT_FALSE(checking[start + 56 + 59]);
  // One full cycle is 56 frames of listening and 60 of rest, 116 together, so the second detection
  // opens at start + 116 and closes at start + 172.
  EXPECT_TRUE(checking[start + 56 + 60]);
  EXPECT_FALSE(checking[start + 56 + 60 + 56]);
  EXPECT_TRUE(w.talkBack("play").empty());
  const auto t = w.triggers();
  ASSERT_EQ(t.size(), 1u) << "Idle, asked for again at every rest, is entered once";
  EXPECT_EQ(t[0], std::make_pair(start + 56, std::string("Idle")));
}

struct SceneIdle {
  const char* scene;
  const char* idle;  // empty: the loop leaves the pet's animation alone
};

// GoogleTest finds this overload by the argument's type and names the scene in its messages
// instead of dumping the struct's bytes.
void PrintTo(const SceneIdle& s, std::ostream* os) { *os << s.scene; }

class VoiceLoopSceneIdle : public ::testing::TestWithParam<SceneIdle> {};

TEST_P(VoiceLoopSceneIdle, OnlyTheMainRoomAndTheMiniGameGetAnIdleState) {
  PetWorld w(micFile(silentMic()), GetParam().scene);
  w.listen();
  // Sixty frames go just past the 56 of a silent detection, so the rest has begun, and with it the
  // request for the idle state, before StopIt is called.
  w.run(60);
  w.voice().StopIt();
  w.run(60);
  std::vector<std::string> expected;
  // The first character decides: an empty name leaves `expected` empty, so in the kitchen and the
  // bathroom a single trigger fails the test.
  if (*GetParam().idle) expected = {GetParam().idle};  // the rest after silence; StopIt asks again, in vain
  std::vector<std::string> got;
  for (auto& [f, trigger] : w.triggers()) got.push_back(trigger);
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Rooms, VoiceLoopSceneIdle,
                         ::testing::Values(SceneIdle{"MainRoom", "Idle"}, SceneIdle{"MiniGame", "Idle Minigame"},
                                           SceneIdle{"Kitchen", ""}, SceneIdle{"BathRoom", ""}),
                         [](const auto& info) { return std::string(info.param.scene); });

// ------------------------------------------------------------------ speech

struct Utterance {
  const char* name;
  // Start and end in seconds, in the form bursts() takes.
  std::vector<std::pair<double, double>> on;
};

void PrintTo(const Utterance& u, std::ostream* os) { *os << u.name; }

// The utterance, and the microphone's rate: at another rate than the output's
// the capture source resamples what it plays.
class VoiceLoopTalkBack : public ::testing::TestWithParam<std::tuple<Utterance, int>> {};

TEST_P(VoiceLoopTalkBack, PlaysTheUtteranceBackFasterThenListensAgain) {
  const auto& [utterance, micRate] = GetParam();
  const std::string path = game_test::tempPath("speech.wav");
  // The samples are generated at the microphone's own rate, so the tone stays at 440 Hz and the
  // bursts keep their times at 44100 Hz as well.
  game_test::writeWav(path, bursts(8, utterance.on, micRate), micRate);
  PetWorld w(micFile(path));
  w.listen();
  w.run(5 * kFramesPerSecond);
  ASSERT_EQ(w.events("mic", {{"op", "start"}}).at(0)["rate"], micRate) << "the loop records at the device's rate";

  std::vector<PetWorld::Measurement> loud, quietBefore;
  // Splits the measurements at the loop's own threshold. Quiet ones after the first loud one, in a
  // pause or after the speech, go into neither list.
  for (const auto& m : w.measurements) {
    if (m.volume > w.voice().averageVolumeBuffer) {
      loud.push_back(m);
    } else if (loud.empty()) {
      quietBefore.push_back(m);
    }
  }
  ASSERT_FALSE(loud.empty());
  // The playback's expected start is read at index size() - 2 below, which needs two entries.
  ASSERT_GE(quietBefore.size(), 2u);
  // During speech the loop measures every 5 frames.
  EXPECT_EQ(loud[1].frame - loud[0].frame, 5);

  const auto plays = w.talkBack("play");
  // In the case with two sounds the gap from 0.8 to 1.3 s is 30 frames, or 6 steps of 5, fewer
  // than the 11 silent steps that end an utterance.
  ASSERT_EQ(plays.size(), 1u) << "one utterance, one playback";
  const int played = plays[0]["f"];
  EXPECT_EQ(played, loud.back().frame + 61);
  // From the capture position at the next-to-last quiet measurement before the sound.
  EXPECT_EQ(plays[0]["position"], quietBefore[quietBefore.size() - 2].position);
  EXPECT_FLOAT_EQ(plays[0]["pitch"].get<float>(), 1.6f);
  const int finalSample = Probe::finalSample(w.voice());
  // The utterance ends where the capture source stood in the frame that started the playback, so
  // the silence that closed the detection is part of it.
  EXPECT_EQ(finalSample, w.capturePosition[played]);

  const auto stops = w.talkBack("stop");
  ASSERT_EQ(stops.size(), 1u);
  const int stopped = stops[0]["f"];
  // Playback is cut 5000 clip samples before the end, about 0.1 s. The position can lie beyond the
  // mark because it moves a whole frame's worth at a time, 1280 samples at 48000 Hz.
  EXPECT_GE(stops[0]["position"].get<int>(), finalSample - 5000);
  EXPECT_LT(w.talkPosition[stopped - 1], finalSample - 5000) << "it stops in the first frame that reaches the mark";
  // Clip samples pass at the clip's rate times the pitch. For example, 48000 samples at 48000 Hz
  // take 0.625 s, or 37.5 frames.
  const double seconds = (finalSample - 5000 - plays[0]["position"].get<int>()) / (micRate * 1.6);
  EXPECT_NEAR(stopped - played, seconds * kFramesPerSecond, 2);
  EXPECT_EQ(w.talk().clip(), nullptr);

  using T = std::pair<int, std::string>;
  // Compares the whole list, so an extra trigger, or one in the wrong frame, fails too. "Listen"
  // falls in the frame of the first loud measurement.
  EXPECT_EQ(w.triggers(), (std::vector<T>{{loud[0].frame, "Listen"}, {played, "Talk"}, {stopped, "Idle"}}));

  // 0.4 s after the playback the next detection begins.
  auto measuredAfter = [&](int frame) {
    for (const auto& m : w.measurements)
      if (m.frame > frame) return m.frame;
    // No frame has this number, so a loop that never measures again fails the comparison below.
    return -1;
  };
  // 0.4 s is 24 frames, and the new detection takes its first measurement in the frame it opens.
  EXPECT_EQ(measuredAfter(stopped), stopped + 24);
}

INSTANTIATE_TEST_SUITE_P(Sounds, VoiceLoopTalkBack,
                         ::testing::Combine(::testing::Values(Utterance{"OneShortSound", {{0.5, 0.8}}},
                                                              // A pause shorter than 11 silent steps is
                                                              // inside the utterance.
                                                              Utterance{"TwoSoundsWithAShortPause",
                                                                        {{0.5, 0.8}, {1.3, 1.5}}}),
                                            ::testing::Values(kRate, 44100)),
                         [](const auto& info) {
                           // Gives names such as OneShortSoundAt44100. GoogleTest requires them to
                           // be unique and free of spaces and punctuation.
                           return std::string(std::get<0>(info.param).name) + "At" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(VoiceLoop, SpeechThatRunsUpToTheEndOfTheClipIsSaidBackToThatEnd) {
  // Silence keeps the loop listening for 56 frames and resting for 60, from
  // frame 1 on: the 26th detection opens at frame 2901, 48.35 s, and the speech
  // begins 0.1 s into it. It ends 0.5 s before the 50-s clip is full, so the
  // detection ends after the capture source has played the clip to its end.
  constexpr double kSpeechFrom = 48.45, kSpeechTo = 49.5;
  constexpr int kClipEnd = 50 * kRate;
  const std::string path = game_test::tempPath("late.wav");
  // The file runs three seconds past the clip's 50, so input does not run out while the detection
  // is still closing.
  game_test::writeWav(path, bursts(53, {{kSpeechFrom, kSpeechTo}}), kRate);
  PetWorld w(micFile(path));
  w.listen();
  while (w.talkBack("play").empty() && w.frame() < 53 * kFramesPerSecond) w.run(1);
  // The loop above steps one frame at a time, so the world still stands in the frame that began
  // the playback, and the checks below see the state of that moment.
  const auto plays = w.talkBack("play");
  ASSERT_EQ(plays.size(), 1u);
  const int played = plays[0]["f"];
  // Speech stops at frame 2970 and playback follows some 61 frames after the last loud
  // measurement, near frame 3030, past the clip's end at 3000.
  EXPECT_GT(played, 50 * kFramesPerSecond) << "the detection ended after the clip filled";
  EXPECT_FALSE(w.capture().isPlaying());
  // The end is the clip's full length, 2400000 samples, as the capture source is no longer
  // playing.
  EXPECT_EQ(Probe::finalSample(w.voice()), kClipEnd);
  const int from = plays[0]["position"];
  EXPECT_LE(from, kSpeechFrom * kRate) << "from the utterance's start";
  // Together with the line above this allows at most 0.2 s, or 9600 samples, of silence before the
  // speech.
  EXPECT_GT(from, (kSpeechFrom - 0.2) * kRate);
  EXPECT_FLOAT_EQ(plays[0]["pitch"].get<float>(), 1.6f);

  // Ten frames at pitch 1.6 cover 12800 clip samples, more than the 9600 of silence that may come
  // first, so the tone has been reached.
  w.run(10);
  float loudest = 0;
  std::vector<float> heard(256);
  // Played 1.6 times faster the tone is 704 Hz, about 68 output samples a period. The 256 samples
  // hold several peaks, close to the amplitude of 0.5.
  w.talk().getOutputData(heard.data(), 256);
  for (float v : heard) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.4f) << "the tone is heard";

  while (w.talkBack("stop").empty() && w.frame() < played + 3 * kFramesPerSecond) w.run(1);
  const auto stops = w.talkBack("stop");
  ASSERT_EQ(stops.size(), 1u);
  const int stopped = stops[0]["f"];
  EXPECT_GE(stops[0]["position"].get<int>(), kClipEnd - 5000);
  // With the start between 48.25 and 48.45 s this comes to roughly 54 to 62 frames.
  EXPECT_NEAR(stopped - played, (kClipEnd - 5000 - from) / (kRate * 1.6) * kFramesPerSecond, 2);
  using T = std::pair<int, std::string>;
  // Triggers are taken from the playback's frame on, which leaves out the earlier "Idle" and
  // "Listen".
  const auto t = w.triggers(played);
  EXPECT_EQ(t, (std::vector<T>{{played, "Talk"}, {stopped, "Idle"}}));
}

// Speech already under way at a detection's first measurement began while the
// loop rested after an empty detection or paused after a reply: the reply
// starts where the speech did, found in the clip. `on` counts from `after`:
// the start of the rest (seconds of clip) or the end of the reply before.
struct BegunUnheard {
  const char* name;
  bool afterAReply;
  std::vector<std::pair<double, double>> on;
  double from;  // where the reply should start, in the same seconds; NAN: where the reply before ended
};

void PrintTo(const BegunUnheard& b, std::ostream* os) { *os << b.name; }

class VoiceLoopBegunUnheard : public ::testing::TestWithParam<BegunUnheard> {};

TEST_P(VoiceLoopBegunUnheard, TheReplyStartsWhereTheSpeechDid) {
  const auto& c = GetParam();
  // The first detection starts at once; silence ends it after 56 frames and
  // the rest lasts 60 more. A reply first: a short sound, and the frame the
  // pet's reply to it ends, found by a run with only that sound.
  std::vector<std::pair<double, double>> on;
  double after = 57.0 / kFramesPerSecond;
  int muted = 0;
  if (c.afterAReply) {
    on = {{0.5, 0.8}};
    const std::string first = game_test::tempPath("first.wav");
    game_test::writeWav(first, bursts(8, on), kRate);
    PetWorld w(micFile(first));
    w.listen();
    while (w.talkBack("stop").empty() && w.frame() < 5 * kFramesPerSecond) w.run(1);
    ASSERT_FALSE(w.talkBack("stop").empty());
    muted = w.talkBack("stop")[0]["f"];
    after = w.capturePosition[muted] / static_cast<double>(kRate);
  }
  for (auto [from, to] : c.on) on.emplace_back(after + from, after + to);
  const std::string path = game_test::tempPath("unheard.wav");
  game_test::writeWav(path, bursts(8, on), kRate);
  PetWorld w(micFile(path));
  w.listen();
  while (w.talkBack("play").size() < (c.afterAReply ? 2u : 1u) && w.frame() < 8 * kFramesPerSecond) w.run(1);
  const auto plays = w.talkBack("play");
  ASSERT_EQ(plays.size(), c.afterAReply ? 2u : 1u);

  // Heard at the detection's first measurement: after the rest (which the
  // idle state begins), or the pause.
  const auto t = w.triggers(c.afterAReply ? muted + 1 : 0);
  ASSERT_GE(t.size(), 2u);
  if (c.afterAReply) {
    EXPECT_EQ(t[0], std::make_pair(muted + 24, std::string("Listen")));
  } else {
    EXPECT_EQ(t[0].second, "Idle");
    EXPECT_EQ(t[1], std::make_pair(t[0].first + 60, std::string("Listen")));
  }
  const int position = plays.back()["position"];
  if (std::isnan(c.from)) {
    EXPECT_EQ(position, w.capturePosition[muted]) << "never the pet's own voice";
  } else {
    // The loop's loudness crosses its threshold a few samples into the tone.
    const auto start = static_cast<int>(std::lround((after + c.from) * kRate));
    EXPECT_GE(position, start);
    EXPECT_LE(position, start + 16);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Speech, VoiceLoopBegunUnheard,
    ::testing::Values(BegunUnheard{"InTheRest", false, {{0.5, 1.3}}, 0.5},
                      // A gap shorter than a silent step is inside the speech.
                      BegunUnheard{"InTheRestWithAShortGap", false, {{0.3, 0.6}, {0.65, 1.3}}, 0.3},
                      BegunUnheard{"InTheRestAfterAGapOfASilentStep", false, {{0.2, 0.4}, {0.5, 1.3}}, 0.5},
                      BegunUnheard{"InThePauseAfterAReply", true, {{0.1, 1.0}}, 0.1},
                      BegunUnheard{"DuringTheReply", true, {{-0.2, 1.0}}, NAN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceLoop, SpeechFromTheClipsFirstSampleIsSaidBackFromThere) {
  const std::string path = game_test::tempPath("at-once.wav");
  game_test::writeWav(path, bursts(8, {{0, 1.0}}), kRate);
  PetWorld w(micFile(path));
  w.listen();
  w.run(3 * kFramesPerSecond);
  const auto plays = w.talkBack("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]["position"], 0);
}

// Talking is during the playback; Pausing is after it, while the next detection is still waiting
// to start.
enum class StopWhile { Talking, Pausing };

void PrintTo(StopWhile w, std::ostream* os) { *os << (w == StopWhile::Talking ? "talking" : "pausing"); }

class VoiceLoopStopIt : public ::testing::TestWithParam<StopWhile> {};

TEST_P(VoiceLoopStopIt, SilencesThePetAndListensNoMoreUntilRecord) {
  const std::string path = game_test::tempPath("speech.wav");
  // The second burst would set off another playback if the loop were still listening: the five
  // seconds run after StopIt reach past its end at 3.8 s.
  game_test::writeWav(path, bursts(8, {{0.5, 0.8}, {3.5, 3.8}}), kRate);
  PetWorld w(micFile(path));
  w.listen();
  while (w.talkBack(GetParam() == StopWhile::Talking ? "play" : "stop").empty()) w.run(1);
  // Five frames stay inside the pause of 24 after a playback, so in the Pausing case StopIt meets
  // a RecordAgain that is still pending.
  w.run(5);
  const int stopped = w.frame();
  w.voice().StopIt();
  EXPECT_FALSE(w.talk().isPlaying());
  EXPECT_EQ(w.talk().clip(), nullptr);
  EXPECT_FALSE(w.voice().CanRecord);
  EXPECT_FALSE(w.voice().isInvoking("RecordAgain"));
  const auto measured = w.measurements.size();
  w.run(5 * kFramesPerSecond);
  EXPECT_EQ(w.measurements.size(), measured) << "no detection after StopIt, not even a pending RecordAgain";
  // The one playback is the one from before StopIt.
  EXPECT_EQ(w.talkBack("play").size(), 1u);
  // In the Pausing case the pet went idle when the playback ended, so StopIt adds no trigger in
  // its own frame.
  if (GetParam() == StopWhile::Talking) {
    EXPECT_EQ(w.triggers().back(), std::make_pair(stopped, std::string("Idle")));
  }

  w.listen();
  w.run(2 * kFramesPerSecond);
  EXPECT_GT(w.measurements.size(), measured) << "Record with CanRecord set listens again";
}

INSTANTIATE_TEST_SUITE_P(During, VoiceLoopStopIt, ::testing::Values(StopWhile::Talking, StopWhile::Pausing),
                         [](const auto& info) { return info.param == StopWhile::Talking ? "Talking" : "Pausing"; });

// ------------------------------------------------------------------ Record

TEST(VoiceLoop, RecordWithoutCanRecordStartsNothingButTheCounterAgain) {
  PetWorld w(micFile(silentMic()));
  w.voice().timerSinceMicrophoneStarted = 10;
  // Called directly instead of through listen(), which would set CanRecord.
  w.voice().Record();
  EXPECT_EQ(w.voice().timerSinceMicrophoneStarted, 0);
  w.run(120);
  EXPECT_TRUE(w.events("mic", {{"op", "start"}}).empty());
  EXPECT_TRUE(w.measurements.empty());
  EXPECT_FALSE(w.capture().isPlaying());
}

TEST(VoiceLoop, RestartsTheMicrophoneAfter51SecondsButNotWhileThePetTalks) {
  PetWorld w(micFile(silentMic()));
  w.listen();
  w.run(10);
  ASSERT_EQ(w.events("mic", {{"op", "start"}}).size(), 1u);
  // The loop is not really talking. Setting the pet's current animation is enough to hold the
  // restart back.
  w.pet().CurrentAnimation = w.voice().talkAnim;
  // Ten frames add about 0.17 s, which takes the counter to some 51.16 and over the limit while
  // the restart is held back.
  w.voice().timerSinceMicrophoneStarted = 50.99f;
  w.run(10);
  EXPECT_EQ(w.logCount("record again after 50 sec"), 0);
  EXPECT_GT(w.voice().timerSinceMicrophoneStarted, 51);

  w.pet().CurrentAnimation = "Idle";
  // The overdue restart comes in the very next frame, and the counter reads exactly 0 at its end.
  w.run(1);
  EXPECT_EQ(w.logCount("record again after 50 sec"), 1);
  EXPECT_EQ(w.voice().timerSinceMicrophoneStarted, 0);
  const auto starts = w.events("mic", {{"op", "start"}});
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1]["f"], w.frame());
}

TEST(VoiceLoop, WithoutAMicrophoneThePetStaysIdleAndTheLogSaysSoOnce) {
  PetWorld w({});  // no microphone at all
  w.listen();
  // The message is due after about a second: not yet at 59 frames, but there at 61.
  w.run(59);
  const std::string said = "no microphone input arrives: the pet stays idle and listens once it does";
  EXPECT_EQ(w.logCount(said), 0);
  w.run(2);
  EXPECT_EQ(w.logCount(said), 1);
  // Already above the limit of 51, so the restart comes at once, and the second failed attempt
  // must not repeat the message.
  w.voice().timerSinceMicrophoneStarted = 51.5f;  // the periodic restart tries again
  w.run(5 * kFramesPerSecond);
  EXPECT_EQ(w.logCount("record again after 50 sec"), 1);
  EXPECT_EQ(w.logCount(said), 1);
  EXPECT_TRUE(w.measurements.empty());
  EXPECT_TRUE(w.triggers().empty());
}

// ------------------------------------------------------------------ loudness

struct Level {
  const char* name;
  // Must not be empty, because the test takes the sample index modulo its size.
  std::vector<float> pattern;  // repeated over the clip
  float averaged;
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.name; }

class VoiceLoudness : public ::testing::TestWithParam<Level> {};

TEST_P(VoiceLoudness, AveragedVolumeIsTheMeanAbsoluteOfTheLast256Samples) {
  // Without a microphone and without listen() the loop takes no measurements of its own, so the
  // capture source plays what the test gives it.
  PetWorld w({});
  std::vector<float> v(kRate);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = GetParam().pattern[i % GetParam().pattern.size()];
  auto clip = engine::AudioClip::create("level", kRate, 1, kRate);
  clip->setData(v.data(), v.size(), 0);
  w.capture().setClip(clip);
  w.capture().play();
  // Ten frames play 8000 samples: enough to fill the 256 measured, and well short of the clip's
  // 48000, so the source is still playing.
  w.run(10);
  // The alternating signal tells the measure from a plain mean: +0.1 and -0.1 average to 0, their
  // absolute values to 0.1.
  EXPECT_NEAR(Probe::averagedVolume(w.voice()), GetParam().averaged, 1e-4);
  // run() left -1 here, so this value was stored by the measurement on the line above.
  EXPECT_NEAR(w.voice().volume, GetParam().averaged, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Signals, VoiceLoudness,
                         ::testing::Values(Level{"Constant", {0.5f}, 0.5f}, Level{"Alternating", {0.1f, -0.1f}, 0.1f},
                                           Level{"Silence", {0.0f}, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceLoudness, TheTuningMeasuresReadLevelAndPitch) {
  PetWorld w({});
  auto play = [&](std::vector<float> v) {
    auto clip = engine::AudioClip::create("signal", static_cast<int>(v.size()), 1, kRate);
    clip->setData(v.data(), v.size(), 0);
    w.capture().setClip(clip);
    w.capture().play();
    // Thirty frames give 24000 samples, still inside the 48000 of the clips played here.
    w.run(30);  // more than the 16384 samples a spectrum reads
  };
  std::vector<float> alternating(kRate);
  for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? -0.1f : 0.1f;
  play(alternating);
  // For a signal of constant magnitude the mean absolute value and the RMS are both 0.1.
  EXPECT_NEAR(w.voice().LastSamplesVolume(), 0.1f, 1e-6);
  w.voice().AnalyzeSound();
  EXPECT_NEAR(Probe::dbValue(w.voice()), 0, 1e-3) << "an RMS of 0.1 is the reference level";
  // A sign change at each sample is a tone at half the rate, 24000 Hz. Bin 1024 of 8192 lies at
  // 3000 Hz, far below it.
  EXPECT_EQ(w.logCount("pitch = 0"), 1) << "nothing below bin 1024 passes the threshold";

  // A tone centred on bin 1000 of 8192: (44100 * 1000) / 8192 with the remainder dropped.
  std::vector<float> tone(kRate);
  // This is 2929.6875 Hz, which fits exactly 1000 periods into 16384 samples, so the peak falls on
  // one bin instead of between two.
  const double hz = 1000.0 * kRate / (2 * 8192);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
  play(tone);
  EXPECT_EQ(w.voice().GetFundamentalFrequency(), 5383.0f);
}

TEST(VoiceLoudness, ItsThresholdTakesSpeechAndLeavesAQuietRoom) {
  // A quiet room: noise around -60 dBFS; a voice: its vowels at -20 dBFS or so.
  PetWorld w({});
  const float threshold = w.voice().averageVolumeBuffer;
  // `amplitude` is the sine's peak; its RMS is the peak divided by the square root of 2.
  auto measure = [&](float amplitude) {
    auto clip = engine::AudioClip::create("tone", kRate, 1, kRate);
    std::vector<float> v(kRate);
    for (int i = 0; i < kRate; ++i)
      v[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 220 * i / kRate));
    clip->setData(v.data(), v.size(), 0);
    w.capture().setClip(clip);
    w.capture().play();
    // Five frames are 4000 samples, so the 256 measured all come from the new clip.
    w.run(5);
    return Probe::averagedVolume(w.voice());
  };
  // The factor turns the wanted RMS into a peak: an RMS of 0.001 is -60 dBFS and one of 0.1 is -20
  // dBFS. The loop compares a mean absolute value, about 0.64 of the peak, so it sees roughly
  // 0.0009 and 0.09.
  EXPECT_LT(measure(0.001f * std::sqrt(2.0f)), threshold);
  EXPECT_GT(measure(0.1f * std::sqrt(2.0f)), threshold);
}

}  // namespace
