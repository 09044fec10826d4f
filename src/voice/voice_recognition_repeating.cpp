#include <algorithm>
#include <cmath>

#include "engine/render/platform.h"
#include "engine/world.h"
#include "pet/pet.h"
#include "voice/detail.h"
#include "voice/voice.h"

engine::Ref<VoiceRecognitionRepeating> VoiceRecognitionRepeating::Instance;

namespace {

// The microphone clip: 50 s, not looping; the loop starts a fresh one after 51.
constexpr int kClipSeconds = 50;
constexpr float kRestartAfter = 51;
constexpr int kRateWithoutRange = 44100;
// One counting frame, and a sound or silent step of four of them.
constexpr float kCount = 0.02f;
constexpr float kStep = 0.08f;
constexpr float kClipTimeAtStart = 0.01f;
// With four counting frames and one more per silent step, plus one frame for the first quiet
// measurement, the quiet that ends a detection lasts 1 + 11 * 5 = 56 frames, a little under a
// second at 60 frames a second.
constexpr int kSilentStepsThatEndSpeech = 11;
constexpr float kMinimumClipTime = 0.905f;
constexpr float kTalkPitch = 1.6f;
constexpr int kStopBeforeEnd = 5000;
constexpr float kPauseAfterTalk = 0.4f;
constexpr float kRestAfterNothing = 1;

}  // namespace

VoiceRecognitionRepeating::VoiceRecognitionRepeating() {
  // The name must match the one MuteIt passes to invoke and StopIt passes to cancelInvoke.
  registerCall("RecordAgain", [this] { RecordAgain(); });
}

void VoiceRecognitionRepeating::onCreated() {
  MainCharacter = object().getComponent<Character>();
  Instance = this;
}

void VoiceRecognitionRepeating::onFirstFrame() { spectrum = std::vector<float>(8192); }

void VoiceRecognitionRepeating::onFrame() {
  timerSinceMicrophoneStarted += world().time().deltaTime;
  // A fresh clip before this one runs out, but never while the pet talks: the
  // talk-back plays from this very clip.
  if (timerSinceMicrophoneStarted > kRestartAfter && !dontRecord &&
      !(MainCharacter && MainCharacter->CurrentAnimation == talkAnim)) {
    world().log().write("record again after 50 sec");
    Record();
  }
}

void VoiceRecognitionRepeating::onPaused() {
  engine::Platform::in(world()).setOrientation(engine::Orientation::Portrait);
}

void VoiceRecognitionRepeating::onResumed() {
  engine::Platform::in(world()).setOrientation(engine::Orientation::Portrait);
}

// ---------------------------------------------------------------- sources

engine::AudioSource* VoiceRecognitionRepeating::captureSource() const {
  return object().getComponent<engine::AudioSource>();
}

engine::AudioSource* VoiceRecognitionRepeating::talkBackSource() const {
  auto* handler = AnimationHandler::_instance.get();
  return handler ? handler->audioPlayingSource.get() : nullptr;
}

bool VoiceRecognitionRepeating::talkBackPlaying() const {
  auto* handler = AnimationHandler::_instance.get();
  auto* source = handler ? handler->object().getComponent<engine::AudioSource>() : nullptr;
  return source && source->isPlaying();
}

// In a scene other than these two the pet keeps the state it is in.
void VoiceRecognitionRepeating::PlaySceneIdle() {
  if (!MainCharacter) return;
  const std::string& scene = world().activeSceneName();
  if (scene == "MainRoom") MainCharacter->PlayAnimation("Idle");
  if (scene == "MiniGame") MainCharacter->PlayAnimation("Idle Minigame");
}

// ---------------------------------------------------------------- the loop

void VoiceRecognitionRepeating::Record() {
  if (CanRecord) {
    auto* capture = captureSource();
    if (capture) capture->setTimeSamples(0);
    myTimeSamples = 0;
    lastSample = 0;
    lookBackFrom_ = 0;
    auto& mic = engine::Audio::in(world()).microphone();
    mic.getDeviceCaps("", minFreq, maxFreq);
    if (minFreq + maxFreq == 0) maxFreq = kRateWithoutRange;
    auto clip = mic.start("", false, kClipSeconds, maxFreq);
    if (capture) capture->setClip(clip);
    iPhoneSpeaker::ForceToSpeaker();
    if (waitingForMicrophone_) stopTask(waitingForMicrophone_);
    waitingForMicrophone_ = startTask(RecordWhenMicrophoneDelivers());
  }
  timerSinceMicrophoneStarted = 0;
}

engine::Task VoiceRecognitionRepeating::RecordWhenMicrophoneDelivers() {
  const double since = world().time().time;
  while (
      !voice::detail::microphoneDelivered(world(), since, "voice: no microphone input",
                                          "no microphone input arrives: the pet stays idle and listens once it does"))
    co_await engine::nextFrame();
  waitingForMicrophone_ = {};
  iPhoneSpeaker::ForceToSpeaker();
  if (auto* capture = captureSource()) capture->play();
  startTask(CheckWhenToStop());
}

engine::Task VoiceRecognitionRepeating::CheckWhenToStop() {
  if (checkingWhenToStop) co_return;
  checkingWhenToStop = true;
  int consecutiveNullVoice = 0;
  float timer = 0;
  float clipTime = kClipTimeAtStart;
  bool onceZero = false;
  bool gotASound = false;
  float timerTocheck = 0;
  auto position = [this] {
    auto* capture = captureSource();
    return capture ? capture->timeSamples() : 0;
  };
  // The capture source plays the clip just behind the microphone; once the
  // clip is full it plays to the end and rewinds to 0, and speech that ran up
  // to the end would play back from lastSample to nothing.
  auto endPosition = [this, &position] {
    auto* capture = captureSource();
    const auto clip = capture ? capture->clip() : nullptr;
    if (clip && !capture->isPlaying() && engine::Audio::in(world()).microphone().getPosition("") >= clip->samples())
      return clip->samples();
    return position();
  };
  myTimeSamples = lastSample = position();
  bool firstMeasurement = true;
  int measuredAt = lastSample;

  // A sound step resets the silent count, so the test at the top always lets
  // the measurement that follows it through.
  while (consecutiveNullVoice < kSilentStepsThatEndSpeech) {
    const bool loud = GetAveragedVolume() > averageVolumeBuffer && !talkBackPlaying();
    measuredAt = position();
    // Loud at once: the player began while the loop rested or paused, and the
    // reply starts where they did, found in the clip, not here.
    if (loud && firstMeasurement) lastSample = StartOfSpeechBefore(measuredAt);
    firstMeasurement = false;
    if (loud) {
      consecutiveNullVoice = 0;
      if (!gotASound) {
        if (MainCharacter) MainCharacter->PlayAnimation("Listen");
        clipTime = kClipTimeAtStart;
      }
      while (timer < kStep) {
        timer += kCount;
        clipTime += kCount;
        co_await engine::nextFrame();
      }
      finalSample = endPosition();
      onceZero = false;
      gotASound = true;
      timer = 0;
      co_await engine::nextFrame();
      continue;
    }
    // Until the first sound the start of the playback trails one quiet
    // measurement behind, so that it begins a little before the speech.
    if (!gotASound) {
      lastSample = myTimeSamples;
      myTimeSamples = position();
    }
    if (!onceZero) {
      onceZero = true;
      co_await engine::nextFrame();
      continue;
    }
    consecutiveNullVoice += 1;
    timer = 0;
    timerTocheck = kStep;
    do {
      timer += kCount;
      clipTime += kCount;
      co_await engine::nextFrame();
    } while (timer < timerTocheck);
    timer = 0;
    onceZero = true;
    co_await engine::nextFrame();
  }

  checkingWhenToStop = false;
  lookBackFrom_ = measuredAt;
  if (dontRecord) co_return;
  if (gotASound && clipTime > kMinimumClipTime && !talkBackPlaying()) {
    finalSample = endPosition();
    PlaySound(clipTime);
    co_return;
  }
  // A playback still running restarts the listening itself when it ends.
  if (talkBackPlaying()) co_return;
  PlaySceneIdle();
  startTask(ActiveRecord(kRestAfterNothing));
}

// The length is not used: WaitingForTalkToStop ends the playback by comparing the source's
// position with finalSample.
void VoiceRecognitionRepeating::PlaySound(float /*clipTime*/) {
  auto* capture = captureSource();
  if (auto* talk = talkBackSource(); talk && capture) {
    // The same clip the microphone keeps recording into.
    talk->setClip(capture->clip());
    talk->setTimeSamples(lastSample);
    talk->setPitch(kTalkPitch);
    talk->setMute(false);
    talk->play();
  }
  // onFrame compares the pet's current state with this one before it starts a fresh clip.
  if (MainCharacter) MainCharacter->PlayAnimation(talkAnim);
  startTask(WaitingForTalkToStop());
}

engine::Task VoiceRecognitionRepeating::WaitingForTalkToStop() {
  for (;;) {
    auto* talk = talkBackSource();
    // Stops short of the end, at 85000 for a finalSample of 90000. When finalSample is the clip's
    // full length, the margin lets the test succeed before the source can run out and rewind.
    // Without a talk-back source the wait ends at once, so the loop still goes on.
    if (!talk || talk->timeSamples() >= finalSample - kStopBeforeEnd) {
      MuteIt();
      co_return;
    }
    co_await engine::nextFrame();
  }
}

void VoiceRecognitionRepeating::MuteIt() {
  if (auto* talk = talkBackSource()) {
    talk->stop();
    talk->setClip(nullptr);
  }
  if (auto* capture = captureSource()) lookBackFrom_ = capture->timeSamples();
  PlaySceneIdle();
  invoke("RecordAgain", kPauseAfterTalk);
}

void VoiceRecognitionRepeating::RecordAgain() { startTask(CheckWhenToStop()); }

engine::Task VoiceRecognitionRepeating::ActiveRecord(float Timer) {
  co_await engine::seconds(Timer);
  dontRecord = false;
  startTask(CheckWhenToStop());
}

void VoiceRecognitionRepeating::SubsequentRecord() { startTask(ActiveRecord(kRestAfterNothing)); }

// CanRecord goes first, so the restart in onFrame does nothing from here on. Stopping the tasks
// can cut a detection off before it clears checkingWhenToStop, so the flag is cleared by hand, or
// no later detection would run. The delayed RecordAgain is not a task and needs its own cancel.
void VoiceRecognitionRepeating::StopIt() {
  CanRecord = false;
  checkingWhenToStop = false;
  stopAllTasks();
  waitingForMicrophone_ = {};
  cancelInvoke("RecordAgain");
  PlaySceneIdle();
  // The microphone and the capture source go on: the next Record replaces them.
  if (auto* talk = talkBackSource()) {
    talk->stop();
    talk->setClip(nullptr);
  }
}

// Touches only the "Listen" state, so a talking pet is not interrupted.
void VoiceRecognitionRepeating::StopListen() {
  if (MainCharacter && MainCharacter->CurrentAnimation == "Listen") PlaySceneIdle();
}

int VoiceRecognitionRepeating::StartOfSpeechBefore(int now) {
  auto* capture = captureSource();
  const auto clip = capture ? capture->clip() : nullptr;
  if (!clip) return now;
  const int from = std::clamp(lookBackFrom_, 0, now);
  const int count = std::min(now, clip->samples()) - from;
  if (count <= 0) return now;
  std::vector<float> frames(static_cast<std::size_t>(count) * clip->channels());
  if (!clip->getData(frames.data(), frames.size(), static_cast<std::size_t>(from))) return now;
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = frames[i * clip->channels()];
  // The loop measures 256 output samples: as many clip samples as last as long.
  const int outputRate = engine::Audio::in(world()).outputRate();
  const int window = std::max(1, static_cast<int>(std::lround(256.0 * clip->rate() / outputRate)));
  const int step = static_cast<int>(std::lround(kStep * clip->rate()));
  return from + voice::detail::endOfLastQuiet(samples, window, step, averageVolumeBuffer);
}

// ---------------------------------------------------------------- analysis

float VoiceRecognitionRepeating::GetAveragedVolume() {
  volume = voice::detail::averagedVolume(captureSource());
  return volume;
}

// Takes the last of 512 samples alone, not a mean, and writes it to volume, the field
// GetAveragedVolume also sets.
float VoiceRecognitionRepeating::LastSamplesVolume() {
  std::vector<float> samples(512);
  if (auto* capture = captureSource()) capture->getOutputData(samples.data(), 512);
  volume = std::fabs(samples[511]);
  return volume;
}

void VoiceRecognitionRepeating::AnalyzeSound() {
  const auto a = voice::detail::analyzeSound(captureSource(), spectrum, SAMPLECOUNT, REFVALUE, clamp, THRESHOLD);
  rmsValue = a.rms;
  dbValue = a.db;
  pitchValue = a.pitch;
  world().log().write("pitch = " + voice::detail::numberText(pitchValue));
}

float VoiceRecognitionRepeating::GetFundamentalFrequency() {
  std::vector<float> bins(8192);
  if (auto* capture = captureSource()) capture->getSpectrumData(bins.data(), 8192);
  float best = 0;
  int peak = 0;
  // Bin 0 is left out, and the result is 0 when no bin is above zero. The product below stays in
  // range of a 32-bit int: 44100 * 8191 is about 361 million.
  for (int i = 1; i < 8192; ++i) {
    if (bins[i] > best) {
      best = bins[i];
      peak = i;
    }
  }
  return static_cast<float>((samplerate * peak) / 8192);
}

// Changes the clip itself, so repeated calls multiply: two give a gain of 2.25.
void VoiceRecognitionRepeating::ChangeData() { voice::detail::scaleClip(captureSource(), 1.5f); }
