// pricklet: the game, its headless runner and the settings tool.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "adservice/adservice.h"
#include "app/keys.h"
#include "app/options.h"
#include "engine/audio/audio.h"
#include "engine/backends/input_script.h"
#include "engine/engine.h"
#include "engine/interface/interface.h"
#include "engine/interface/ui.h"
#include "engine/render/desktop.h"
#include "engine/render/platform.h"
#include "scenes/scenes.h"

namespace {

// Bad arguments, and likewise an input that cannot be read or an output that
// cannot be written (the exit-code table of the help and the README).
constexpr int kBadArguments = 2;
constexpr int kHeadlessDefaultFrames = 600;

std::filesystem::path dataDirectory(const std::string& given) {
  return given.empty() ? engine::defaultDataDirectory() : std::filesystem::path(given);
}

// The name a broken settings file is moved aside to: the program, unlike the
// runtime, may read the clock.
std::string timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// A value as `list` shows it: a number as is, a text in double quotes with
// quotes, backslashes and control characters escaped, so each entry is one line.
std::string describe(const engine::SettingsStore::Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  std::string out = "\"";
  for (char c : engine::printable(std::get<std::string>(v))) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A key as `list` shows it: as it is when that is unambiguous, else quoted
// and escaped as a text is (a key may hold anything, newlines and " = " too).
std::string describeKey(const std::string& key) {
  const bool plain = !key.empty() && key.front() != ' ' && key.back() != ' ' && key.front() != '"' &&
                     key.find(" = ") == std::string::npos && engine::printable(key) == key;
  return plain ? key : describe(key);
}

// The tool waits longer than a frame may for another program's lock: it has no frames to keep.
constexpr engine::SettingsWaits kToolWaits{2000, 2000, 2000};

int settingsTool(const app::SettingsCommand& cmd) {
  engine::Log log;
  auto store =
      engine::SettingsStore::open(dataDirectory(cmd.dataDir) / engine::kSettingsFileName, &log, timestamp, kToolWaits);
  auto failed = [&](const char* what) {
    std::fprintf(stderr, "pricklet: settings %s: %s\n", what, engine::printable(store->problem()).c_str());
    return kBadArguments;
  };
  // True when the value is in the file, after the longer wait if it met a lock.
  auto saved = [&](bool written) { return written || (store->waiting() && store->flush()); };
  if (cmd.action == "list" || cmd.action == "get") {
    if (!store->loaded()) return failed("could not be read");
  }
  if (cmd.action == "list") {
    for (const auto& [key, value] : store->entries())
      std::printf("%s = %s\n", describeKey(key).c_str(), describe(value).c_str());
  } else if (cmd.action == "get") {
    auto it = store->entries().find(cmd.key);
    if (it == store->entries().end()) {
      std::fprintf(stderr, "pricklet: no setting %s\n", describe(cmd.key).c_str());
      return kBadArguments;
    }
    // Exactly the stored bytes, nothing added: what set-text was given comes back.
    const std::string value =
        std::holds_alternative<int>(it->second) ? std::to_string(std::get<int>(it->second)) : std::get<std::string>(it->second);
    std::fwrite(value.data(), 1, value.size(), stdout);
  } else if (cmd.action == "set-int") {
    if (!saved(store->setInt(cmd.key, std::stoi(cmd.value)))) return failed("not written");
  } else if (cmd.action == "set-text") {
    if (!saved(store->setText(cmd.key, cmd.value))) return failed("not written");
  } else if (cmd.action == "reset") {
    if (!store->deleteAll()) return failed("not reset");
  }
  if (std::fflush(stdout) != 0) return kBadArguments;
  return 0;
}

// `pricklet scenes`: "INDEX NAME" a line. `pricklet scenes NAME`: the objects
// of that scene, as built, that take a press (buttons and press handlers),
// active or not, one name a line.
int scenesTool(const app::ScenesCommand& cmd) {
  engine::World world;
  world.log().setQuiet(true);
  world.setSettings(std::make_unique<engine::SettingsStore>());
  engine::Interface::in(world);
  engine::Audio::configure(world, engine::AudioOptions{});
  scenes::registerAll(world);
  if (cmd.scene.empty()) {
    for (const auto& scene : world.scenes()) std::printf("%d %s\n", scene.buildIndex, scene.name.c_str());
    return 0;
  }
  if (!world.loadScene(cmd.scene)) {
    std::fprintf(stderr, "pricklet: no scene \"%s\"\n", engine::printable(cmd.scene).c_str());
    return kBadArguments;
  }
  std::set<std::string> listed;
  for (const auto& object : world.objects()) {
    const std::string& name = object->name();
    // A name a script cannot write as @Name is no target.
    if (name.empty() || name.find_first_of(" \t#+?") != std::string::npos) continue;
    if (!object->getComponent<engine::Button>() && !object->getComponent<engine::PointerDownHandler>()) continue;
    if (listed.insert(name).second) std::printf("%s\n", name.c_str());
  }
  return 0;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// What the arguments name, read and checked: everything that can be wrong
// with them is found before the first frame.
struct RunInputs {
  std::unique_ptr<engine::InputScript> script;
  std::optional<adservice::HouseAdsConfig> ads;
  std::optional<engine::Rect> safeArea;
};

// 0 when all is well, else the exit code, the message printed.
int readRunInputs(const app::RunOptions& o, RunInputs& in) {
  if (!o.inputScript.empty()) {
    std::string text;
    if (!readFile(o.inputScript, text)) {
      std::fprintf(stderr, "pricklet: cannot read the input script %s\n", engine::printable(o.inputScript).c_str());
      return kBadArguments;
    }
    try {
      in.script = std::make_unique<engine::InputScript>(engine::parseInputScript(text));
    } catch (const engine::ScriptError& e) {
      std::fprintf(stderr, "pricklet: %s\n", e.what());
      return kBadArguments;
    }
  }
  if (!o.ads.empty()) {
    std::string why;
    in.ads = adservice::parseHouseAdsConfig(o.ads, &why);
    if (!in.ads) {
      std::fprintf(stderr, "pricklet: --%s\n", engine::printable(why).c_str());
      return kBadArguments;
    }
  }
  if (!o.safeArea.empty() && !(in.safeArea = engine::parseSafeArea(o.safeArea))) {
    std::fprintf(stderr, "pricklet: --safe-area must be X,Y,W,H in pixels\n");
    return kBadArguments;
  }
  return 0;
}

[[maybe_unused]] void ignoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

// The sound library SDL loads prints its own errors ("ALSA lib ...", eight
// lines on a machine without a sound card) on stderr while SDL looks for a
// device; the game says in one line what came of it. Loaded here first, the
// library takes a handler that keeps quiet, and SDL's own load finds it so.
void quietSoundLibrary() {
#if !defined(__EMSCRIPTEN__)  // the browser's sound is its own: no library to load, none that talks
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;  // no such library: nothing to quieten
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler")))
    set(ignoreSoundLibraryError);
#endif
}

int screenWidth(const app::RunOptions& o) { return o.screenWidth.value_or(o.headless ? 1080 : 540); }
int screenHeight(const app::RunOptions& o) { return o.screenHeight.value_or(o.headless ? 1920 : 960); }

std::unique_ptr<engine::Backend> makeBackend(const app::RunOptions& o, const RunInputs& in, engine::RunLimits& limits) {
  engine::ScreenshotOptions shots;
  shots.lastFrame = o.screenshot;
  shots.directory = o.screenshotsDir;
  shots.every = o.every;
  if (o.headless) {
    engine::HeadlessOptions headless;
    headless.fps = o.fps;
    headless.screenshots = shots;
    headless.inputScript = in.script.get();
    if (!limits.frames && !limits.seconds) limits.frames = kHeadlessDefaultFrames;
    return std::make_unique<engine::HeadlessBackend>(headless);
  }
  quietSoundLibrary();
  engine::DesktopOptions desktop;
  desktop.width = screenWidth(o);
  desktop.height = screenHeight(o);
  desktop.screenshots = shots;
  desktop.safeArea = in.safeArea;
  // The script plays alongside the mouse, touches and keys.
  desktop.inputScript = in.script.get();
  // A frame rate given to a window makes its frames that long, whatever the
  // wall clock says: it then plays as the same headless run does.
  if (o.fpsGiven) desktop.fixedFrameTime = static_cast<float>(1.0 / o.fps);
  // Kept beside the settings, so that a later start need not compile them.
  desktop.programCache = (dataDirectory(o.dataDir) / "programs.bin").string();
  return std::make_unique<engine::DesktopBackend>(desktop);
}

// The screen, the random numbers and the settings: what the world is before
// its services are installed.
void setUpWorld(engine::World& world, const app::RunOptions& o, const RunInputs& in) {
  // Headless runs repeat exactly; a desktop game is new every time.
  std::uint64_t seed = o.seed.value_or(
      o.headless ? 1 : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  world.random().reseed(seed);
  world.screen().width = screenWidth(o);
  world.screen().height = screenHeight(o);
  engine::applySafeArea(world, in.safeArea);
  if (o.headless && o.dataDir.empty()) {
    // A test or a replay neither reads nor changes the player's own progress,
    // and the same arguments give the same trace.
    world.log().write("headless run without --data-dir: the settings are kept in memory for this run");
    world.setSettings(std::make_unique<engine::SettingsStore>());
  } else {
    world.setSettings(
        engine::SettingsStore::open(dataDirectory(o.dataDir) / engine::kSettingsFileName, &world.log(), timestamp));
  }
}

void installServices(engine::World& world, const RunInputs& in, const engine::MicrophoneChoice& mic,
                     const app::RunOptions& o, const engine::Backend& backend) {
  // Clicks and the @Name targets of input scripts need the interface from the start.
  engine::Interface::in(world);
  if (in.ads) adservice::installHouseAds(world, *in.ads);
  engine::AudioOptions audio;
  audio.micFile = mic.audioMicFile();
  audio.outFile = o.audioOut;
  audio.useDevices = backend.hasDevices();
  engine::Audio::configure(world, audio);
  engine::useMicrophone(world, mic);
  app::installProgramKeys(world);
  scenes::registerAll(world);
}

bool loadFirstScene(engine::World& world, const std::string& scene) {
  if (scene.empty()) return world.loadScene(0);
  if (std::all_of(scene.begin(), scene.end(), ::isdigit)) return world.loadScene(std::stoi(scene));
  return world.loadScene(scene);
}

// An output that cannot be written (a full disk) would leave a run that looks
// fine with nothing to show for it: said, and the run fails.
bool outputFailed(engine::World& world, const app::RunOptions& o, bool finished) {
  bool failed = false;
  if (!world.trace().writeError().empty()) {
    std::fprintf(stderr, "pricklet: --trace %s: cannot write (%s)\n", engine::printable(o.traceFile).c_str(),
                 world.trace().writeError().c_str());
    failed = true;
  }
  if (!o.audioOut.empty()) {
    auto& audio = engine::Audio::in(world);
    const std::string& why = finished ? audio.finishOutFile() : audio.outProblem();
    if (!why.empty()) {
      std::fprintf(stderr, "pricklet: --audio-out %s: cannot write (%s)\n", engine::printable(o.audioOut).c_str(),
                   why.c_str());
      failed = true;
    }
  }
  return failed;
}

int run(const app::RunOptions& o) {
  RunInputs in;
  if (int rc = readRunInputs(o, in)) return rc;
  engine::RunLimits limits{o.frames, o.seconds};
  std::unique_ptr<engine::Backend> backend = makeBackend(o, in, limits);

  // The one place that decides whether the run has a microphone: the
  // backend's device unless told otherwise, or a recording, or none.
  const auto mic = engine::MicrophoneChoice::from(o.mic, backend->hasDevices());
  std::error_code ec;
  if (mic.kind == engine::MicrophoneChoice::Kind::File && !std::filesystem::is_regular_file(mic.file, ec)) {
    std::fprintf(stderr, "pricklet: --mic: no file %s\n", engine::printable(mic.file).c_str());
    return kBadArguments;
  }

  engine::World world;
  if (!o.traceFile.empty() && !world.trace().open(o.traceFile)) {
    std::fprintf(stderr, "pricklet: --trace %s: cannot write the trace\n", engine::printable(o.traceFile).c_str());
    return kBadArguments;
  }
  setUpWorld(world, o, in);
  installServices(world, in, mic, o, *backend);
  if (!loadFirstScene(world, o.scene)) {
    std::fprintf(stderr, "pricklet: no scene \"%s\"\n", engine::printable(o.scene).c_str());
    return kBadArguments;
  }
  // The scene's load is already in the trace.
  if (outputFailed(world, o, false)) return kBadArguments;
  const int rc = engine::runFrames(world, *backend, limits, in.script.get());
  // What waited for another program's lock gets its last, longer try.
  world.settings().flush();
  return outputFailed(world, o, true) ? kBadArguments : rc;
}

}  // namespace

int main(int argc, char** argv) {
  app::Command cmd = app::parseCommandLine(argc, argv);
  switch (cmd.kind) {
    case app::Command::Kind::Exit:
      return cmd.exitCode;
    case app::Command::Kind::Settings:
      return settingsTool(cmd.settings);
    case app::Command::Kind::Scenes:
      return scenesTool(cmd.scenes);
    case app::Command::Kind::Run:
      return run(cmd.run);
  }
  return 0;
}
