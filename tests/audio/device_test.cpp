// The device paths with stand-in devices: a device sets the mix's pace, and a
// device that goes away leaves the game running.
#include "audio_fixture.h"
#include "engine/audio/internal.h"

using namespace engine;
using namespace audio_test;

namespace {

struct DeviceState {
  bool outputLost = false;
  bool micLost = false;
  int wanted = 1000;
  std::vector<float> written;
};

class FakeOutput : public detail::OutputDevice {
 public:
  explicit FakeOutput(DeviceState& s) : s_(s) {}
  int framesWanted(float) override { return s_.wanted; }
  void write(const float* stereo, int frames) override {
    s_.written.insert(s_.written.end(), stereo, stereo + 2 * frames);
  }
  bool lost() const override { return s_.outputLost; }
  std::uint64_t underruns() const override { return 3; }

 private:
  DeviceState& s_;
};

class FakeStream : public detail::CaptureStream {
 public:
  explicit FakeStream(DeviceState& s) : s_(s) {}
  void deliver(float, std::vector<float>& out) override { out.insert(out.end(), 100, 0.25f); }
  bool lost() const override { return s_.micLost; }

 private:
  DeviceState& s_;
};

class FakeCapture : public detail::CaptureBackend {
 public:
  explicit FakeCapture(DeviceState& s) : s_(s) {}
  std::vector<std::string> devices() const override { return {"Fake mic"}; }
  void caps(const std::string&, int& minRate, int& maxRate) const override {
    minRate = 8000;
    maxRate = 48000;
  }
  std::unique_ptr<detail::CaptureStream> open(const std::string&, int, Log&) override {
    if (s_.micLost) return nullptr;
    return std::make_unique<FakeStream>(s_);
  }

 private:
  DeviceState& s_;
};

int logLines(const AudioWorld& w, const std::string& part) {
  int n = 0;
  for (const auto& e : w.events("log"))
    if (e["message"].get<std::string>().find(part) != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(AudioDevices, MicrophoneThatGoesAwayIsLoggedOnceAndHearsNothing) {
  DeviceState state;
  AudioWorld w;
  detail::attachDevices(*w.audio, nullptr, std::make_unique<FakeCapture>(state));
  Microphone& mic = w.mic();
  int lo = 0, hi = 0;
  mic.getDeviceCaps("Fake mic", lo, hi);
  EXPECT_EQ(lo, 8000);
  EXPECT_EQ(hi, 48000);

  auto clip = mic.start("", false, 1, 44100);
  w.frames(10);
  EXPECT_EQ(mic.getPosition(""), 1000);
  state.micLost = true;
  w.frames(10);
  EXPECT_EQ(mic.getPosition(""), 1000);
  EXPECT_TRUE(mic.isRecording(""));
  EXPECT_EQ(logLines(w, "went away"), 1);
  // Restarting with the device still gone records nothing, and the game goes on.
  mic.start("", false, 1, 44100);
  w.frames(5);
  EXPECT_EQ(mic.getPosition(""), 0);
}

TEST(AudioDevices, OutputDeviceSetsThePaceUntilItGoesAway) {
  DeviceState state;
  AudioWorld w;
  detail::attachDevices(*w.audio, std::make_unique<FakeOutput>(state), nullptr);
  auto& src = w.source("pet", clipOf("hum", std::vector<float>(48000, 0.5f), 48000));
  src.play();
  w.frames(3);
  EXPECT_EQ(w.audio->framesMixed(), 3000);  // as much as the device asked for
  EXPECT_EQ(state.written.size(), 2u * 3000);
  EXPECT_EQ(state.written[5999], 0.5f);
  EXPECT_EQ(src.timeSamples(), 3000);

  state.outputLost = true;
  w.frames(3);
  EXPECT_EQ(w.audio->framesMixed(), 3000 + 3 * 800);  // the frames' own pace, silent
  EXPECT_EQ(state.written.size(), 2u * 3000);
  EXPECT_EQ(logLines(w, "output device lost"), 1);

  EXPECT_EQ(w.audio->underruns(), 3u);
  // Closing the devices (at exit, or set up again) says how often the device ran short.
  Audio::configure(*w.world, AudioOptions{});
  EXPECT_EQ(logLines(w, "audio output: 3 underruns"), 1);
}

// The ring between the frame loop and a device callback: samples come out in
// order however often its indices wrap; a full ring takes no more and an empty
// one gives nothing.
TEST(AudioDevices, RingKeepsOrderAcrossWrapsAndStopsAtFullAndEmpty) {
  detail::SpscRing ring(8);
  std::vector<float> in(12), out(12);
  for (int i = 0; i < 12; ++i) in[i] = static_cast<float>(i);
  EXPECT_EQ(ring.push(in.data(), 12), 8u);
  EXPECT_EQ(ring.push(in.data(), 1), 0u);
  EXPECT_EQ(ring.size(), 8u);
  EXPECT_EQ(ring.pop(out.data(), 12), 8u);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 8), std::vector<float>(in.begin(), in.begin() + 8));
  EXPECT_EQ(ring.pop(out.data(), 1), 0u);

  float written = 0, read = 0;
  for (int round = 0; round < 200; ++round) {
    float chunk[5];
    const std::size_t n = 1 + round % 5;
    for (std::size_t i = 0; i < n; ++i) chunk[i] = written + static_cast<float>(i);
    written += static_cast<float>(ring.push(chunk, n));
    const std::size_t got = ring.pop(chunk, 1 + round % 4);
    for (std::size_t i = 0; i < got; ++i) ASSERT_EQ(chunk[i], read++) << "round " << round;
    ASSERT_EQ(ring.size(), static_cast<std::size_t>(written - read));
  }
  EXPECT_GT(read, 400);  // the indices went round the 8 slots many times
}
