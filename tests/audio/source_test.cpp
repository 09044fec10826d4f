// Audio sources in the headless mixer: pitch and timing, what a source reports
// of its own output, what is heard, clips written in code, one-shots.
#include "audio_fixture.h"

using namespace engine;
using namespace audio_test;

namespace {

constexpr int kRate = 48000;
// Expected positions and file lengths below are counted in these: ten frames of the world are 8000
// output frames.
constexpr int kFramesPerFrame = 800;  // 48000 / 60

// What the 4-term Blackman-Harris window spreads into the bins next to a
// component, relative to the component's own bin: the window's DFT is
// a0, a1/2, a2/2, a3/2 at offsets 0..3 and nothing further out.
constexpr double kA0 = 0.35875, kA1 = 0.48829, kA2 = 0.14128, kA3 = 0.01168;
// The ratios come to about 1, 0.681, 0.197 and 0.016, so a component of level 0.25 shows about
// 0.170 in the bins beside it.
constexpr double kLobe[4] = {1, kA1 / 2 / kA0, kA2 / 2 / kA0, kA3 / 2 / kA0};

// Clip samples passed per output frame. A 44100 Hz clip at pitch 1.6 moves 1.47 samples, and a
// 22050 Hz clip at pitch 1 moves about 0.459.
double stepOf(float pitch, int clipRate) { return static_cast<double>(pitch) * clipRate / kRate; }

}  // namespace

// A tone played faster is higher and shorter, and its source lands exactly
// where the clip ends.
TEST(AudioSourceTest, PitchRaisesTheToneAndShortensThePlayback) {
  struct Case {
    int clipRate;
    float pitch;
    int start;
  };
  // The cases separate the two causes of a step other than 1, the pitch and the clip's own rate,
  // and one of them starts partway into the clip.
  for (const Case c : {Case{44100, 1.6f, 0}, Case{44100, 1.6f, 10000}, Case{48000, 1.6f, 0}, Case{22050, 1.0f, 0}}) {
    SCOPED_TRACE(testing::Message() << "rate " << c.clipRate << " pitch " << c.pitch << " from " << c.start);
    AudioWorld w;
    auto clip = sineClip("tone", 440, c.clipRate, 1.0);
    auto& src = w.source("pet", clip);
    src.setPitch(c.pitch);
    src.setTimeSamples(c.start);
    src.play();

    const double step = stepOf(c.pitch, c.clipRate);
    w.frames(10);
    // For the first case this is 8000 * 1.47 = 11760, and 21760 when it starts at 10000. The
    // fraction is dropped in the reported position.
    EXPECT_EQ(src.timeSamples(), static_cast<int>(c.start + 10 * kFramesPerFrame * step));

    const double outputFrames = (clip->samples() - c.start) / step;
    // The source ends within a frame, so the count is rounded up. 44100 / 1.47 is 30000 output
    // frames, or 37.5 frames of the world, so the end is seen in frame 38. From 10000 it is frame
    // 29, the earliest of the cases.
    const int endFrame = static_cast<int>(std::ceil(outputFrames / kFramesPerFrame));
    // Ten and eleven frames make 16800 output frames, enough to fill the window of 2 * 8192, and
    // still before the earliest end.
    w.frames(11);  // the last 16384 output frames are all tone from here on
    std::vector<float> spectrum(8192);
    src.getSpectrumData(spectrum.data(), 8192);
    const int bin = peakBin(spectrum);
    const double binHz = static_cast<double>(kRate) / (2 * 8192);
    EXPECT_NEAR(bin * binHz, 440 * c.pitch, binHz);
    EXPECT_NEAR(spectrum[bin], 0.25, 0.02);  // half the amplitude

    // 21 frames have run already, so this stops one short of the end. Still playing here and
    // stopped one frame later pins the end to a single frame.
    w.frames(endFrame - 1 - 21);
    EXPECT_TRUE(src.isPlaying());
    w.frames(1);
    EXPECT_FALSE(src.isPlaying());
    EXPECT_EQ(src.timeSamples(), 0);  // ready to play again from the start

    auto audio = w.events("audio");
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0]["op"], "play");
    EXPECT_EQ(audio[0]["object"], "pet");
    EXPECT_EQ(audio[0]["clip"], "tone");
    EXPECT_EQ(audio[0]["position"], c.start);
    EXPECT_NEAR(audio[0]["pitch"].get<double>(), c.pitch, 1e-6);
    EXPECT_EQ(audio[1]["op"], "stop");
    // The stop event reports the clip's full length, although timeSamples() has already gone back
    // to 0.
    EXPECT_EQ(audio[1]["position"], clip->samples());
    EXPECT_EQ(audio[1]["f"], endFrame);
  }
}

TEST(AudioSourceTest, HeadlessMixFollowsTheFramesExactly) {
  AudioWorld w;
  w.frames(60);
  EXPECT_EQ(w.audio->framesMixed(), kRate);
  w.world->setTimeScale(0.25f);  // sound keeps real time
  // With the first 60 this makes 3600 frames, a whole minute. A rounding error in each frame would
  // have added up to a visible drift by then.
  w.frames(3540);
  EXPECT_EQ(w.audio->framesMixed(), 60 * kRate);
  w.world->frame(0.001f);
  w.world->frame(0.0015f);
  // Frames of uneven length count by their duration: 1 ms is 48 output frames and 1.5 ms is 72.
  EXPECT_EQ(w.audio->framesMixed(), 60 * kRate + 120);
}

// The values a loudness or pitch measure reads from known output.
TEST(AudioSourceTest, OutputSamplesAndSpectrumOfKnownSignals) {
  struct Case {
    const char* name;
    std::vector<float> period;  // looped
    // A negative value here skips the checks on raw samples, as the tone case does.
    float meanAbs256;
    float rms1024;
    int component;   // the bin the signal sits in (8192 bins)
    float level;     // its value there
    bool conjugate;  // a real tone: the level is half the amplitude
  };
  std::vector<float> tone(16384);
  // Ten whole cycles fit the 16384 samples of the window, so the tone sits exactly on bin 10 and
  // spreads no further than the window's own lobe.
  for (int i = 0; i < 16384; ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 10 * i / 16384));
  const Case cases[] = {
      {"constant", {0.5f}, 0.5f, 0.5f, 0, 0.5f, false},
      {"alternating", {0.1f, -0.1f}, 0.1f, 0.1f, 8192, 0.1f, false},  // at half the rate, just past the last bin
      {"tone at bin 10", tone, -1, -1, 10, 0.25f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioWorld w;
    auto& src = w.source("mic", clipOf(c.name, c.period, kRate));
    src.setLoop(true);
    src.play();
    // 25 frames are 20000 output frames, more than the 16384 that the largest spectrum looks back
    // over.
    w.frames(25);

    std::vector<float> out(1024);
    src.getOutputData(out.data(), 1024);
    if (c.meanAbs256 >= 0) {
      // The newest samples are at the end of the buffer, so starting at 768 measures the last 256
      // and starting at 1008 the last 16.
      EXPECT_FLOAT_EQ(meanAbs(out, 1024 - 256), c.meanAbs256);
      EXPECT_FLOAT_EQ(std::fabs(out[1023]), c.meanAbs256);
      EXPECT_FLOAT_EQ(meanAbs(out, 1024 - 16), c.meanAbs256);
      double sq = 0;
      for (float x : out) sq += static_cast<double>(x) * x;
      // Compares levels in decibels relative to 0.1: the constant 0.5 is about 14 dB and the
      // alternating 0.1 is 0 dB.
      EXPECT_NEAR(20 * std::log10(std::sqrt(sq / 1024) / 0.1), 20 * std::log10(c.rms1024 / 0.1), 1e-5);
    }

    std::vector<float> spectrum(8192);
    src.getSpectrumData(spectrum.data(), 8192);
    for (int k = 0; k < 8192; ++k) {
      const int off = std::abs(k - c.component);
      // Bins four or more away must be empty. The alternating signal sits at 8192, outside the
      // array, so only its lower side shows: about 0.068 in bin 8191, 0.020 in 8190 and 0.0016 in
      // 8189.
      const double expected = off < 4 ? c.level * kLobe[off] : 0.0;
      ASSERT_NEAR(spectrum[k], expected, 2e-4) << "bin " << k;
    }
    if (c.conjugate) {
      // Equal neighbours show that the tone is centred on its bin and doesn't lean to one side.
      EXPECT_FLOAT_EQ(spectrum[c.component - 1], spectrum[c.component + 1]);
    }
  }
}

TEST(AudioSourceTest, SpectrumBinCounts) {
  AudioWorld w;
  auto& src = w.source("mic", sineClip("tone", 3000, kRate, 1.0));
  src.play();
  w.frames(25);
  // The window is twice the bin count, so fewer bins are coarser: 375 Hz wide with 64 bins, about
  // 47 Hz with 512 and about 3 Hz with 8192.
  for (int bins : {64, 512, 8192}) {
    std::vector<float> spectrum(bins);
    src.getSpectrumData(spectrum.data(), bins);
    const double binHz = static_cast<double>(kRate) / (2 * bins);
    EXPECT_NEAR(peakBin(spectrum) * binHz, 3000, binHz) << bins;
  }
  // Filled with ones, so that zeros afterwards show that a refused count clears the buffer instead
  // of leaving it as it was.
  std::vector<float> bad(100, 1.0f);
  src.getSpectrumData(bad.data(), 100);
  EXPECT_EQ(maxAbs(bad), 0.0f);
  src.getSpectrumData(bad.data(), 32);
  EXPECT_EQ(maxAbs(bad), 0.0f);
}

// A muted capture source is still measured; what is heard takes mute and
// volume, what the source reports does not.
TEST(AudioSourceTest, MuteAndVolumeChangeWhatIsHeardNotWhatIsMeasured) {
  struct Case {
    bool mute;
    float volume;
    float heard;
  };
  for (const Case c : {Case{false, 1.0f, 0.5f}, Case{false, 0.5f, 0.25f}, Case{true, 1.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "mute " << c.mute << " volume " << c.volume);
    const std::string path = tempPath("out.wav");
    AudioWorld w(options("", path));
    auto& src = w.source("capture", sineClip("tone", 1000, kRate, 2.0));
    src.setMute(c.mute);
    src.setVolume(c.volume);
    src.play();
    w.frames(30);
    std::vector<float> measured(4096);
    src.getOutputData(measured.data(), 4096);
    // At 1000 Hz a cycle is 48 samples and one of them falls on the peak, so the full 0.5 is
    // measured in all three cases.
    EXPECT_NEAR(maxAbs(measured), 0.5f, 1e-3);
    // The output file is complete only once the world has ended.
    w.finish();

    Wav heard = readWav(path);
    EXPECT_EQ(heard.rate, kRate);
    EXPECT_EQ(heard.channels, 2);
    // Muted or not, the file gets every frame: 30 * 800 stereo pairs. A muted source leaves zeros
    // there, not a shorter file.
    EXPECT_EQ(heard.samples.size(), 2u * 30 * kFramesPerFrame);
    EXPECT_NEAR(maxAbs(heard.samples), c.heard, 1e-3);
  }
}

// A clip written in code, before and while it plays, is what comes out.
TEST(AudioSourceTest, ClipWrittenWithNewDataPlaysIt) {
  AudioWorld w;
  auto clip = AudioClip::create("written", 2 * kRate, 1, kRate);
  std::vector<float> ramp(4800);
  for (int i = 0; i < 4800; ++i) ramp[i] = static_cast<float>(i) / 4800;
  ASSERT_TRUE(clip->setData(ramp.data(), ramp.size(), 0));
  auto& src = w.source("pet", clip);
  src.play();
  // Six frames are exactly the 4800 samples of the ramp. At pitch 1 and the mixer's own rate no
  // sample is interpolated, so the comparison can be exact.
  w.frames(6);
  std::vector<float> out(4800);
  src.getOutputData(out.data(), 4800);
  EXPECT_EQ(out, ramp);

  // Ahead of the playhead, as the microphone writes into a clip being played.
  const std::vector<float> block(4000, 0.25f);
  // The playhead is at 4800 here, so the block lands in a part that hasn't been played yet.
  ASSERT_TRUE(clip->setData(block.data(), block.size(), 12000));
  w.frames(14);  // output frames 0..16000 are clip samples 0..16000
  out.resize(8000);
  src.getOutputData(out.data(), 8000);  // clip samples 8000..16000
  // Index 4000 is clip sample 12000, where the block begins. Everything before it was never
  // written and is still zero.
  for (int i = 0; i < 8000; ++i) ASSERT_EQ(out[i], i >= 4000 ? 0.25f : 0.0f) << i;
}

TEST(AudioSourceTest, ClipDataWrapsAroundTheEnd) {
  auto clip = AudioClip::create("stereo", 10, 2, kRate);
  ASSERT_EQ(clip->samples(), 10);
  ASSERT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 10.0f / kRate);
  const std::vector<float> in = {1, 2, 3, 4, 5, 6, 7, 8};
  // The count is in floats but the offset is in frames: eight floats are four stereo frames, of
  // which two fit before the end of the clip.
  ASSERT_TRUE(clip->setData(in.data(), in.size(), 8));  // frames 8, 9, then 0, 1
  std::vector<float> all(20);
  ASSERT_TRUE(clip->getData(all.data(), all.size(), 0));
  EXPECT_EQ(all, (std::vector<float>{5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
  std::vector<float> back(8);
  ASSERT_TRUE(clip->getData(back.data(), back.size(), 8));
  EXPECT_EQ(back, in);
  // The clip has frames 0 to 9, so an offset of 10 is refused, for reading and for writing, rather
  // than wrapped to 0.
  EXPECT_FALSE(clip->getData(back.data(), 2, 10));
  EXPECT_FALSE(clip->setData(in.data(), 2, 10));
  EXPECT_EQ(AudioClip::create("empty", 0, 1, kRate), nullptr);
  EXPECT_EQ(AudioClip::create("no rate", 10, 1, 0), nullptr);
}

TEST(AudioSourceTest, LoadsWavAndOggFiles) {
  const std::string wav = tempPath("two.wav");
  writeWav(wav, {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}, 22050, 2);
  auto clip = AudioClip::load(wav);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), std::filesystem::path(wav).stem().string());
  EXPECT_EQ(clip->samples(), 3);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->rate(), 22050);
  // Samples are interleaved, so index 5 is the second channel of the third frame.
  EXPECT_FLOAT_EQ(clip->data()[5], -0.3f);

  const std::string ogg = tempPath("tone.ogg");
  std::vector<float> tone(22050);
  for (int i = 0; i < 22050; ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 44100));
  // Despite its name the helper writes whatever format it is given, here Ogg Vorbis.
  writeWav(ogg, tone, 44100, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  clip = AudioClip::load(ogg);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 22050);
  EXPECT_EQ(clip->rate(), 44100);
  std::vector<float> back(22050);
  clip->getData(back.data(), back.size(), 0);
  // Vorbis is lossy, so the mean level is compared and not the single samples.
  EXPECT_NEAR(meanAbs(back), meanAbs(tone), 0.01);

  std::string error;
  EXPECT_EQ(AudioClip::load(tempPath("missing.wav"), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A one-shot plays over the source and leaves its clip and position alone.
TEST(AudioSourceTest, PlayOneShotLeavesTheClipUnchanged) {
  AudioWorld w;
  auto own = clipOf("own", std::vector<float>(2 * kRate, 0.2f), kRate);
  auto& src = w.source("pet", own);
  src.setLoop(true);

  // 4800 samples last six frames. The source itself was never started, so only the one-shot is
  // heard at first.
  src.playOneShot(clipOf("beep", std::vector<float>(4800, 0.3f), kRate));
  w.frames(3);
  EXPECT_EQ(src.clip(), own);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.timeSamples(), 0);
  std::vector<float> out(256);
  src.getOutputData(out.data(), 256);
  EXPECT_FLOAT_EQ(meanAbs(out), 0.3f);
  // Seven frames in all: the one-shot ended with the sixth, and the last 256 samples lie after its
  // end.
  w.frames(4);
  src.getOutputData(out.data(), 256);
  EXPECT_EQ(maxAbs(out), 0.0f);

  src.play();
  src.playOneShot(clipOf("beep", std::vector<float>(4800, 0.3f), kRate));
  w.frames(3);
  src.getOutputData(out.data(), 256);
  // The two are added: 0.2 from the clip and 0.3 from the one-shot.
  EXPECT_FLOAT_EQ(meanAbs(out), 0.5f);  // both at once
  w.frames(5);
  src.getOutputData(out.data(), 256);
  EXPECT_FLOAT_EQ(meanAbs(out), 0.2f);  // the one-shot is over, the clip goes on
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(src.clip(), own);
  EXPECT_EQ(src.timeSamples(), 8 * kFramesPerFrame);  // counted from play()

  auto audio = w.events("audio");
  // The end of a one-shot leaves no stop event, so two of them and one play() make three events.
  ASSERT_EQ(audio.size(), 3u);
  EXPECT_EQ(audio[0]["op"], "play_once");
  EXPECT_EQ(audio[0]["clip"], "beep");
  EXPECT_EQ(audio[1]["op"], "play");
  EXPECT_EQ(audio[1]["clip"], "own");
  EXPECT_EQ(audio[2]["op"], "play_once");
}

TEST(AudioSourceTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
  AudioWorld w;
  auto& src = w.source("pet", sineClip("tone", 500, kRate, 1.0));
  src.play();
  w.frames(5);
  src.stop();
  EXPECT_FALSE(src.isPlaying());
  w.frames(5);
  EXPECT_EQ(src.timeSamples(), 5 * kFramesPerFrame);
  std::vector<float> out(256);
  src.getOutputData(out.data(), 256);
  EXPECT_EQ(maxAbs(out), 0.0f);  // a stopped source puts out silence
  src.play();
  w.frames(1);
  // Only the frames spent playing count: five before the stop and one after it, with none for the
  // five in between.
  EXPECT_EQ(src.timeSamples(), 6 * kFramesPerFrame);

  auto audio = w.events("audio");
  ASSERT_EQ(audio.size(), 3u);
  EXPECT_EQ(audio[1]["op"], "stop");
  EXPECT_EQ(audio[1]["position"], 5 * kFramesPerFrame);
  // The second play event carries the position it goes on from, the same one the stop reported.
  EXPECT_EQ(audio[2]["position"], 5 * kFramesPerFrame);
}

TEST(AudioSourceTest, SourceWithoutAClipPlaysNothing) {
  AudioWorld w;
  auto& src = w.source("pet");
  src.play();
  EXPECT_FALSE(src.isPlaying());
  w.frames(3);
  // Filled with ones, so that silence has to be written by the call and can't be left over from
  // before.
  std::vector<float> out(256, 1.0f);
  src.getOutputData(out.data(), 256);
  EXPECT_EQ(maxAbs(out), 0.0f);
  // A play() without a clip isn't traced at all, so it needs no matching stop.
  EXPECT_TRUE(w.events("audio").empty());

  // Taking the clip away stops it.
  src.setClip(sineClip("tone", 500, kRate, 1.0));
  src.play();
  src.setClip(nullptr);
  EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSourceTest, InactiveOrDisabledSourceIsSilentAndHolds) {
  for (bool viaObject : {true, false}) {
    SCOPED_TRACE(viaObject ? "inactive object" : "disabled source");
    const std::string path = tempPath("out.wav");
    AudioWorld w(options("", path));
    auto& src = w.source("pet", clipOf("hum", std::vector<float>(kRate, 0.5f), kRate));
    auto live = [&](bool on) {
      if (viaObject)
        src.object().setActive(on);
      else
        src.setEnabled(on);
    };
    src.play();
    w.frames(5);
    live(false);
    w.frames(5);
    EXPECT_EQ(src.timeSamples(), 5 * kFramesPerFrame);
    // Unlike stop(), switching the source off leaves it marked as playing, which is why it goes on
    // by itself once it is live again.
    EXPECT_TRUE(src.isPlaying());
    live(true);
    w.frames(5);
    EXPECT_EQ(src.timeSamples(), 10 * kFramesPerFrame);
    w.finish();

    Wav heard = readWav(path);
    ASSERT_EQ(heard.samples.size(), 2u * 15 * kFramesPerFrame);
    // The first left sample of a frame, counted from 0. Frames 0 to 4 are live, 5 to 9 are off and
    // 10 to 14 are live again, so 4, 7 and 12 fall one in each stretch.
    auto at = [&](int frame) { return heard.samples[2 * frame * kFramesPerFrame]; };
    EXPECT_FLOAT_EQ(at(4), 0.5f);
    EXPECT_FLOAT_EQ(at(7), 0.0f);
    EXPECT_FLOAT_EQ(at(12), 0.5f);
  }
}

TEST(AudioSourceTest, LoopingWrapsThePosition) {
  AudioWorld w;
  // The clip is 1000 samples long, ten whole cycles of 100, so it repeats without a jump.
  auto& src = w.source("pet", sineClip("tone", 480, kRate, 1000.0 / kRate));
  src.setLoop(true);
  src.setPitch(1.6f);
  src.play();
  w.frames(10);
  EXPECT_TRUE(src.isPlaying());
  // 8000 output frames at a step of 1.6 pass 12800 clip samples, which leaves the position at 800
  // after twelve full rounds.
  EXPECT_EQ(src.timeSamples(), static_cast<int>(std::fmod(10 * kFramesPerFrame * stepOf(1.6f, kRate), 1000)));
  src.setLoop(false);
  // With looping off the current round is the last. Its 200 remaining samples take 125 output
  // frames, well within the first of these two frames.
  w.frames(2);
  EXPECT_FALSE(src.isPlaying());
}

// A source destroyed with its object leaves the mix.
TEST(AudioSourceTest, DestroyedSourceLeavesTheMix) {
  const std::string path = tempPath("out.wav");
  AudioWorld w(options("", path));
  // A single sample on a loop is a constant 0.5, so any one sample of the file tells whether the
  // source was in the mix.
  auto& src = w.source("pet", clipOf("hum", {0.5f}, kRate));
  src.setLoop(true);
  src.play();
  w.frames(2);
  // The source goes with its object, so src must not be used from here on.
  w.world->destroy(src.object());
  w.frames(2);
  w.finish();
  Wav heard = readWav(path);
  // The file still covers all four frames, as the mix goes on with no source left.
  ASSERT_EQ(heard.samples.size(), 2u * 4 * kFramesPerFrame);
  EXPECT_FLOAT_EQ(heard.samples[2 * kFramesPerFrame], 0.5f);
  EXPECT_FLOAT_EQ(heard.samples[2 * 3 * kFramesPerFrame], 0.0f);
}

// The player's mute: nothing is heard while it is on, and everything plays on
// under it, so the sound comes back where it would have been.
TEST(AudioSourceTest, TheMuteSilencesEverythingWhileTheSourcesPlayOn) {
  const std::string path = tempPath("muted.wav");
  AudioWorld w(options("", path));
  auto& a = w.source("A", sineClip("tone", 1000, kRate, 4.0));
  auto& b = w.source("B", sineClip("low", 200, kRate, 4.0));
  a.play();
  b.play();
  w.frames(10);
  w.audio->setMuted(true);
  // Setting the same state again changes nothing and leaves no event, so the trace below holds
  // just one mute and one unmute.
  w.audio->setMuted(true);
  w.frames(20);
  const int muted = a.timeSamples();
  // 10 frames heard and 20 under the mute: the position counts both alike.
  EXPECT_EQ(muted, 30 * kFramesPerFrame);
  w.audio->setMuted(false);
  w.frames(10);
  // Read before finish(), which clears w.audio.
  EXPECT_FALSE(w.audio->muted());
  const auto mutes = w.events("mute");
  ASSERT_EQ(mutes.size(), 2u);
  EXPECT_EQ(mutes[0]["on"], true);
  EXPECT_EQ(mutes[1]["on"], false);
  w.finish();

  const Wav heard = readWav(path);
  ASSERT_EQ(heard.samples.size(), 2u * 40 * kFramesPerFrame);
  // Cuts out both channels from the first frame up to, but not including, the second.
  auto part = [&](int fromFrame, int toFrame) {
    return std::vector<float>(heard.samples.begin() + 2 * fromFrame * kFramesPerFrame,
                              heard.samples.begin() + 2 * toFrame * kFramesPerFrame);
  };
  EXPECT_GT(maxAbs(part(0, 10)), 0.3f);
  // Exactly zero from the first muted frame to the last, so the mute takes hold at a frame's edge
  // with no fade.
  EXPECT_EQ(maxAbs(part(10, 30)), 0.0f);
  EXPECT_GT(maxAbs(part(30, 40)), 0.3f);
}
