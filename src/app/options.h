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
  int screenWidth = 1080, screenHeight = 1920;
  std::string inputScript;
  std::string traceFile;
  std::string dataDir;
  std::optional<std::uint64_t> seed;
  std::string ads;  // the house ad network's settings, e.g. fill=1,load=0.5,fail=0,length=3
};

struct SettingsCommand {
  std::string action;  // list, get, set-int, set-text, reset
  std::string key;
  std::string value;
  std::string dataDir;
};

struct Command {
  enum class Kind { Run, Settings, Exit } kind = Kind::Run;
  RunOptions run;
  SettingsCommand settings;
  int exitCode = 0;  // for Exit: help printed (0) or bad arguments (2)
};

Command parseCommandLine(int argc, char** argv);

}  // namespace app
