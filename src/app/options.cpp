#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <regex>

namespace app {

namespace {
constexpr int kBadArguments = 2;

// A readable message for a count or a duration that is not one.
CLI::Validator positive(const char* what) {
  return CLI::Validator(
      [what](std::string& text) -> std::string {
        try {
          std::size_t used = 0;
          double v = std::stod(text, &used);
          if (used == text.size() && v > 0) return {};
        } catch (const std::exception&) {
        }
        return "\"" + text + "\" is not " + what;
      },
      "");
}
}  // namespace

Command parseCommandLine(int argc, char** argv) {
  Command cmd;
  RunOptions& o = cmd.run;
  SettingsCommand& s = cmd.settings;

  CLI::App cli{"Pricklet, the talking cactus"};
  cli.set_help_flag("-h,--help", "Print this help and exit");
  cli.add_flag("--headless", o.headless, "Run without window, sound card or microphone, deterministically");
  cli.add_option("--scene", o.scene, "Start in this scene (name or build index)");
  auto* frames =
      cli.add_option("--frames", o.frames, "Stop after N frames")->check(positive("a positive number of frames"));
  cli.add_option("--seconds", o.seconds, "Stop after S seconds of frames")
      ->check(positive("a positive number of seconds"))
      ->excludes(frames);
  auto* fps =
      cli.add_option("--fps", o.fps, "Frames per second of a headless run; given to a window, frames of exactly 1/F s")
          ->check(CLI::Range(1.0, 1000.0));
  std::string screen;
  cli.add_option("--screen", screen, "Screen size WxH in pixels (headless default 1080x1920)");
  cli.add_option("--input", o.inputScript, "Input script to play")->check(CLI::ExistingFile);
  cli.add_option("--trace", o.traceFile, "Write the trace of engine events (JSON lines) to FILE");
  cli.add_option("--data-dir", o.dataDir, "Keep the settings store in DIR");
  cli.add_option("--seed", o.seed, "Seed of the random-number service");
  cli.add_option("--ads", o.ads, "House ads: fill=CHANCE,load=SECONDS,fail=CHANCE,length=SECONDS");
  cli.add_option("--mic", o.mic, "A WAV file as the microphone, or none (the headless default)");
  cli.add_option("--audio-out", o.audioOut, "Write what is heard to a WAV file");
  cli.add_option("--screenshot", o.screenshot, "Write the last frame to a PNG file");
  auto* shots = cli.add_option("--screenshots", o.screenshotsDir, "Write a PNG every N frames into DIR");
  cli.add_option("--every", o.every, "With --screenshots: every N frames")
      ->check(positive("a positive number of frames"))
      ->needs(shots);
  cli.add_option("--safe-area", o.safeArea, "Simulate a notch: the safe area X,Y,W,H in pixels");

  auto* settings = cli.add_subcommand("settings", "Read or change the settings store");
  settings->add_option("action", s.action, "list | get KEY | set-int KEY N | set-text KEY TEXT | reset")
      ->required()
      ->check(CLI::IsMember({"list", "get", "set-int", "set-text", "reset"}));
  settings->add_option("key", s.key);
  settings->add_option("value", s.value);
  settings->add_option("--data-dir", s.dataDir, "The settings store's directory");

  try {
    cli.parse(argc, argv);
    o.fpsGiven = fps->count() > 0;
    if (!screen.empty()) {
      static const std::regex wxh(R"(([0-9]{1,5})x([0-9]{1,5}))");
      std::smatch m;
      if (!std::regex_match(screen, m, wxh) || std::stoi(m[1]) < 1 || std::stoi(m[2]) < 1)
        throw CLI::ValidationError("--screen", "must be WxH, for example 1080x1920");
      o.screenWidth = std::stoi(m[1]);
      o.screenHeight = std::stoi(m[2]);
    }
    if (!o.screenshotsDir.empty() && o.every == 0) throw CLI::ValidationError("--screenshots", "needs --every N");
    if (settings->parsed()) {
      cmd.kind = Command::Kind::Settings;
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
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    cmd.kind = Command::Kind::Exit;
    cmd.exitCode = 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "pricklet: %s\nTry pricklet --help.\n", e.what());
    cmd.kind = Command::Kind::Exit;
    cmd.exitCode = kBadArguments;
  }
  return cmd;
}

}  // namespace app
