// The talk-back path beside sox, and one large spectrum read.
//
// TalkBack/Pitch16: 10 s of 44.1 kHz speech played on a source at pitch 1.6
// through the headless mixer (48 kHz out). TalkBack/Loop: the whole loop as
// the pet runs it: the file microphone records the speech, a muted capture
// source plays the live clip and is measured every 5 frames, then the clip is
// played back at pitch 1.6 while the microphone keeps recording.
// Sox/Speed16: `sox in.wav out.wav speed 1.6` on the same file; its time is
// the child's CPU time (user + system). TalkBack/Pitch16 puts itself beside
// it: sox_ms is sox's median CPU time, sox_dsp_ms that less the median of
// `sox in.wav out.wav` (reading and writing alone), and the ratios are the
// talk-back's CPU time over each.
//
// alias_dB: a logarithmic sine sweep (20 Hz to 20 kHz over 10 s, 44.1 kHz)
// goes through the same path; the energy of every analysis window away from
// 1.6 times the sweep's frequency at that moment, summed over the whole
// output, in dB relative to the energy on it. worst_dB: the worst single
// window whose expected tone lies below 90 % of the output's Nyquist.
#include <benchmark/benchmark.h>
#include <kiss_fftr.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/world.h"

extern char** environ;

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPitch = 1.6f;
constexpr int kInRate = 44100;
constexpr double kSweepFrom = 20, kSweepTo = 20000, kSweepSeconds = 10;

std::string dir() {
  static const std::string d = [] {
    auto p = std::filesystem::temp_directory_path() / ("pricklet-audio-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] { std::filesystem::remove_all(dir()); });
    return p.string();
  }();
  return d;
}

bool run(const std::vector<std::string>& args, rusage* usage = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return false;
  if (usage) *usage = ru;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void writeWav(const std::string& path, const std::vector<float>& v, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  sf_writef_float(f, v.data(), static_cast<sf_count_t>(v.size()));
  sf_close(f);
}

// The first channel of a WAV file.
std::vector<float> readMono(const std::string& path, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> all(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, all.data(), info.frames);
  sf_close(f);
  rate = info.samplerate;
  std::vector<float> mono(static_cast<std::size_t>(info.frames));
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = all[i * info.channels];
  return mono;
}

// Speech from the speech synthesiser; when it is missing, a voice-like buzz
// (a gliding 120-220 Hz pulse train through three moving formants, in
// syllables) so the benchmark still runs.
const std::string& speechFile() {
  static const std::string path = [] {
    const std::string p = dir() + "/speech.wav";
    if (run({"sh", std::string(PRICKLET_SOURCE_DIR) + "/tools/audio-make-speech.sh", p, "10"})) return p;
    std::vector<float> v(10 * kInRate);
    double phase = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double t = static_cast<double>(i) / kInRate;
      const double f0 = 170 + 50 * std::sin(2 * std::numbers::pi * 0.7 * t);
      phase += f0 / kInRate;
      double s = 0;
      for (int h = 1; h * f0 < 5000; ++h) {
        const double f = h * f0;
        double g = 0;
        for (double formant : {700 + 200 * std::sin(t * 3), 1200 + 400 * std::sin(t * 2.1), 2500.0})
          g += std::exp(-std::pow((f - formant) / 150, 2));
        s += g * std::sin(2 * std::numbers::pi * h * phase) / h;
      }
      const double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 4 * t));
      v[i] = static_cast<float>(0.3 * s * syllable);
    }
    writeWav(p, v, kInRate);
    return p;
  }();
  return path;
}

const std::string& sweepFile() {
  static const std::string path = [] {
    const std::string p = dir() + "/sweep.wav";
    const auto n = static_cast<std::size_t>(kSweepSeconds * kInRate);
    const double k = std::log(kSweepTo / kSweepFrom);
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kInRate;
      const double phase =
          2 * std::numbers::pi * kSweepFrom * kSweepSeconds / k * (std::exp(t / kSweepSeconds * k) - 1);
      v[i] = static_cast<float>(0.5 * std::sin(phase));
    }
    writeWav(p, v, kInRate);
    return p;
  }();
  return path;
}

struct Alias {
  double total = 0;  // dB
  double worst = 0;  // dB
};

// Energy away from pitch * f(t) against energy on it, window by window.
Alias aliasLevel(const std::vector<float>& out, int rate) {
  // A Kaiser window of beta 20: side lobes far below anything measured
  // (a Blackman-Harris window's -92 dB would be the floor), main lobe about
  // 7 bins wide each side.
  constexpr int n = 2048, hop = 512;
  constexpr double beta = 20;
  std::vector<float> window(n), in(n);
  for (int i = 0; i < n; ++i) {
    const double x = 2.0 * i / (n - 1) - 1;
    window[i] = static_cast<float>(std::cyl_bessel_i(0.0, beta * std::sqrt(1 - x * x)) / std::cyl_bessel_i(0.0, beta));
  }
  std::vector<kiss_fft_cpx> bins(n / 2 + 1);
  kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
  const double k = std::log(kSweepTo / kSweepFrom);
  const double binHz = static_cast<double>(rate) / n;
  const double nyquist = rate / 2.0;
  double on = 0, away = 0, worst = -1e9;
  for (std::size_t start = 0; start + n <= out.size(); start += hop) {
    const double tOut = (static_cast<double>(start) + n / 2.0) / rate;
    const double tIn = tOut * kPitch;
    if (tIn < 0.05 || tIn > kSweepSeconds - 0.05) continue;
    const double expected = kPitch * kSweepFrom * std::exp(tIn / kSweepSeconds * k);
    // The tone glides across the window; its band is that glide plus the
    // window's main lobe.
    const double glide = expected * kPitch * k / kSweepSeconds * (static_cast<double>(n) / rate) / 2;
    const double band = glide + 8 * binHz;
    for (int i = 0; i < n; ++i) in[i] = out[start + i] * window[i];
    kiss_fftr(cfg, in.data(), bins.data());
    double wOn = 0, wAway = 0;
    for (int b = 1; b <= n / 2; ++b) {
      const double f = b * binHz;
      if (f < 20) continue;
      const double e = static_cast<double>(bins[b].r) * bins[b].r + static_cast<double>(bins[b].i) * bins[b].i;
      if (expected < nyquist && std::fabs(f - expected) <= band)
        wOn += e;
      else
        wAway += e;
    }
    on += wOn;
    away += wAway;
    if (expected < 0.9 * nyquist && wOn > 0) worst = std::max(worst, 10 * std::log10(std::max(wAway, 1e-30) / wOn));
  }
  kiss_fftr_free(cfg);
  return {10 * std::log10(std::max(away, 1e-30) / on), worst};
}

// The sweep through the mixer at pitch 1.6, as heard.
const Alias& mixerAlias() {
  static const Alias a = [] {
    const std::string heard = dir() + "/sweep_mixer.wav";
    {
      World world;
      world.log().setQuiet(true);
      AudioOptions options;
      options.outFile = heard;
      Audio::configure(world, options);
      auto& src = world.createObject("talk").addComponent<AudioSource>();
      src.setClip(AudioClip::load(sweepFile()));
      src.setPitch(kPitch);
      src.play();
      while (src.isPlaying()) world.frame(kFrame);
    }
    int rate = 0;
    auto out = readMono(heard, rate);
    return aliasLevel(out, rate);
  }();
  return a;
}

const Alias& soxAlias() {
  static const Alias a = [] {
    const std::string heard = dir() + "/sweep_sox.wav";
    if (!run({"sox", "-V1", sweepFile(), heard, "speed", "1.6"})) return Alias{NAN, NAN};
    int rate = 0;
    auto out = readMono(heard, rate);
    return aliasLevel(out, rate);
  }();
  return a;
}

double cpuSeconds(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The median CPU time of sox on the speech file, with the effects given
// (none: a plain copy). NaN when sox does not run.
double soxCpu(const std::vector<std::string>& effects) {
  std::vector<std::string> args = {"sox", "-V1", speechFile(), dir() + "/speech_sox_cpu.wav"};
  args.insert(args.end(), effects.begin(), effects.end());
  std::vector<double> times;
  for (int i = 0; i < 9; ++i) {
    rusage usage{};
    if (!run(args, &usage)) return NAN;
    times.push_back(cpuSeconds(usage));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void report(benchmark::State& state, const Alias& alias, double outputSeconds) {
  state.counters["alias_dB"] = alias.total;
  state.counters["worst_dB"] = alias.worst;
  state.counters["x_realtime"] =
      benchmark::Counter(outputSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void TalkBackPitch16(benchmark::State& state) {
  const Alias& alias = mixerAlias();
  auto speech = AudioClip::load(speechFile());
  if (!speech) {
    state.SkipWithError("no speech file");
    return;
  }
  World world;
  world.log().setQuiet(true);
  Audio::in(world);
  auto& src = world.createObject("talk").addComponent<AudioSource>();
  src.setClip(speech);
  src.setPitch(kPitch);
  const double started = processCpuSeconds();
  for (auto _ : state) {
    src.setTimeSamples(0);
    src.play();
    while (src.isPlaying()) world.frame(kFrame);
  }
  const double ours = (processCpuSeconds() - started) / static_cast<double>(state.iterations());
  report(state, alias, speech->length() / kPitch);
  static const double sox = soxCpu({"speed", "1.6"}), copy = soxCpu({});
  state.counters["cpu_ms"] = ours * 1e3;
  state.counters["sox_ms"] = sox * 1e3;
  state.counters["sox_dsp_ms"] = (sox - copy) * 1e3;
  state.counters["ratio_to_sox"] = ours / sox;
  state.counters["ratio_to_sox_dsp"] = ours / (sox - copy);
}
BENCHMARK(TalkBackPitch16)->Name("TalkBack/Pitch16")->Unit(benchmark::kMillisecond);

// The loop as the pet runs it, one utterance per iteration.
void TalkBackLoop(benchmark::State& state) {
  const std::string speech = speechFile();
  World world;
  world.log().setQuiet(true);
  AudioOptions options;
  options.micFile = speech;
  Audio& audio = Audio::configure(world, options);
  auto& capture = world.createObject("pet").addComponent<AudioSource>();
  capture.setMute(true);
  capture.setLoop(true);
  auto& talk = world.createObject("handler").addComponent<AudioSource>();
  float volume = 0;
  int frames = 0;
  rusage start{};
  getrusage(RUSAGE_SELF, &start);
  for (auto _ : state) {
    // A restart of the microphone replays the file from its start.
    capture.setClip(audio.microphone().start("", false, 50, kInRate));
    world.frame(kFrame);
    capture.play();
    for (int f = 0; f < 600; ++f, ++frames) {
      world.frame(kFrame);
      if (f % 5 == 0) {
        std::vector<float> out(256);
        capture.getOutputData(out.data(), 256);
        float sum = 0;
        for (float x : out) sum += std::fabs(x);
        volume = sum * 0.00390625f;
      }
    }
    const int finalSample = capture.timeSamples();
    talk.setClip(capture.clip());
    talk.setTimeSamples(0);
    talk.setPitch(kPitch);
    talk.play();
    while (talk.timeSamples() < finalSample - 5000) {
      world.frame(kFrame);
      ++frames;
    }
    talk.stop();
    talk.setClip(nullptr);
  }
  benchmark::DoNotOptimize(volume);
  rusage end{};
  getrusage(RUSAGE_SELF, &end);
  state.counters["x_realtime"] = benchmark::Counter(frames * kFrame, benchmark::Counter::kIsRate);
  // The whole voice path, listening and talking back, beside sox on the
  // same utterance: CPU time an utterance over sox's.
  const double ours = (cpuSeconds(end) - cpuSeconds(start)) / static_cast<double>(state.iterations());
  static const double sox = soxCpu({"speed", "1.6"});
  state.counters["cpu_ms"] = ours * 1e3;
  state.counters["sox_ms"] = sox * 1e3;
  state.counters["ratio_to_sox"] = ours / sox;
}
BENCHMARK(TalkBackLoop)->Name("TalkBack/Loop")->Unit(benchmark::kMillisecond);

void SoxSpeed16(benchmark::State& state) {
  const Alias& alias = soxAlias();
  const std::string in = speechFile();
  const std::string out = dir() + "/speech_sox.wav";
  for (auto _ : state) {
    rusage usage{};
    if (!run({"sox", "-V1", in, out, "speed", "1.6"}, &usage)) {
      state.SkipWithError("sox failed");
      return;
    }
    state.SetIterationTime(cpuSeconds(usage));
  }
  report(state, alias, 10.0 / kPitch);
}
BENCHMARK(SoxSpeed16)->Name("Sox/Speed16")->UseManualTime()->Unit(benchmark::kMillisecond);

void Spectrum8192(benchmark::State& state) {
  World world;
  world.log().setQuiet(true);
  Audio::in(world);
  auto& src = world.createObject("pet").addComponent<AudioSource>();
  auto clip = AudioClip::create("tone", 48000, 1, 48000);
  std::vector<float> v(48000);
  for (int i = 0; i < 48000; ++i) v[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * i / 48000));
  clip->setData(v.data(), v.size(), 0);
  src.setClip(clip);
  src.setLoop(true);
  src.play();
  for (int i = 0; i < 30; ++i) world.frame(kFrame);
  std::vector<float> spectrum(8192);
  for (auto _ : state) {
    src.getSpectrumData(spectrum.data(), 8192);
    benchmark::DoNotOptimize(spectrum.data());
  }
}
BENCHMARK(Spectrum8192)->Name("Spectrum/8192")->Unit(benchmark::kMicrosecond);

}  // namespace
