#include "voice/voice_recognition.h"

#include <cmath>
#include <string>

#include "engine/interface/gui.h"
#include "engine/world.h"
#include "voice/voice_detail.h"

namespace voice {

namespace {

// The recording: 10 s at 44.1 kHz, not looping.
constexpr int kClipSeconds = 10;
constexpr int kRate = 44100;
// The panel's own recording into myClip, ended after as long.
constexpr int kPanelClipSeconds = 3;
constexpr float kLoudness = 0.08f;
// One counting frame; a sound step lasts while its timer is below 0.1 (six
// counting frames: five sums of 0.02 stay below it in single precision), a
// silent step four.
constexpr float kCount = 0.02f;
constexpr float kSoundStep = 0.1f;
constexpr float kSilentStep = 0.08f;
constexpr float kClipTimeAtStart = 0.01f;
constexpr int kQuietCountThatEnds = 10;
// The playback runs a little past the clip time.
constexpr float kPlaybackPadding = 0.3f;

constexpr engine::Rect kRecordButton{10, 70, 60, 50};
constexpr engine::Rect kPlayButton{110, 70, 60, 50};
constexpr engine::Rect kVolumeLabel{100, 200, 100, 100};
constexpr engine::Rect kLastSamplesLabel{200, 200, 100, 100};
// Under the two buttons: what the panel is doing, so that a press shows.
constexpr engine::Rect kStateLabel{10, 125, 160, 30};

}  // namespace

VoiceRecognition::VoiceRecognition() {
  registerCall("StopIt", [this] { StopIt(); });
  registerCall("MuteIt", [this] { MuteIt(); });
}

engine::AudioSource* VoiceRecognition::source() const { return object().getComponent<engine::AudioSource>(); }

void VoiceRecognition::onFirstFrame() {
  averageVolumeBuffer = kLoudness;
  spectrum = std::vector<float>(8192);
  if (auto* s = source()) s->setMute(true);
}

void VoiceRecognition::Record() {
  // One recording at a time: a detection still running, or still waiting for
  // the microphone, would go on measuring a clip that is no longer recorded,
  // and the pending mute of the last playback would silence this one.
  if (waitingForMicrophone_) stopTask(waitingForMicrophone_);
  waitingForMicrophone_ = {};
  if (detection_) stopTask(detection_);
  detection_ = {};
  cancelInvoke("MuteIt");

  auto* s = source();
  if (s) s->setPitch(1);
  world().log().write("record");
  recorded_ = engine::Audio::in(world()).microphone().start("", false, kClipSeconds, kRate);
  microphoneClip_ = recorded_;
  if (s) s->setClip(recorded_);
  waitingForMicrophone_ = startTask(RecordWhenMicrophoneDelivers());
}

engine::Task VoiceRecognition::RecordWhenMicrophoneDelivers() {
  const double since = world().time().time;
  while (!voice::detail::microphoneDelivered(world(), since, "voice lab: no microphone input",
                                             "no microphone input arrives: the recorder records once it does"))
    co_await engine::nextFrame();
  waitingForMicrophone_ = {};
  world().log().write("while condition");
  // The source plays the clip just behind the microphone, muted, so that its
  // output can be measured.
  if (auto* s = source()) {
    s->play();
    s->setMute(true);
  }
  StartDetection();
}

void VoiceRecognition::CanStop() { StartDetection(); }

void VoiceRecognition::StartDetection() {
  if (detection_) stopTask(detection_);
  detection_ = startTask(CheckWhenToStop());
}

engine::Task VoiceRecognition::CheckWhenToStop() {
  int consecutiveNullVoice = 0;
  float timer = 0;
  float clipTime = kClipTimeAtStart;
  bool onceZero = false;
  auto& log = world().log();

  for (;;) {
    if (LastSamplesVolume() > averageVolumeBuffer) {
      while (timer < kSoundStep) {
        timer += kCount;
        clipTime += kCount;
        co_await engine::nextFrame();
      }
      onceZero = false;
      timer = 0;
      co_await engine::nextFrame();
      log.write("funct");
      continue;
    }
    // The first quiet measurement after a sound, or at the start, counts one;
    // every later one is a silent step.
    if (!onceZero) {
      consecutiveNullVoice = 1;
    } else {
      consecutiveNullVoice += 1;
      timer = 0;
      do {
        timer += kCount;
        clipTime += kCount;
        co_await engine::nextFrame();
      } while (timer < kSilentStep);
      timer = 0;
    }
    onceZero = true;
    log.write("consecutiveNullVoice = " + std::to_string(consecutiveNullVoice));
    co_await engine::nextFrame();
    if (consecutiveNullVoice >= kQuietCountThatEnds) break;
  }
  detection_ = {};
  PlaySound(clipTime + kPlaybackPadding);
}

void VoiceRecognition::PlaySound(float clipTime) {
  auto* s = source();
  if (s) s->setPitch(1);
  EndRecording(recorded_);
  if (s) s->setMute(false);
  world().log().write("play");
  if (s) {
    if (recorded_) s->setClip(recorded_);
    // The source has followed the microphone to the end of what it heard.
    s->setTimeSamples(0);
    s->play();
  }
  world().log().write("Clip Length = " + engine::shortestText(clipTime));
  cancelInvoke("MuteIt");
  invoke("MuteIt", clipTime);
}

void VoiceRecognition::MuteIt() {
  world().log().write("mute");
  if (auto* s = source()) {
    s->stop();
    s->setMute(true);
  }
}

void VoiceRecognition::StopIt() {
  world().log().write("stop");
  EndRecording(myClip);
}

void VoiceRecognition::EndRecording(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip || clip != microphoneClip_) return;
  engine::Audio::in(world()).microphone().end("");
  microphoneClip_.reset();
}

void VoiceRecognition::onGui() {
  auto& gui = engine::Gui::in(world());
  if (gui.button(kRecordButton, "Record")) {
    world().log().write("record");
    myClip = engine::Audio::in(world()).microphone().start("", false, kPanelClipSeconds, kRate);
    microphoneClip_ = myClip;
    // The stop of an earlier press would cut this recording short.
    cancelInvoke("StopIt");
    invoke("StopIt", kPanelClipSeconds);
  }
  if (gui.button(kPlayButton, "Play")) {
    if (auto* s = source()) {
      s->setClip(myClip);
      s->play();
      s->setMute(false);
    }
  }
  gui.label(kVolumeLabel, "Vol = " + engine::shortestText(GetAveragedVolume()));
  gui.label(kLastSamplesLabel, "Last Samples Vol = " + engine::shortestText(LastSamplesVolume()));
  const auto* s = source();
  if (microphoneClip_ && microphoneClip_ == myClip) {
    gui.label(kStateLabel, "Recording...");
  } else if (s && myClip && s->clip() == myClip && s->isPlaying()) {
    gui.label(kStateLabel, "Playing...");
  }
}

// ---------------------------------------------------------------- analysis

float VoiceRecognition::GetAveragedVolume() {
  volume = voice::detail::averagedVolume(source());
  return volume;
}

// The mean loudness of the very last 16 output samples: it follows the sound
// more closely than the 256-sample mean.
float VoiceRecognition::LastSamplesVolume() {
  std::vector<float> samples(256);
  if (auto* s = source()) s->getOutputData(samples.data(), 256);
  float sum = 0;
  for (std::size_t i = 240; i < 256; ++i) sum += std::fabs(samples[i]);
  lastVolume = sum * 0.0625f;
  return lastVolume;
}

void VoiceRecognition::AnalyzeSound() {
  const auto a = voice::detail::analyzeSound(source(), spectrum, SAMPLECOUNT, REFVALUE, clamp, THRESHOLD);
  rmsValue = a.rms;
  dbValue = a.db;
  pitchValue = a.pitch;
  world().log().write("pitch = " + engine::shortestText(pitchValue));
}

// Turns the recording down to a tenth, for listening to loud takes.
void VoiceRecognition::ChangeData() { voice::detail::scaleClip(source(), 0.1f); }

}  // namespace voice
