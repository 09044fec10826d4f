// What the two voice behaviours compute the same way: the loudness and pitch
// measures of a capture source's output, the gain change of its clip, and the
// wait for the microphone's first samples. Each behaviour keeps its own
// operations around these, with its own constants where they differ.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/world.h"

namespace voice::detail {

// Numbers in logs and on the debug panel: the shortest text that reads back
// as the same float.
std::string numberText(float value);

// The mean absolute value of the source's most recent 256 output samples; 0
// without a source.
float averagedVolume(const engine::AudioSource* source);

struct SoundAnalysis {
  float rms = 0;
  float db = 0;
  float pitch = 0;
};

// The level of the latest sampleCount output samples in decibels against
// refValue (never below -clamp), and the pitch of the strongest spectrum bin
// below sampleCount that passes threshold, refined between its neighbours.
// The spectrum is read into `spectrum`, made 8192 bins long if it is not.
SoundAnalysis analyzeSound(const engine::AudioSource* source, std::vector<float>& spectrum, int sampleCount,
                           float refValue, int clamp, float threshold);

// Where speech that was already under way when a detection first measured
// began: the end of the latest stretch of at least `stretch` positions in
// samples[0, size) at each of which the mean absolute value of the `window`
// samples before it stays at or below threshold (the loop's loudness, taken
// at every sample). 0, the start, when there is no such stretch.
int endOfLastQuiet(const std::vector<float>& samples, int window, int stretch, float threshold);

// Multiplies every sample of the source's clip by gain, in place.
void scaleClip(const engine::AudioSource* source, float gain);

// True once the default microphone has delivered a sample. After a second of
// game time since waitingSince without one (no device, or the permission
// refused), the log says `notice` under `key`, once a run.
bool microphoneDelivered(engine::World& world, double waitingSince, std::string_view key, std::string_view notice);

}  // namespace voice::detail
