/*
 * Holds a sound as one zero-filled block of interleaved floats, filled from a decoded file or by
 * setData. Both load overloads and loadClipAsset end in create, which rejects sizes and rates that
 * are not positive. Reads and writes take an offset in frames but a count in floats, and wrap at
 * the clip's end.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <filesystem>

#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/internal.h"

namespace engine {

AudioClip::AudioClip(std::string name, int samples, int channels, int rate)
    : name_(std::move(name)),
      samples_(samples),
      channels_(channels),
      rate_(rate),
      recorded_(samples),
      data_(static_cast<float*>(std::calloc(values(), sizeof(float)))) {
  if (!data_) throw std::bad_alloc();
}

namespace detail {
// Equals the full length from construction on, so a clip loaded from a file counts as wholly
// recorded.
std::int64_t recordedFrames(const AudioClip& clip) { return clip.recorded_; }
}  // namespace detail

// The block comes from calloc, so it must go back through free, not delete.
void AudioClip::Free::operator()(float* p) const { std::free(p); }

std::shared_ptr<AudioClip> AudioClip::create(std::string name, int lengthSamples, int channels, int rate) {
  if (lengthSamples <= 0 || channels <= 0 || rate <= 0) return nullptr;
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), lengthSamples, channels, rate));
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& path, std::string* error) {
  return load(std::filesystem::path(path).stem().string(), path, error);
}

std::shared_ptr<AudioClip> AudioClip::load(std::string name, const std::string& path, std::string* error) {
  detail::SoundFile file;
  std::string why;
  if (!detail::readSoundFile(path, file, why)) {
    if (error) *error = why;
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip;
  // The length is checked before the cast to int, which could otherwise change it.
  if (file.frames > 0 && file.frames <= INT32_MAX && file.channels > 0) {
    clip = create(std::move(name), static_cast<int>(file.frames), file.channels, file.rate);
  }
  if (!clip) {
    if (error) *error = "no samples";
    return nullptr;
  }
  std::copy(file.samples.begin(), file.samples.end(), clip->data_.get());
  return clip;
}

bool AudioClip::getData(float* out, std::size_t count, std::size_t offsetSamples) const {
  if (offsetSamples >= static_cast<std::size_t>(samples_)) return false;
  const std::size_t total = values();
  std::size_t at = offsetSamples * static_cast<std::size_t>(channels_);
  // With 4 stereo frames (8 floats), offset 3 and count 6, this copies 2 floats from index 6, then
  // 4 from index 0. A count above the clip's size repeats it.
  while (count > 0) {
    const std::size_t run = std::min(count, total - at);
    std::copy_n(data_.get() + at, run, out);
    out += run;
    count -= run;
    at = 0;
  }
  return true;
}

bool AudioClip::setData(const float* in, std::size_t count, std::size_t offsetSamples) {
  if (offsetSamples >= static_cast<std::size_t>(samples_)) return false;
  const std::size_t total = values();
  std::size_t at = offsetSamples * static_cast<std::size_t>(channels_);
  // When count exceeds the clip's size, later input overwrites what this call wrote earlier.
  while (count > 0) {
    const std::size_t run = std::min(count, total - at);
    std::copy_n(in, run, data_.get() + at);
    in += run;
    count -= run;
    at = 0;
  }
  return true;
}

std::shared_ptr<AudioClip> loadClipAsset(World& world, std::string field, std::string_view relative) {
  auto file = findAsset(world, relative, field);
  if (!file) return nullptr;
  std::string why;
  auto clip = AudioClip::load(field, file->string(), &why);
  // The key is the file's path, so a second field naming the same unreadable file adds no line.
  if (!clip)
    world.log().once("asset:" + file->string(),
                     "cannot read " + file->string() + " (" + why + "): " + field + " goes without it");
  return clip;
}

}  // namespace engine
