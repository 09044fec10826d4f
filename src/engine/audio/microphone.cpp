/*
 * Feeds recorded sound into audio clips. A capture backend opens a stream for a named device, and
 * Microphone::advance() asks each live stream for the samples of the passing frame and writes them
 * into that recording's clip. Two backends are here: one without devices, and one that plays a
 * sound file as its sole device, resampled when the file's rate is not the recording's. MicState
 * holds the backend, the recordings and a scratch buffer. A recording whose stream is missing or
 * lost still counts as recording, but its position stands still.
 */
#if !defined(__EMSCRIPTEN__)
#include <sndfile.h>
#endif

#include <algorithm>
#include <filesystem>

#include "engine/audio/internal.h"

namespace engine {

namespace detail {

namespace {

// The backend MicState begins with, so the pointer can be used before setBackend(). Its null
// stream makes start() return a clip that nothing is written to.
class NoCapture : public CaptureBackend {
 public:
  std::vector<std::string> devices() const override { return {}; }
  void caps(const std::string&, int& minRate, int& maxRate) const override { minRate = maxRate = 0; }
  std::unique_ptr<CaptureStream> open(const std::string&, int, Log&) override { return nullptr; }
};

// The file's first channel (a microphone is mono), read a block at a time
// as a recording needs it, so that a file of any length costs one block of
// memory; silence after its end, or after a read fails.
#if !defined(__EMSCRIPTEN__)
class FileReader {
 public:
  explicit FileReader(const std::string& path) : file_(sf_open(path.c_str(), SFM_READ, &info_)) {
    // Room for whole interleaved frames: a stereo file needs 4096 * 2 floats.
    if (file_) block_.resize(static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(info_.channels));
  }
  ~FileReader() {
    if (file_) sf_close(file_);
  }
  // A copy would close the same handle a second time.
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  bool ok() const { return file_ != nullptr && info_.channels > 0; }

  // Fills exactly n floats. With 5000 frames in the file and n = 10000, it reads 4096, then 904 of
  // the 4096 wanted, and the last 5000 floats are zeros.
  void read(float* out, long n) {
    while (n > 0 && !ended_) {
      const long want = std::min<long>(n, kBlockFrames);
      const auto got = static_cast<long>(sf_readf_float(file_, block_.data(), want));
      const auto channels = static_cast<std::size_t>(info_.channels);
      for (long i = 0; i < std::max(got, 0L); ++i) *out++ = block_[static_cast<std::size_t>(i) * channels];
      n -= std::max(got, 0L);
      // A short read is taken as the end for good: later calls go straight to the silence below.
      if (got < want) ended_ = true;
    }
    std::fill(out, out + std::max(n, 0L), 0.0f);
  }

 private:
  static constexpr long kBlockFrames = 4096;
  // Must stay declared before file_: members are initialised in this order, and sf_open fills
  // info_ while file_ is being set. The other way round, info_{} would wipe what it wrote.
  SF_INFO info_{};
  SNDFILE* file_;
  std::vector<float> block_;
  bool ended_ = false;
};
#else
// The browser has no libsndfile: the file (in the page's memory already) is
// read whole by the runtime's WAV reader, and handed out the same way.
class FileReader {
 public:
  explicit FileReader(const std::string& path) {
    SoundFile file;
    std::string why;
    if (!readSoundFile(path, file, why) || file.channels < 1) return;
    const auto channels = static_cast<std::size_t>(file.channels);
    mono_.resize(static_cast<std::size_t>(file.frames));
    for (std::size_t i = 0; i < mono_.size(); ++i) mono_[i] = file.samples[i * channels];
    ok_ = true;
  }
  bool ok() const { return ok_; }

  void read(float* out, long n) {
    // at_ grows only by what was copied, so it never passes mono_.size() and the subtraction
    // cannot wrap.
    const auto got = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0L)), mono_.size() - at_);
    std::copy_n(mono_.begin() + static_cast<std::ptrdiff_t>(at_), got, out);
    at_ += got;
    std::fill(out + got, out + std::max(n, 0L), 0.0f);
  }

 private:
  std::vector<float> mono_;
  std::size_t at_ = 0;
  bool ok_ = false;
};
#endif

// A recording of the file: it starts at the file's first sample when the
// recording starts and runs in step with the frames' durations; silence after
// the file's end.
class FileStream : public CaptureStream {
 public:
  // The resampler calls back with this object's address, so the stream must not move; open() makes
  // it on the heap.
  FileStream(std::unique_ptr<FileReader> reader, int fileRate, int rate)
      : reader_(std::move(reader)), fileRate_(fileRate), rate_(rate), resampler_(&FileStream::pull, this) {
    // The ratio is output over input: a 44100 Hz file recorded at 48000 Hz gives about 1.088.
    if (fileRate_ != rate_) resampler_.restart(1, static_cast<double>(rate_) / fileRate_);
  }

  // Appends to out and never clears it; n is the count of samples due, at the recording's rate.
  void deliver(float unscaledDt, std::vector<float>& out) override {
    auto n = clock_.advance(unscaledDt, rate_);
    // With equal rates the samples are read straight into the end of out and the resampler is left
    // alone.
    if (fileRate_ == rate_) {
      const std::size_t at = out.size();
      out.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
      reader_->read(out.data() + at, static_cast<long>(out.size() - at));
      return;
    }
    const double ratio = static_cast<double>(rate_) / fileRate_;
    while (n > 0) {
      const long want = static_cast<long>(std::min<std::int64_t>(n, kChunk));
      const long got = resampler_.read(ratio, tmp_, want);
      // Without this an empty read would leave n unchanged and the loop would not end.
      if (got <= 0) break;
      out.insert(out.end(), tmp_, tmp_ + got);
      n -= got;
    }
  }
  bool lost() const override { return false; }

 private:
  // Supplies the resampler with input at the file's rate. It returns a full block even past the
  // file's end, where FileReader gives zeros, so the resampler sees no end of input. The next call
  // overwrites feed_.
  static long pull(void* user, float** data) {
    auto& f = *static_cast<FileStream*>(user);
    f.reader_->read(f.feed_, kFeedFrames);
    *data = f.feed_;
    return kFeedFrames;
  }

  std::unique_ptr<FileReader> reader_;
  int fileRate_;
  int rate_;
  FrameClock clock_;
  Resampler resampler_;
  float feed_[kFeedFrames] = {};
  float tmp_[kChunk] = {};
};

// A WAV file as the only capture device, which is also the default one.
// Each recording reads the file from its start.
class FileCapture : public CaptureBackend {
 public:
  // The name is taken from path_, not from the parameter, which has been moved from by then; path_
  // must therefore stay declared before name_.
  FileCapture(std::string path, int rate)
      : path_(std::move(path)), name_(std::filesystem::path(path_).filename().string()), rate_(rate) {}

  std::vector<std::string> devices() const override { return {name_}; }
  void caps(const std::string& device, int& minRate, int& maxRate) const override {
    // The file's own rate is both limits, though open() takes other rates and resamples. An
    // unknown device reports 0 and 0.
    minRate = maxRate = known(device) ? rate_ : 0;
  }
  std::unique_ptr<CaptureStream> open(const std::string& device, int rate, Log& log) override {
    if (!known(device)) {
      log.once("mic-unknown:" + device, "no microphone named \"" + device + "\"");
      return nullptr;
    }
    auto reader = std::make_unique<FileReader>(path_);
    if (!reader->ok()) {
#if defined(__EMSCRIPTEN__)
      log.once("mic-file:" + path_, "microphone file " + path_ + ": it cannot be read");
#else
      log.once("mic-file:" + path_, "microphone file " + path_ + ": " + sf_strerror(nullptr));
#endif
      return nullptr;
    }
    return std::make_unique<FileStream>(std::move(reader), rate_, rate);
  }

 private:
  // An empty name asks for the default device.
  bool known(const std::string& device) const { return device.empty() || device == name_; }
  std::string path_;
  std::string name_;
  int rate_;
};

}  // namespace

std::unique_ptr<CaptureBackend> makeNoCapture() { return std::make_unique<NoCapture>(); }

std::unique_ptr<CaptureBackend> makeFileCapture(const std::string& path, Log& log) {
  if (std::string why = microphoneFileProblem(path); !why.empty()) {
    log.write("microphone file " + path + ": " + why + "; no microphone");
    return nullptr;
  }
  SoundFile info;
  std::string why;
  // The check above returns only text, so the header is read again for the rate.
  if (!readSoundFile(path, info, why, true)) {
    log.write("microphone file " + path + ": " + why + "; no microphone");
    return nullptr;
  }
  return std::make_unique<FileCapture>(path, info.rate);
}

}  // namespace detail

// Returns the reason the file cannot serve as a microphone, or an empty string when it can. Both
// rate limits are themselves allowed.
std::string microphoneFileProblem(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return "no such file";
  detail::SoundFile info;
  std::string why;
  if (!detail::readSoundFile(path, info, why, true)) return why;
  if (info.rate < kMicFileMinRate || info.rate > kMicFileMaxRate)
    return "a sample rate of " + std::to_string(info.rate) + " Hz is outside " +
           std::to_string(kMicFileMinRate / 1000) + " to " + std::to_string(kMicFileMaxRate / 1000) + " kHz";
  if (info.channels < 1) return "no channels";
  return {};
}

namespace detail {

// One entry per device name. It stays after its clip is full, so that getPosition() still answers,
// until end() or a new start() removes it.
struct Recording {
  std::string device;
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool recording = true;
  // The next sample to write: 0 again after a loop wraps, the clip's length once a clip without
  // loop is full.
  int position = 0;
  int lengthSec = 0;
  int rate = 0;
  std::unique_ptr<CaptureStream> stream;
};

struct MicState {
  explicit MicState(World& w) : world(w) {}
  World& world;
  std::unique_ptr<CaptureBackend> backend = makeNoCapture();
  std::vector<Recording> recordings;
  std::vector<float> incoming;

  // Matches the name as given, so "" and the default device's real name are separate recordings.
  // The pointer holds only until recordings grows or shrinks.
  Recording* find(const std::string& device) {
    for (auto& r : recordings)
      if (r.device == device) return &r;
    return nullptr;
  }
  void trace(const char* op, const Recording& r) {
    world.trace()
        .event("mic")
        .field("op", op)
        .field("device", r.device)
        .field("length", r.lengthSec)
        .field("rate", r.rate)
        .field("position", r.position);
  }
};

}  // namespace detail

Microphone::Microphone(World& world) : m_(std::make_unique<detail::MicState>(world)) {}

// Defined here, where MicState is a complete type that unique_ptr can delete.
Microphone::~Microphone() = default;

void Microphone::setBackend(std::unique_ptr<detail::CaptureBackend> backend) {
  // Recordings in progress go on without their device.
  for (auto& r : m_->recordings) r.stream.reset();
  m_->backend = std::move(backend);
}

std::vector<std::string> Microphone::devices() const { return m_->backend->devices(); }

void Microphone::getDeviceCaps(const std::string& device, int& minRate, int& maxRate) const {
  m_->backend->caps(device, minRate, maxRate);
}

std::shared_ptr<AudioClip> Microphone::start(const std::string& device, bool loop, int lengthSec, int rate) {
  Log& log = m_->world.log();
  // The product is taken in 64 bits: 50000 s at 48000 Hz is 2.4 billion, past INT32_MAX. Passing
  // this test is what lets the int product below be used as the clip's length.
  if (lengthSec <= 0 || rate <= 0 || static_cast<long long>(lengthSec) * rate > INT32_MAX) {
    log.write("microphone: cannot record " + std::to_string(lengthSec) + " s at " + std::to_string(rate) + " Hz");
    return nullptr;
  }
  // One recording per device: the earlier one ends first, while its clip lives on with whoever
  // shares it.
  if (m_->find(device)) end(device);
  detail::Recording r;
  r.device = device;
  r.clip = AudioClip::create("Microphone", lengthSec * rate, 1, rate);
  r.clip->recorded_ = 0;
  r.loop = loop;
  r.lengthSec = lengthSec;
  r.rate = rate;
  r.stream = m_->backend->open(device, rate, log);
  // No stream is not a failure: the caller still gets a clip and isRecording() says true.
  if (!r.stream) {
    const std::string name = device.empty() ? "the default microphone" : "the microphone \"" + device + "\"";
    log.once("mic-none:" + device, name + " gives no sound: recording hears nothing");
  }
  m_->trace("start", r);
  m_->recordings.push_back(std::move(r));
  // r has been moved from, so the clip is read from the stored entry.
  return m_->recordings.back().clip;
}

int Microphone::getPosition(const std::string& device) const {
  const auto* r = m_->find(device);
  return r ? r->position : 0;
}

void Microphone::end(const std::string& device) {
  auto* r = m_->find(device);
  if (!r) return;
  // A recording that filled its clip has already said so.
  if (r->recording) m_->trace("end", *r);
  // Destroys the entry with its stream; r dangles from here on.
  std::erase_if(m_->recordings, [&](const detail::Recording& x) { return x.device == device; });
}

bool Microphone::isRecording(const std::string& device) const {
  const auto* r = m_->find(device);
  return r && r->recording;
}

void Microphone::advance(float unscaledDt, bool held) {
  for (auto& r : m_->recordings) {
    if (!r.recording || !r.stream) continue;
    if (r.stream->lost()) {
      m_->world.log().once(detail::micLostKey(r.device),
                           "microphone \"" + r.device + "\" went away; recording goes on without it");
      r.stream.reset();
      continue;
    }
    // deliver() appends, so the last recording's samples must go first.
    m_->incoming.clear();
    r.stream->deliver(unscaledDt, m_->incoming);
    // The stream is drained even while held, so the sound of that time is dropped and not written
    // late.
    if (held) continue;
    float* data = r.clip->mutableData();
    const int length = r.clip->samples();
    // In a looping clip of 5 samples at position 3, four new ones go to 3, 4, 0 and 1, leaving
    // position 2 and recorded_ 5. The wrap comes right after the last slot is written, so position
    // is in range at each write.
    for (float v : m_->incoming) {
      data[r.position++] = v;
      if (r.position < length) continue;
      // Filled once, the whole clip has been written.
      r.clip->recorded_ = length;
      if (r.loop) {
        r.position = 0;
        continue;
      }
      // Full: the clip keeps what it has and the device is let go.
      r.recording = false;
      r.stream.reset();
      m_->trace("end", r);
      break;
    }
    // After a wrap position is behind what was already written, so the larger value is kept.
    r.clip->recorded_ = std::max(r.clip->recorded_, r.position);
  }
}

}  // namespace engine
