// The single-shot recorder, a tool for tuning the voice: it records the
// microphone once, waits until the sound has stayed quiet for a while, then
// plays the recording back once at its own pitch. Its debug panel shows the
// two loudness measures live and records a short clip of its own.
//
// Timing in the detection is counted in frames, each counting frame adding a
// fixed 0.02 to the step timer and the clip time.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/task.h"

namespace voice {

class VoiceRecognition : public engine::Behaviour {
 public:
  VoiceRecognition();

  static inline int SAMPLECOUNT = 1024;

 private:
  float rmsValue = 0;
  float dbValue = 0;
  float pitchValue = 0;
  std::vector<float> spectrum;

 public:
  static inline float REFVALUE = 0.1f;
  int clamp = 160;

 private:
  static constexpr float THRESHOLD = 0.02f;

 public:
  // What the panel's "Record" button recorded.
  std::shared_ptr<engine::AudioClip> myClip;
  float volume = 0;
  float lastVolume = 0;

 private:
  float averageVolumeBuffer = 0;

 public:
  // Records and plays the recording back once the sound has stayed quiet.
  void Record();
  // Plays the recording back, from its start, for clipTime seconds.
  void PlaySound(float clipTime);

  void onFirstFrame() override;
  // The debug panel.
  void onGui() override;

 private:
  friend struct VoiceRecognitionProbe;  // tests read the measures

  void StopIt();
  void MuteIt();
  void CanStop();
  // Record's wait for the microphone to deliver, so that the frame loop never
  // waits on it.
  engine::Task RecordWhenMicrophoneDelivers();
  engine::Task CheckWhenToStop();
  // Starts a detection in place of one still running.
  void StartDetection();
  // Ends the default microphone if it still records into `clip`: the panel and
  // Record share the one device, and each ends only its own recording.
  void EndRecording(const std::shared_ptr<engine::AudioClip>& clip);

  float GetAveragedVolume();
  float LastSamplesVolume();
  void AnalyzeSound();
  void ChangeData();

  engine::AudioSource* source() const;

  // The clip Record made, and the one the microphone was last started on.
  std::shared_ptr<engine::AudioClip> recorded_;
  std::shared_ptr<engine::AudioClip> microphoneClip_;
  engine::TaskId waitingForMicrophone_;
  engine::TaskId detection_;
};

}  // namespace voice
