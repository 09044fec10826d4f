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

int runFrames(World& world, Backend& backend, const RunLimits& limits, const InputScript* script) {
  std::string why;
  if (!backend.open(world, &why)) {
    std::fprintf(stderr, "pricklet: %s\n", why.c_str());
    return kRunFailed;
  }
  world.setInputSource(backend.input());

  bool ok = true;
  bool missing = false;
  int frames = 0;
  while (true) {
    const bool quit = !backend.pollEvents(world);
    // A quit ends the run before another frame, unless the last picture must
    // be of a frame that was drawn.
    if (quit && frames > 0 && !backend.drawsAfterQuit()) break;

    world.frame(backend.frameTime(frames));
    ++frames;

    missing = script && script->failure();
    // The game's own quit (Escape on the title screen) ends the run as a
    // closed window does, after the frame that asked for it.
    const bool end = quit || world.quitAsked() || missing || (limits.frames && frames >= *limits.frames) ||
                     (limits.seconds && backend.elapsed(frames) + kSecondsSlack >= *limits.seconds);
    if (!backend.afterFrame(world, frames, end)) ok = false;
    if (end) break;
  }

  world.setInputSource(nullptr);  // the backend's input goes with it
  backend.close(world);
  if (missing) {
    std::fprintf(stderr, "pricklet: %s\n", script->failure()->c_str());
    return kRunScriptTargetMissing;
  }
  return ok ? kRunOk : kRunOutputFailed;
}

}  // namespace engine
