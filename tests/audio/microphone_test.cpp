// The headless microphones: a WAV file heard in real time, or no device at
// all; and the talk-back path built on them.
#include <sys/resource.h>

#include <fstream>

#include "audio_fixture.h"

using namespace engine;
using namespace audio_test;

namespace {

std::vector<float> tone(double hz, int rate, double seconds, float amplitude = 0.5f) {
  std::vector<float> v(static_cast<std::size_t>(std::lround(seconds * rate)));
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return v;
}

std::vector<float> clipSamples(const AudioClip& clip) {
  std::vector<float> v(static_cast<std::size_t>(clip.samples()) * clip.channels());
  clip.getData(v.data(), v.size(), 0);
  return v;
}

struct FileMic : ::testing::Test {
  static constexpr int kFileRate = 16000;
  std::vector<float> file = tone(1000, kFileRate, 1.25);
  std::string path;
  std::unique_ptr<AudioWorld> w;
  void SetUp() override {
    path = tempPath("mic.wav");
    writeWav(path, file, kFileRate);
    w = std::make_unique<AudioWorld>(options(path, ""));
  }
};

}  // namespace

TEST_F(FileMic, IsTheDefaultDeviceWithTheFilesRate) {
  Microphone& mic = w->mic();
  EXPECT_EQ(mic.devices(), std::vector<std::string>{std::filesystem::path(path).filename().string()});
  int lo = -1, hi = -1;
  mic.getDeviceCaps("", lo, hi);
  EXPECT_EQ(lo, kFileRate);
  EXPECT_EQ(hi, kFileRate);
  mic.getDeviceCaps("another", lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

// The file is heard in real time from the start of the recording; after its
// end the device delivers silence; a full clip stops the recording.
TEST_F(FileMic, RecordsTheFileInRealTime) {
  Microphone& mic = w->mic();
  w->frames(7);  // the file starts with the recording, not with the game
  auto clip = mic.start("", false, 2, kFileRate);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 2 * kFileRate);
  EXPECT_EQ(clip->rate(), kFileRate);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_TRUE(mic.isRecording(""));
  EXPECT_EQ(mic.getPosition(""), 0);

  w->frames(1);
  EXPECT_EQ(mic.getPosition(""), 266);  // 16000 / 60, the fraction carried
  w->frames(2);
  EXPECT_EQ(mic.getPosition(""), 800);
  w->frames(87);
  EXPECT_EQ(mic.getPosition(""), 24000);  // 1.5 s
  w->frames(29);
  EXPECT_TRUE(mic.isRecording(""));
  w->frames(1);
  EXPECT_FALSE(mic.isRecording(""));
  EXPECT_EQ(mic.getPosition(""), 2 * kFileRate);

  auto expected = file;
  expected.resize(2 * kFileRate, 0.0f);
  EXPECT_EQ(clipSamples(*clip), expected);

  mic.end("");  // the full clip ended the recording already: no second end
  auto events = w->events("mic");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["op"], "start");
  EXPECT_EQ(events[0]["length"], 2);
  EXPECT_EQ(events[0]["rate"], kFileRate);
  EXPECT_EQ(events[1]["op"], "end");
  EXPECT_EQ(events[1]["f"], 7 + 120);
}

TEST_F(FileMic, LoopingRecordingWrapsOverTheClip) {
  Microphone& mic = w->mic();
  auto clip = mic.start("", true, 1, kFileRate);
  w->frames(90);
  EXPECT_TRUE(mic.isRecording(""));
  EXPECT_EQ(mic.getPosition(""), 8000);
  // Second pass over [0, 8000): the file from 1 s to its end at 1.25 s, then silence.
  auto expected = std::vector<float>(file.begin() + kFileRate, file.end());
  expected.resize(8000, 0.0f);
  expected.insert(expected.end(), file.begin() + 8000, file.begin() + kFileRate);
  EXPECT_EQ(clipSamples(*clip), expected);
}

// A clip at another rate than the file gets the file resampled, in time.
TEST_F(FileMic, ResamplesToTheClipsRate) {
  Microphone& mic = w->mic();
  auto clip = mic.start("", false, 2, 48000);
  w->frames(90);
  EXPECT_EQ(mic.getPosition(""), 72000);
  const auto got = clipSamples(*clip);
  const auto want = tone(1000, 48000, 1.25);
  double worst = 0;
  for (int i = 200; i < 59800; ++i) worst = std::max(worst, std::fabs(double(got[i]) - want[i]));
  EXPECT_LT(worst, 2e-3);
  for (int i = 60300; i < 72000; ++i) ASSERT_NEAR(got[i], 0.0f, 1e-3) << i;
}

TEST_F(FileMic, StartingAgainRecordsIntoAFreshClip) {
  Microphone& mic = w->mic();
  auto first = mic.start("", false, 5, kFileRate);
  w->frames(30);
  auto second = mic.start("", false, 5, kFileRate);
  ASSERT_NE(second, first);
  EXPECT_EQ(mic.getPosition(""), 0);
  w->frames(30);
  EXPECT_EQ(mic.getPosition(""), 8000);
  // The first clip kept the first half second and nothing more.
  auto old = clipSamples(*first);
  EXPECT_EQ(std::vector<float>(old.begin(), old.begin() + 8000), std::vector<float>(file.begin(), file.begin() + 8000));
  EXPECT_EQ(maxAbs(std::vector<float>(old.begin() + 8000, old.end())), 0.0f);
  // The second starts the file over.
  auto fresh = clipSamples(*second);
  EXPECT_EQ(std::vector<float>(fresh.begin(), fresh.begin() + 8000),
            std::vector<float>(file.begin(), file.begin() + 8000));

  mic.end("");
  EXPECT_FALSE(mic.isRecording(""));
  EXPECT_EQ(mic.getPosition(""), 0);
}

// A WAV file of 2 GB (a sparse file: its sound is a tone at the start and
// silence after) is heard as it is read: a block at a time as the recording
// goes, never the whole file at once. Read whole, its samples alone would
// take 4 GB.
TEST(LongMicFile, IsStreamedNotReadWhole) {
  constexpr int kRate = 16000;
  constexpr std::uint32_t kDataBytes = 2'000'000'000;  // 1e9 frames of 16 bits: over 17 hours
  const std::string path = tempPath("long.wav");
  const std::vector<float> start = tone(440, kRate, 1.5);
  {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + kDataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(kDataBytes);
    for (float v : start) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
  }
  std::filesystem::resize_file(path, 44 + std::uintmax_t{kDataBytes});

  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  AudioWorld w(options(path, ""));
  auto clip = w.mic().start("", false, 2, kRate);
  ASSERT_NE(clip, nullptr);
  w.frames(120);
  EXPECT_FALSE(w.mic().isRecording(""));
  const auto got = clipSamples(*clip);
  double worst = 0;
  for (std::size_t i = 0; i < start.size(); ++i) worst = std::max(worst, std::fabs(double(got[i]) - start[i]));
  EXPECT_LT(worst, 1.0 / 16384);
  EXPECT_EQ(maxAbs(std::vector<float>(got.begin() + static_cast<std::ptrdiff_t>(start.size()), got.end())), 0.0f);
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
  std::filesystem::remove(path);
}

// Without a device recording still starts, into a clip that never fills.
TEST(NoMicrophone, RecordingHearsNothing) {
  for (const std::string micFile : {"", "none", "/nonexistent/mic.wav"}) {
    SCOPED_TRACE("mic file \"" + micFile + "\"");
    AudioWorld w(options(micFile, ""));
    Microphone& mic = w.mic();
    EXPECT_TRUE(mic.devices().empty());
    int lo = -1, hi = -1;
    mic.getDeviceCaps("", lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    auto clip = mic.start("", false, 50, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples(), 50 * 44100);
    EXPECT_EQ(clip->rate(), 44100);
    w.frames(60);
    EXPECT_TRUE(mic.isRecording(""));
    EXPECT_EQ(mic.getPosition(""), 0);
    EXPECT_EQ(maxAbs(clipSamples(*clip)), 0.0f);
    mic.end("");
    EXPECT_FALSE(mic.isRecording(""));
  }
}

TEST(NoMicrophone, BadRecordingRequestsGiveNoClip) {
  AudioWorld w;
  EXPECT_EQ(w.mic().start("", false, 0, 44100), nullptr);
  EXPECT_EQ(w.mic().start("", false, 1, 0), nullptr);
  EXPECT_FALSE(w.mic().isRecording(""));
}

// The pet's talk-back: the live microphone clip plays on a muted capture
// source that is measured, and a stretch of the same clip plays back at
// pitch 1.6 on a second source while the microphone keeps recording into it.
TEST(TalkBack, CaptureIsMeasuredAndTheVoiceComesBackHigher) {
  constexpr int kMicRate = 44100;
  const std::string micPath = tempPath("voice.wav");
  const std::string outPath = tempPath("heard.wav");
  auto voice = tone(500, kMicRate, 1.0);
  voice.resize(3 * kMicRate, 0.0f);  // a second of "speech", then quiet
  writeWav(micPath, voice, kMicRate);

  AudioWorld w(options(micPath, outPath));
  Microphone& mic = w.mic();
  int lo = 0, hi = 0;
  mic.getDeviceCaps("", lo, hi);
  auto clip = mic.start("", false, 50, hi);
  auto& capture = w.source("pet", clip);
  capture.setLoop(true);
  capture.setMute(true);
  auto& talk = w.source("handler");

  w.frames(1);
  ASSERT_GT(mic.getPosition(""), 0);
  capture.play();

  auto loudness = [&] {
    std::vector<float> out(256);
    capture.getOutputData(out.data(), 256);
    return meanAbs(out);
  };
  w.frames(30);
  EXPECT_NEAR(loudness(), 0.5f * 2 / std::numbers::pi, 0.02);  // the mean of |sine|
  w.frames(60);
  EXPECT_LT(loudness(), 1e-3f);

  const int finalSample = capture.timeSamples();
  talk.setClip(capture.clip());
  talk.setTimeSamples(0);
  talk.setPitch(1.6f);
  talk.play();
  const int talkStartFrame = w.world->time().frameCount;
  w.frames(25);
  std::vector<float> spectrum(8192);
  talk.getSpectrumData(spectrum.data(), 8192);
  const double binHz = 48000.0 / 16384;
  EXPECT_NEAR(peakBin(spectrum) * binHz, 800, binHz);
  int frames = 25;
  while (talk.timeSamples() < finalSample - 5000 && frames < 200) {
    w.frames(1);
    ++frames;
  }
  // (finalSample - 5000) / (44100 * 1.6) seconds, to the frame.
  EXPECT_EQ(frames, static_cast<int>(std::ceil((finalSample - 5000) / (kMicRate * 1.6) * 60)));
  EXPECT_GT(mic.getPosition(""), finalSample);  // still recording
  talk.stop();
  w.finish();

  // Only the talk-back was heard.
  Wav heard = readWav(outPath);
  const std::size_t talkStart = 2u * talkStartFrame * 800;
  ASSERT_GT(heard.samples.size(), talkStart);
  EXPECT_EQ(maxAbs(std::vector<float>(heard.samples.begin(), heard.samples.begin() + talkStart)), 0.0f);
  EXPECT_NEAR(maxAbs(std::vector<float>(heard.samples.begin() + talkStart, heard.samples.end())), 0.5f, 0.02);
}
