// The fixed-ratio resampler: a table of windowed-sinc taps per phase, made
// once per ratio, and the dot products that read it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>

#include "engine/audio/internal.h"

namespace engine::detail {

namespace {

// Aliases and images at least this far down (the window's own figure; the
// taps are rounded to float, far below it).
constexpr double kStopBandDb = 110;
// The pass band ends at this share of the lower Nyquist rate, where the
// stop band begins: the transition is the rest.
constexpr double kPassShare = 0.9;
constexpr int kMaxPhases = 1024;
constexpr int kMaxTaps = 512;

// The modified Bessel function of order 0, from its series; the terms'
// divisors come from a table, as a filter takes tens of thousands of these.
double besselI0(double x) {
  static const auto inverseSquares = [] {
    std::array<double, 64> t{};
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = 1.0 / (static_cast<double>(k) * static_cast<double>(k));
    return t;
  }();
  double sum = 1, term = 1;
  const double q = x * x / 4;
  for (std::size_t k = 1; k < inverseSquares.size() && term > sum * 1e-16; ++k) {
    term *= q * inverseSquares[k];
    sum += term;
  }
  return sum;
}

// step ~ den / phases with phases <= kMaxPhases, from the continued fraction.
bool fraction(double step, int& den, int& phases) {
  long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double x = step;
  for (int i = 0; i < 40; ++i) {
    const double a = std::floor(x);
    const long long p2 = static_cast<long long>(a) * p1 + p0, q2 = static_cast<long long>(a) * q1 + q0;
    if (q2 > kMaxPhases) return false;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    if (std::fabs(static_cast<double>(p1) / static_cast<double>(q1) - step) <= 1e-7 * step) {
      den = static_cast<int>(p1);
      phases = static_cast<int>(q1);
      return den > 0;
    }
    const double rest = x - a;
    if (rest < 1e-12) return false;
    x = 1 / rest;
  }
  return false;
}

std::shared_ptr<const Polyphase> design(int den, int phases) {
  const double step = static_cast<double>(den) / phases;
  // In cycles per input frame: the stop band starts at the output's Nyquist
  // rate when the run plays faster than the output (so nothing folds back),
  // at the input's otherwise (so no images rise).
  const double stop = 0.5 * std::min(1.0, 1 / step);
  const double pass = kPassShare * stop;
  const double cutoff = (pass + stop) / 2;
  const double width = stop - pass;
  const double beta = 0.1102 * (kStopBandDb - 8.7);
  const int length = static_cast<int>(std::ceil((kStopBandDb - 7.95) / (2.285 * 2 * std::numbers::pi * width))) + 1;
  const int taps = (length + 7) / 8 * 8;
  if (taps > kMaxTaps) return nullptr;
  auto f = std::make_shared<Polyphase>();
  f->phases = phases;
  f->den = den;
  f->taps = taps;
  f->h.resize(static_cast<std::size_t>(phases) * taps);
  const double half = taps / 2.0;
  const double i0Beta = besselI0(beta);
  std::vector<double> row(taps);
  // Row phases - p is row p backwards (the kernel is even), so only the
  // first half of the rows is worked out.
  for (int p = 0; p <= phases / 2; ++p) {
    // Tap j multiplies input frame i0 - half + 1 + j for an output at
    // i0 + p / phases: it is that far from the output's time.
    double sum = 0;
    for (int j = 0; j < taps; ++j) {
      const double t = (half - 1 - j) + static_cast<double>(p) / phases;
      const double r = t / half;
      double v = 0;
      if (std::fabs(r) < 1) {
        const double x = 2 * cutoff * t;
        const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        v = 2 * cutoff * sinc * besselI0(beta * std::sqrt(1 - r * r)) / i0Beta;
      }
      row[j] = v;
      sum += v;
    }
    // Every phase passes a constant unchanged, so the gain does not ripple
    // from one output frame to the next.
    float* out = f->h.data() + static_cast<std::size_t>(p) * taps;
    for (int j = 0; j < taps; ++j) out[j] = static_cast<float>(row[j] / sum);
    if (p > 0 && phases - p != p) {
      // Tap j of row phases - p lies at -t(p, taps - 1 - j).
      float* mirror = f->h.data() + static_cast<std::size_t>(phases - p) * taps;
      for (int j = 0; j < taps; ++j) mirror[j] = out[taps - 1 - j];
    }
  }
  return f;
}

using V4 = float __attribute__((vector_size(16)));

V4 load(const float* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Eight running sums, added in a fixed order: the same value for the same
// taps and frames wherever it is computed.
float dot(const float* h, const float* x, int n) {
  V4 a{0, 0, 0, 0}, b{0, 0, 0, 0};
  for (int j = 0; j < n; j += 8) {
    a += load(h + j) * load(x + j);
    b += load(h + j + 4) * load(x + j + 4);
  }
  const V4 c = a + b;
  return (c[0] + c[1]) + (c[2] + c[3]);
}

}  // namespace

std::shared_ptr<const Polyphase> Polyphase::forStep(double step) {
  int den = 0, phases = 0;
  if (!(step > 0) || !fraction(step, den, phases)) return nullptr;
  static std::mutex lock;
  static std::map<std::pair<int, int>, std::shared_ptr<const Polyphase>> made;
  std::lock_guard<std::mutex> hold(lock);
  auto [at, fresh] = made.try_emplace({den, phases});
  if (fresh) at->second = design(den, phases);
  return at->second;
}

void polyphaseRun(const Polyphase& f, const PolyInput& in, std::int64_t k, int n, float* out, int stride,
                  std::vector<float>& gather) {
  if (n <= 0) return;
  const int half = f.taps / 2;
  // Input frames (counted from the run's first) that these outputs reach.
  const std::int64_t lo = k * f.den / f.phases - half + 1;
  const std::int64_t hi = (k + n - 1) * f.den / f.phases + half;
  const auto count = static_cast<std::size_t>(hi - lo + 1);
  if (gather.size() < count) gather.resize(count);
  const AudioClip& c = *in.clip;
  const std::int64_t len = c.samples();
  const int channels = c.channels();
  const float* data = c.data();
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t rel = lo + static_cast<std::int64_t>(i);
    std::int64_t at = in.first + rel;
    float v = 0;
    if (rel >= 0) {
      if (in.loop) at %= len;
      if (at < len && at < in.limit) v = data[at * channels + in.channel];
    }
    gather[i] = v;
  }
  for (int i = 0; i < n; ++i) {
    const std::int64_t pos = (k + i) * f.den;
    const std::int64_t frame = pos / f.phases;
    const auto phase = static_cast<std::size_t>(pos % f.phases);
    const float* x = gather.data() + (frame - half + 1 - lo);
    out[static_cast<std::size_t>(i) * stride] = dot(f.h.data() + phase * f.taps, x, f.taps);
  }
}

}  // namespace engine::detail
