#include "app/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "engine/audio/audio.h"
#include "engine/compat.h"
#include "engine/log.h"

namespace app {

namespace {
// The help footer states this code too, so the two must change together.
constexpr int kBadArguments = 2;

// Bounds that keep every count and size of a run finite and in memory.
constexpr double kMaxFrames = 1e8;     // about 19 days at 60 fps
constexpr double kMaxSeconds = 1e6;    // with 1000 fps still fewer than 2^31 frames
// At four bytes a pixel, 8192 x 8192 x 4 is 268435456 bytes. parseScreen applies the limit to each
// side on its own.
constexpr int kMaxScreenSide = 8192;   // a 256 MB picture at most
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

// A number that is finite, within [lo, hi] and, for counts, whole. The message
// names what was expected.
CLI::Validator number(double lo, double hi, bool whole, std::string what) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        double v = 0;
        const char* end = text.data() + text.size();
        auto r = engine::compat::fromChars(text.data(), end, v);
        if (r.ec == std::errc() && r.ptr == end && std::isfinite(v) && v >= lo && v <= hi &&
            (!whole || v == std::floor(v)))
          return {};
        return "\"" + text + "\" is not " + what;
      },
      "");
}

std::string bounds(double lo, double hi) {
  // Each %g takes 13 characters at most, so the text always fits. bounds(1, 1e8) gives "from 1 to
  // 1e+08".
  char buf[64];
  std::snprintf(buf, sizeof buf, "from %g to %g", lo, hi);
  return buf;
}

// Digits only, and small enough for the type: "-1" and 2^64 are no seeds.
template <class T>
bool parseWhole(const std::string& text, T& out) {
  // from_chars alone would accept a minus sign for a signed type, so the digits are checked first.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // A value too large for T is reported through ec and leaves out unchanged, for example
  // "4294967296" read into an int.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parseScreen(const std::string& text, int& w, int& h) {
  // The split is at the first x, so "1080x1920x3" leaves "1920x3" for the height, which parseWhole
  // refuses. On failure w may already be written, so callers should pass temporaries.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return parseWhole(text.substr(0, x), w) && parseWhole(text.substr(x + 1), h) && w >= 1 && h >= 1 &&
         w <= kMaxScreenSide && h <= kMaxScreenSide;
}

// The same file, whether named twice the same way, through a link or a
// relative path. An output that does not exist yet is compared by its path.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent compares the files themselves, not their names, so it also recognises hard links.
  // It needs files that exist, hence the tests before it.
  if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec)) return std::filesystem::equivalent(a, b, ec);
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// What a path names, asked without exceptions: a name too long, a loop of
// links or a missing or non-directory parent is an error code, never a throw.
std::string problemOf(const std::error_code& ec) { return ec.message(); }

// An input file: there, and a regular file.
std::string inputProblem(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec) return problemOf(ec);
  if (!std::filesystem::is_regular_file(st)) return "is not a file";
  return {};
}

// An output file: a name that can be made (it may not exist yet) in a
// directory that exists, and not a directory itself.
std::string outputProblem(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return problemOf(ec);
  if (std::filesystem::is_directory(st)) return "is a directory; it needs a file name";
  if (std::filesystem::exists(st)) return {};
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) parent = ".";
  const auto dir = std::filesystem::status(parent, ec);
  if (ec && ec == std::errc::no_such_file_or_directory) return "its directory " + parent.string() + " does not exist";
  if (ec) return "its directory " + parent.string() + ": " + problemOf(ec);
  if (!std::filesystem::is_directory(dir)) return parent.string() + " is not a directory";
  return {};
}

// A directory that is made if absent: what is there must be one, and a
// missing part of it must be makeable (no file in the way, no loop, no name
// too long).
std::string directoryProblem(const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return problemOf(ec);
  if (std::filesystem::exists(st) && !std::filesystem::is_directory(st)) return "is not a directory";
  if (std::filesystem::exists(st)) return {};
  // A file in the way or a loop already failed above; every missing name must fit.
  for (const auto& part : std::filesystem::path(path))
    if (part.native().size() > 255) return problemOf(std::make_error_code(std::errc::filename_too_long));
  return {};
}

void check(const char* option, const std::string& path, std::string (*problem)(const std::string&)) {
  if (path.empty()) return;
  if (std::string why = problem(path); !why.empty()) throw CLI::ValidationError(option, path + ": " + why);
}

void checkPaths(const RunOptions& o) {
  check("--input", o.inputScript, inputProblem);
  if (!o.inputScript.empty()) {
    std::error_code ec;
    if (std::filesystem::file_size(o.inputScript, ec) > kMaxScriptBytes)
      throw CLI::ValidationError("--input", o.inputScript + " is larger than an input script can be (16 MB)");
  }
  if (o.mic != "none") {
    check("--mic", o.mic, inputProblem);
    // Only a regular file that is there reaches the reader's own checks.
    if (std::string why = o.mic.empty() ? std::string() : engine::microphoneFileProblem(o.mic); !why.empty())
      throw CLI::ValidationError("--mic", o.mic + ": " + why);
  }
  check("--trace", o.traceFile, outputProblem);
  check("--audio-out", o.audioOut, outputProblem);
  check("--screenshot", o.screenshot, outputProblem);
  check("--screenshots", o.screenshotsDir, directoryProblem);
  check("--data-dir", o.dataDir, directoryProblem);
}

void checkRun(RunOptions& o, const std::string& seed) {
  using CLI::ValidationError;
  if (!seed.empty()) {
    std::uint64_t v = 0;
    if (!parseWhole(seed, v))
      throw ValidationError("--seed", "\"" + seed + "\" is not a whole number from 0 to 18446744073709551615");
    o.seed = v;
  }
  if (!o.scene.empty() && std::all_of(o.scene.begin(), o.scene.end(), ::isdigit)) {
    int index = 0;
    if (!parseWhole(o.scene, index)) throw ValidationError("--scene", "no scene with build index " + o.scene);
  }
  checkPaths(o);

  // What is written must never be what is read, nor what another output writes.
  struct Named {
    const char* option;
    const std::string* path;
  };
  const std::string mic = o.mic == "none" ? std::string() : o.mic;
  const Named inputs[] = {{"--input", &o.inputScript}, {"--mic", &mic}};
  const Named outputs[] = {{"--trace", &o.traceFile}, {"--audio-out", &o.audioOut}, {"--screenshot", &o.screenshot}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const Named& out = outputs[i];
    if (out.path->empty()) continue;
    for (const Named& in : inputs)
      if (!in.path->empty() && sameFile(*out.path, *in.path))
        throw ValidationError(out.option, *out.path + " would overwrite the " + in.option + " file");
    for (std::size_t j = 0; j < i; ++j)
      if (!outputs[j].path->empty() && sameFile(*out.path, *outputs[j].path))
        throw ValidationError(out.option, *out.path + " is also the " + outputs[j].option + " file");
  }
}

// The options of a run. The texts that need checking after the parse
// (`--screen`, `--seed`) land in `screen` and `seed`; the result is `--fps`,
// whose presence matters.
CLI::Option* addRunOptions(CLI::App& cli, RunOptions& o, std::string& screen, std::string& seed) {
  cli.add_flag("--headless", o.headless, "Run without window, sound card or microphone, deterministically");
  cli.add_option("--scene", o.scene, "Start in this scene (name or build index; default the title)")
      ->option_text("NAME");
  auto* frames = cli.add_option("--frames", o.frames, "Stop after N frames (headless default 600)")
                     ->check(number(1, kMaxFrames, true, "a whole number of frames " + bounds(1, kMaxFrames)))
                     ->option_text("N");
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of frames (not with --frames)")
      ->check(number(1e-6, kMaxSeconds, false, "a number of seconds " + bounds(0, kMaxSeconds)))
      ->excludes(frames)
      ->option_text("S");
  auto* fps =
      cli.add_option("--fps", o.fps, "Frames per second of a headless run; given to a window, frames of exactly 1/F s")
          ->check(number(1, 1000, false, "a frame rate " + bounds(1, 1000)))
          ->option_text("F");
  cli.add_option("--screen", screen, "Screen size (headless 1080x1920) or first window size (540x960)")
      ->option_text("WxH");
  cli.add_option("--input", o.inputScript, "Input script to play")->option_text("FILE");
  cli.add_option("--trace", o.traceFile, "Write the trace of engine events (JSON lines) to FILE")
      ->option_text("FILE");
  cli.add_option("--data-dir", o.dataDir, "Keep the settings store in DIR (default $XDG_DATA_HOME/pricklet)")
      ->option_text("DIR");
  cli.add_option("--seed", seed, "Seed of the random-number service (0 to 2^64-1)")->option_text("N");
  cli.add_option("--ads", o.ads, "House ads: fill=CHANCE,load=SECONDS,fail=CHANCE,length=SECONDS")
      ->option_text("SETTINGS");
  cli.add_option("--mic", o.mic, "A WAV file as the microphone, or none (the headless default)")
      ->option_text("FILE|none");
  cli.add_option("--audio-out", o.audioOut, "Write what is heard to a WAV file")->option_text("FILE");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame to a PNG file")->option_text("FILE");
  auto* shots =
      cli.add_option("--screenshots", o.screenshotsDir, "Write a PNG every N frames into DIR")->option_text("DIR");
  cli.add_option("--every", o.every, "With --screenshots: every N frames")
      ->check(number(1, kMaxFrames, true, "a whole number of frames " + bounds(1, kMaxFrames)))
      ->needs(shots)
      ->option_text("N");
  cli.add_option("--safe-area", o.safeArea, "Simulate a notch: the safe area in pixels, origin bottom left")
      ->option_text("X,Y,W,H");
  return fps;
}

void checkScreen(RunOptions& o, const std::string& screen) {
  if (screen.empty()) return;
  int w = 0, h = 0;
  if (!parseScreen(screen, w, h))
    throw CLI::ValidationError("--screen", "must be WxH, each side from 1 to " + std::to_string(kMaxScreenSide) +
                                               " pixels, for example 1080x1920");
  o.screenWidth = w;
  o.screenHeight = h;
}

void checkSettings(const SettingsCommand& s) {
  bool needsKey = s.action != "list" && s.action != "reset";
  bool needsValue = s.action == "set-int" || s.action == "set-text";
  if (needsKey && s.key.empty()) throw CLI::ValidationError("settings " + s.action, "needs a KEY");
  if (needsValue && s.value.empty() && s.action == "set-int")
    throw CLI::ValidationError("settings set-int", "needs a number");
  if (!needsKey && !s.key.empty()) throw CLI::ValidationError("settings " + s.action, "takes no KEY");
  if (!needsValue && !s.value.empty()) throw CLI::ValidationError("settings " + s.action, "takes no value");
  if (s.action == "set-int") {
    std::size_t used = 0;
    try {
      (void)std::stoi(s.value, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || used != s.value.size())
      throw CLI::ValidationError("settings set-int", "\"" + s.value + "\" is not a 32-bit integer");
  }
}

}  // namespace

Command parseCommandLine(int argc, char** argv) {
  Command cmd;
  RunOptions& o = cmd.run;
  SettingsCommand& s = cmd.settings;

  CLI::App cli{"Pricklet, the talking cactus: speak, and the cactus in its vase says it back."};
  cli.name("pricklet");
  // Each option on one line, its value named as the description names it.
  cli.get_formatter()->column_width(30);
  cli.set_help_flag("-h,--help", "Print this help and exit");
  cli.set_version_flag("--version", std::string("pricklet ") + PRICKLET_VERSION, "Print the version and exit");
  std::string screen, seed;
  auto* fps = addRunOptions(cli, o, screen, seed);
  cli.footer(
      "Keys in the game: Escape goes back (in a room, as its Home button; in the main room it asks\n"
      "before it quits; on the title screen and the tool scenes it quits),\n"
      "M mutes and unmutes all sound, F11 toggles full screen.\n"
      "Exit codes: 0 done, 1 a device could not be opened (no display), 2 bad arguments, scripts,\n"
      "inputs or outputs, 3 an input script target not found.");

  auto* settings = cli.add_subcommand("settings", "Read or change the settings store");
  settings->add_option("action", s.action, "list | get KEY | set-int KEY N | set-text KEY TEXT | reset")
      ->required()
      ->check(CLI::IsMember({"list", "get", "set-int", "set-text", "reset"}));
  settings->add_option("key", s.key);
  settings->add_option("value", s.value);
  settings->add_option("--data-dir", s.dataDir, "The settings store's directory");

  auto* scenes = cli.add_subcommand("scenes", "List the scenes, or the buttons of one scene");
  scenes->add_option("scene", cmd.scenes.scene, "A scene's name: list what a player can press in it");

  try {
    cli.parse(argc, argv);
    o.fpsGiven = fps->count() > 0;
    checkScreen(o, screen);
    if (!o.screenshotsDir.empty() && o.every == 0) throw CLI::ValidationError("--screenshots", "needs --every N");
    if (scenes->parsed()) {
      cmd.kind = Command::Kind::Scenes;
    } else if (settings->parsed()) {
      cmd.kind = Command::Kind::Settings;
      checkSettings(s);
    } else {
      checkRun(o, seed);
    }
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    cmd.kind = Command::Kind::Exit;
    cmd.exitCode = 0;
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    cmd.kind = Command::Kind::Exit;
    cmd.exitCode = 0;
  } catch (const CLI::ParseError& e) {
    // The message may quote what was given, control characters and all.
    std::fprintf(stderr, "pricklet: %s\nTry pricklet --help.\n", engine::printable(e.what()).c_str());
    cmd.kind = Command::Kind::Exit;
    cmd.exitCode = kBadArguments;
  }
  return cmd;
}

}  // namespace app
