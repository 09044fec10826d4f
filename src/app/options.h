// The command line of the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
  bool headless = false;
  std::string scene;  // a name or a build index; empty: the title screen
  std::optional<int> frames;
  std::optional<double> seconds;
  double fps = 60;
  bool fpsGiven = false;  // on the desktop: frames of exactly 1/fps instead of the wall clock
  // The headless screen, or the desktop window (540x960 unless given).
  std::optional<int> screenWidth, screenHeight;
  std::string inputScript;
  std::string traceFile;
  std::string dataDir;
  std::optional<std::uint64_t> seed;
  std::string ads;       // the house ad network's settings, e.g. fill=1,load=0.5,fail=0,length=3
  std::string mic;       // a WAV file as the microphone, or "none"
  std::string audioOut;  // what is heard, as a WAV file
  std::string screenshot;
  std::string screenshotsDir;
  int every = 0;
  std::string safeArea;  // X,Y,W,H in pixels, origin bottom left
};

struct SettingsCommand {
  std::string action;  // list, get, set-int, set-text, reset
  std::string key;
  std::string value;
  std::string dataDir;
};

// Lists the scenes, or the objects a player can press in one of them (the
// names input scripts and the monkey tap as @Name).
struct ScenesCommand {
  std::string scene;
};

struct Command {
  enum class Kind { Run, Settings, Scenes, Exit } kind = Kind::Run;
  RunOptions run;
  SettingsCommand settings;
  ScenesCommand scenes;
  int exitCode = 0;  // for Exit: help printed (0) or bad arguments (2)
};

Command parseCommandLine(int argc, char** argv);

}  // namespace app
