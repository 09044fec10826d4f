// What every test folder repeats: the frame length, stepping frames, reading
// the trace, a scratch directory per test and writing a WAV file. The game's
// world with its scenes is in support/game_world.h.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/world.h"

namespace test_support {

// Tests run the headless game's 60 frames a second.
inline constexpr float kFrame = 1.0f / 60.0f;

void frames(engine::World& world, int n);

// Trace events of one type, parsed; `where` narrows them to those whose
// fields hold these values.
std::vector<nlohmann::json> traceEvents(engine::World& world, const std::string& type,
                                        const nlohmann::json& where = nlohmann::json::object());

// A fresh directory for the running test, and a path in it.
std::string tempPath(const std::string& name);

// The game program run with `args` (as a shell reads them), writing its trace
// to `trace`, what it prints thrown away: its exit code (-1 for a run that did
// not exit) and the trace's events in order.
struct ProgramRun {
  int exitCode = -1;
  std::vector<nlohmann::json> events;

  // The events of one type whose fields hold the values of `where`, in
  // order; the first of them (null without one), whether there is one, and
  // its frame (-1 without one).
  std::vector<nlohmann::json> all(const std::string& type,
                                  const nlohmann::json& where = nlohmann::json::object()) const;
  const nlohmann::json* first(const std::string& type, const nlohmann::json& where = nlohmann::json::object()) const;
  bool has(const std::string& type, const nlohmann::json& where = nlohmann::json::object()) const;
  int frameOf(const std::string& type, const nlohmann::json& where = nlohmann::json::object()) const;
};
ProgramRun runProgram(const std::string& args, const std::string& trace);

// The program run headless with `script` as its input script and `args`
// after the program's name; `name` names the scratch files (the script
// <name>.txt, the trace <name>.jsonl).
ProgramRun runScript(const std::string& name, const std::string& script, const std::string& args);

// The events of a trace file, one a line.
std::vector<nlohmann::json> readTrace(const std::string& path);

// A mono WAV file of floats (a microphone file, a recording to compare).
void writeWav(const std::string& path, const std::vector<float>& samples, int rate);

}  // namespace test_support
