// Sound: clips, audio sources, the mixer behind them, and the microphone.
//
// Everything here runs on the frame loop's thread. The mixer runs in
// Audio::advanceAudio, once per frame, for as many output frames as the frame
// needs: in headless runs exactly the frame's unscaled duration (an integer
// accumulator, so 60 frames of 1/60 s are 48000 output frames at 48 kHz), on
// the desktop as many as the output device's queue is short of (the mix runs
// about two device buffers and two frames ahead of the speaker, and a
// source's output samples are what it mixed last). The desktop
// device callbacks only move samples through lock-free rings that the frame
// loop fills (output) or drains (capture): they never allocate and never wait
// on a lock the frame loop holds.
//
// Rate changes (pitch, clips at another rate than the output) go through a
// band-limited resampler: a precomputed polyphase filter when the change is a
// small fraction (1.6 from 44.1 to 48 kHz is 147/100 clip frames per output
// frame), a general converter otherwise. A source's playback position is the
// clip sample under its playhead, exact in clip samples: the resampler reads a
// little ahead of it to fill its filter, but the position counts only what has
// been played. A muted source on a polyphase run works its samples out only
// when getOutputData or getSpectrumData reads them, with the values mixing
// would have given: what the microphone wrote later is not seen (setData on
// the part just played, within kHistory frames, is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

class Audio;
class AudioClip;
class Microphone;

namespace detail {
std::int64_t recordedFrames(const AudioClip& clip);
struct SourceState;
struct MicState;
struct AudioState;
class CaptureBackend;
class OutputDevice;
// Puts stand-in devices under a running service (tests of the device paths).
void attachDevices(Audio& audio, std::unique_ptr<OutputDevice> output, std::unique_ptr<CaptureBackend> capture);
}  // namespace detail

// Float samples, channels interleaved. Made in code, loaded from a file, or
// filled by the microphone while something plays it.
class AudioClip {
 public:
  // Null when a value is not positive. The samples start silent.
  static std::shared_ptr<AudioClip> create(std::string name, int lengthSamples, int channels, int rate);
  // WAV or Ogg Vorbis; the name is the file name without its folder and
  // extension. Null when the file cannot be read (the reason in *error).
  static std::shared_ptr<AudioClip> load(const std::string& path, std::string* error = nullptr);
  // The same under a name of the caller's.
  static std::shared_ptr<AudioClip> load(std::string name, const std::string& path, std::string* error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  // Length in sample frames (one value per channel each).
  int samples() const { return samples_; }
  float length() const { return static_cast<float>(samples_) / static_cast<float>(rate_); }

  // count interleaved values from frame offsetSamples on, wrapping around the
  // end of the clip. False (nothing copied) when the offset is past the end.
  bool getData(float* out, std::size_t count, std::size_t offsetSamples) const;
  bool setData(const float* in, std::size_t count, std::size_t offsetSamples);

  const float* data() const { return data_.get(); }

 private:
  friend class Microphone;
  friend std::int64_t detail::recordedFrames(const AudioClip& clip);
  AudioClip(std::string name, int samples, int channels, int rate);
  float* mutableData() { return data_.get(); }
  std::size_t values() const { return static_cast<std::size_t>(samples_) * static_cast<std::size_t>(channels_); }

  struct Free {
    void operator()(float* p) const;
  };

  std::string name_;
  int samples_;
  int channels_;
  int rate_;
  int recorded_;  // frames the microphone has written (all of a clip not recorded into)
  // Zeroed by the system, page by page as it is first touched: a long
  // microphone clip costs memory only as far as it has been recorded.
  std::unique_ptr<float[], Free> data_;
};

// Plays a clip into the mix. Output is stereo: a mono clip goes to both sides,
// a clip of more than two channels plays its first two.
class AudioSource : public Component {
 public:
  // How far back getOutputData and getSpectrumData can look, in output frames.
  static constexpr int kHistory = 16384;

  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const;
  // A different clip stops the source and puts the position at its start.
  void setClip(std::shared_ptr<AudioClip> clip);

  // From the current position. Without a clip nothing plays and isPlaying
  // stays false.
  void play();
  // The clip over the source, from its start, at the source's pitch, volume
  // and mute; the source's own clip and position are untouched. isPlaying
  // does not count these.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // Stops the clip and every one-shot; the position stays where it was, so
  // play() goes on from there. A clip that plays to its end (not looping)
  // stops by itself and goes back to position 0.
  void stop();
  bool isPlaying() const;

  // The playback rate: 1.6 plays 1.6 times faster and higher. Zero or less
  // holds the playhead (silence); the effective rate change is kept within
  // what the resampler takes (1/256 to 256 clip samples per output frame).
  float pitch() const;
  void setPitch(float pitch);
  bool mute() const;
  void setMute(bool mute);
  float volume() const;
  void setVolume(float volume);  // 0 to 1
  bool loop() const;
  void setLoop(bool loop);

  // The playback position in the clip's sample frames (0 to its length).
  int timeSamples() const;
  void setTimeSamples(int position);
  float time() const;  // the same in seconds of the clip

  // A disabled source, or one on an inactive object, is silent and does not
  // advance; it keeps its play state and goes on when it is live again.
  bool enabled() const;
  void setEnabled(bool on);

  // The most recent n output frames of this source, first channel, before
  // mute and volume: a muted source can still be measured. Older than
  // kHistory frames reads as 0. Oldest first, so out[n-1] is the latest.
  void getOutputData(float* out, int n) const;

  // The spectrum of the most recent 2*bins output samples (first channel,
  // before mute and volume), bins a power of two from 64 to 8192, under a
  // 4-term Blackman-Harris window. Bin k covers k * outputRate / (2*bins) Hz;
  // the last bin ends just below half the output rate. Each value is the bin's
  // magnitude divided by the sum of the window, so a constant c reads c in
  // bin 0 and a sine of amplitude A centred on a bin reads A/2 there (a
  // full-scale sine about 0.5). Other bin counts are logged and read as 0.
  void getSpectrumData(float* out, int bins) const;

 protected:
  void attached() override;
  void detaching() override;

 private:
  friend class Audio;
  void traceOp(const char* op, const AudioClip* clip, int position) const;
  std::unique_ptr<detail::SourceState> s_;
  Audio* audio_ = nullptr;
};

// Capture devices. The default device is the empty name.
class Microphone {
 public:
  ~Microphone();
  Microphone(const Microphone&) = delete;
  Microphone& operator=(const Microphone&) = delete;

  std::vector<std::string> devices() const;
  // The device's rate range; 0, 0 when it reports none (or does not exist).
  void getDeviceCaps(const std::string& device, int& minRate, int& maxRate) const;
  // Records into a new mono clip of lengthSec seconds at rate. Not looping:
  // recording stops when the clip is full. Looping: it wraps to the start.
  // Without the device (none, gone, or failing to open) the clip is still
  // made and recording "runs", but nothing arrives: the clip never fills and
  // the position stays where it is. A recording already running on the
  // device is ended first. Null (and logged) when lengthSec or rate is not
  // positive.
  std::shared_ptr<AudioClip> start(const std::string& device, bool loop, int lengthSec, int rate);
  // Sample frames written so far: the write position in the clip. A clip that
  // filled keeps its length here until end(); 0 when nothing was started.
  int getPosition(const std::string& device) const;
  void end(const std::string& device);
  // From start until end(), or until a non-looping clip is full.
  bool isRecording(const std::string& device) const;

 private:
  friend class Audio;
  explicit Microphone(World& world);
  void setBackend(std::unique_ptr<detail::CaptureBackend> backend);
  // Held: what the device delivers is dropped and every recording stands still.
  void advance(float unscaledDt, bool held);
  std::unique_ptr<detail::MicState> m_;
};

// A clip of the assets folder (see engine/assets.h) named after the field that
// holds it ("Clip_Dance"), so that the trace names it. Null when the file is
// missing or unreadable, logged once: the field stays empty and nothing plays.
std::shared_ptr<AudioClip> loadClipAsset(World& world, std::string field, std::string_view relative);

struct AudioOptions {
  int outputRate = 48000;
  // A WAV file that becomes the default capture device; "none" or empty: no
  // device (unless useDevices, where empty means the real microphone).
  std::string micFile;
  // Everything heard (mute and volume applied), stereo 32-bit float WAV.
  std::string outFile;
  // Open the desktop's output and capture devices. Headless runs and tests
  // leave this off and never touch a device.
  bool useDevices = false;
};

// A microphone file plays as a device of its own sample rate; outside this
// range no microphone records, and a recording clip at such a rate would not
// fit in memory.
inline constexpr int kMicFileMinRate = 8000;
inline constexpr int kMicFileMaxRate = 384000;
// Why the WAV file cannot be the microphone; empty when it can.
std::string microphoneFileProblem(const std::string& path);

// The audio service: the mixer, the output, the microphone.
class Audio : public Service {
 public:
  explicit Audio(World& world, AudioOptions options = {});
  ~Audio() override;

  // The world's audio service, made with default options on first use.
  static Audio& in(World& world);
  // Sets the service up (making it if needed); call before the first frame.
  // Called again it closes the files and devices and opens the new ones.
  static Audio& configure(World& world, AudioOptions options);

  const AudioOptions& options() const;
  int outputRate() const;
  Microphone& microphone() { return *microphone_; }
  // Output frames mixed since the service was made.
  std::int64_t framesMixed() const;
  // Device callbacks that found the queue short (desktop only).
  std::uint64_t underruns() const;
  // All sound off (the player's mute): everything plays on as before, and
  // what is heard, the devices and --audio-out alike, is silence. Traces
  // `mute` (on) when it changes.
  void setMuted(bool on);
  bool muted() const;
  // Why `outFile` could not be written (opened, filled or closed); empty while all is well.
  const std::string& outProblem() const;
  // Closes `outFile` at the end of a run, its header then complete; as outProblem().
  const std::string& finishOutFile();

  // With devices: opens the output device on a thread of its own, so that the
  // window opens meanwhile. Call once SDL's video is up (SDL starts one
  // subsystem at a time). The first mix waits for it; so does waitForDevices,
  // which also opens it there and then when nothing started it.
  void openDevicesInBackground();
  void waitForDevices();
  // A browser starts sound only after the player's first touch, click or
  // key: until allowDevices(), the output stays closed and the mix keeps the
  // frames' own pace into silence, as without a device, so that no sound is
  // late or out of step with the game when the device starts.
  void deferDevices();
  void allowDevices();

  std::vector<Slot> stages() const override { return {{Stage::Audio}}; }
  void run(Stage, const Time& time) override { advanceAudio(time.unscaledDeltaTime); }
  void advanceAudio(float unscaledDt);

 private:
  friend class AudioSource;
  friend void detail::attachDevices(Audio&, std::unique_ptr<detail::OutputDevice>,
                                    std::unique_ptr<detail::CaptureBackend>);
  void open();
  void close();
  void setCapture(std::unique_ptr<detail::CaptureBackend> capture);
  void mix(int frames, bool held);
  void render(AudioSource& source, int frames, float* bus);
  void add(AudioSource& source);
  void remove(AudioSource& source);
  void spectrum(const AudioSource& source, int bins, float* out);

  World& world_;
  std::unique_ptr<detail::AudioState> a_;
  std::unique_ptr<Microphone> microphone_;
};

}  // namespace engine
