#include "engine/backends/backend.h"

#include <cstdio>

#include "engine/backends/input_script.h"

namespace engine {

namespace {
// Limits in seconds meet frame durations summed in double: 15 frames at 60
// fps are 0.25 s.
constexpr double kSecondsSlack = 1e-9;
}  // namespace

MicrophoneChoice MicrophoneChoice::from(const std::string& mic, bool devices) {
  if (mic == "none") return {Kind::None, {}};
  if (!mic.empty()) return {Kind::File, mic};
  return {devices ? Kind::Device : Kind::None, {}};
}

std::string MicrophoneChoice::audioMicFile() const {
  switch (kind) {
    case Kind::None:
      return "none";
    case Kind::File:
      return file;
    case Kind::Device:
      return {};
  }
  return "none";
}

FramePacer::FramePacer(double framesPerSecond) : period_(1.0 / framesPerSecond) {}

bool FramePacer::shouldRun(double now) {
  if (started_ && now < deadline_ - period_ / 4) return false;
  if (!started_ || now >= deadline_ + period_) {
    started_ = true;
    deadline_ = now + period_;
  } else {
    deadline_ += period_;
  }
  return true;
}

bool FrameRun::open() {
  std::string why;
  if (!backend_.open(world_, &why)) {
    std::fprintf(stderr, "pricklet: %s\n", why.c_str());
    return false;
  }
  world_.setInputSource(backend_.input());
  return true;
}

bool FrameRun::step() {
  const bool quit = !backend_.pollEvents(world_);
  // A quit ends the run before another frame, unless the last picture must
  // be of a frame that was drawn.
  if (quit && frames_ > 0 && !backend_.drawsAfterQuit()) return false;

  world_.frame(backend_.frameTime(frames_));
  ++frames_;

  missing_ = script_ && script_->failure();
  // The game's own quit (Escape on the title screen) ends the run as a
  // closed window does, after the frame that asked for it.
  const bool end = quit || (world_.quitAsked() && backend_.endsOnQuit(world_)) || missing_ ||
                   (limits_.frames && frames_ >= *limits_.frames) ||
                   (limits_.seconds && backend_.elapsed(frames_) + kSecondsSlack >= *limits_.seconds);
  if (!backend_.afterFrame(world_, frames_, end)) ok_ = false;
  return !end;
}

int FrameRun::finish() {
  world_.setInputSource(nullptr);  // the backend's input goes with it
  backend_.close(world_);
  if (missing_) {
    std::fprintf(stderr, "pricklet: %s\n", script_->failure()->c_str());
    return kRunScriptTargetMissing;
  }
  return ok_ ? kRunOk : kRunOutputFailed;
}

#if !defined(__EMSCRIPTEN__)
int runFrames(World& world, Backend& backend, const RunLimits& limits, const InputScript* script) {
  FrameRun run(world, backend, limits, script);
  if (!run.open()) return kRunFailed;
  while (run.step()) {
  }
  return run.finish();
}
#endif

}  // namespace engine
