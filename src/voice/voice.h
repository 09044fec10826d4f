// The pet's voice: it listens to the microphone without pause, waits until
// the player has said something and fallen silent, then says it back, higher
// and faster, while it plays its talking state.
//
// Timing in the detection is counted in frames: each counting frame adds a
// fixed 0.02 to the step timer and the clip time, whatever the frame lasted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/task.h"

class Character;

// Phones that route the output to the earpiece while recording need the
// loudspeaker forced back on; here the output already is the loudspeaker.
class iPhoneSpeaker {
 public:
  static void ForceToSpeaker() {}
};

class VoiceRecognitionRepeating : public engine::Behaviour {
 public:
  VoiceRecognitionRepeating();

  // Record does nothing while this is false; StopIt clears it.
  bool CanRecord = false;

 private:
  bool dontRecord = false;
  float notTouchTime = 0;
  int myTimeSamples = 0;

 public:
  // The loudness above which a measurement counts as speech.
  float averageVolumeBuffer = 0.01f;

 private:
  static constexpr float THRESHOLD = 0.02f;
  float rmsValue = 0;
  float dbValue = 0;
  float pitchValue = 0;
  std::vector<float> spectrum;
  int samplerate = 44100;

 public:
  int clamp = 160;
  std::shared_ptr<engine::AudioClip> myClip;
  float volume = 0;
  float lastVolume = 0;
  std::string idleAnim;
  // The state the pet plays while it says the recording back.
  std::string talkAnim;
  float timerSinceMicrophoneStarted = 0;
  static inline float REFVALUE = 0.1f;
  static inline int SAMPLECOUNT = 1024;

 private:
  engine::Ref<Character> MainCharacter;

 public:
  static engine::Ref<VoiceRecognitionRepeating> Instance;

 private:
  int minFreq = 0;
  int maxFreq = 0;
  bool checkingWhenToStop = false;
  int finalSample = 0;
  int lastSample = 0;

 public:
  // What the loop is doing, for a sign on the screen: switched off, waiting
  // for the microphone's first samples, listening, hearing speech, or saying
  // it back.
  enum class State { Off, Waiting, Listening, Hearing, Talking };
  State state() const;

  void Record();
  void StopIt();
  void RecordAgain();
  void SubsequentRecord();
  void PlaySound(float clipTime);

  // Analysis of the capture source's output that nothing in the loop needs;
  // kept for tuning by hand.
  float LastSamplesVolume();
  void AnalyzeSound();
  float GetFundamentalFrequency();
  void ChangeData();

  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onPaused() override;
  void onResumed() override;

 private:
  friend struct VoiceRecognitionRepeatingProbe;  // tests read the loop's state

  // Record's wait for the microphone to deliver, so that the frame loop never
  // waits on it.
  engine::Task RecordWhenMicrophoneDelivers();
  engine::Task CheckWhenToStop();
  engine::Task WaitingForTalkToStop();
  engine::Task ActiveRecord(float Timer);
  void MuteIt();
  void StopListen();
  float GetAveragedVolume();
  // Where speech the first measurement of a detection found under way began,
  // looking back from the capture position `now` (see lookBackFrom_).
  int StartOfSpeechBefore(int now);

  // The idle state of the rooms where the loop drives the pet.
  void PlaySceneIdle();
  engine::AudioSource* captureSource() const;
  // The talk-back source is played through the handler's field, and tested
  // through the source on the handler's own object; a scene makes them one.
  engine::AudioSource* talkBackSource() const;
  bool talkBackPlaying() const;

  engine::TaskId waitingForMicrophone_;
  // The capture position where the loop last stopped measuring: the end of a
  // detection, or of a reply (so that the pet never replays its own voice);
  // 0 with a fresh clip. Speech that a detection finds under way at its first
  // measurement began after it.
  int lookBackFrom_ = 0;
};
