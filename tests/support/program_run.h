// Runs the program headless with an input script and reads its trace, and
// finds events in it: what the program tests share.
#pragma once

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/support.h"

namespace program_run {

using nlohmann::json;

struct Run {
  int rc = -1;
  std::vector<json> events;

  static bool matches(const json& e, const std::string& type, const json& where) {
    if (e["ev"] != type) return false;
    for (const auto& [k, v] : where.items())
      if (!e.contains(k) || e[k] != v) return false;
    return true;
  }
  std::vector<json> all(const std::string& type, const json& where = json::object()) const {
    std::vector<json> out;
    for (const auto& e : events)
      if (matches(e, type, where)) out.push_back(e);
    return out;
  }
  // The first such event, or null.
  const json* first(const std::string& type, const json& where = json::object()) const {
    for (const auto& e : events)
      if (matches(e, type, where)) return &e;
    return nullptr;
  }
  bool has(const std::string& type, const json& where = json::object()) const { return !all(type, where).empty(); }
  // The frame of the first such event, or -1.
  int frameOf(const std::string& type, const json& where = json::object()) const {
    const json* e = first(type, where);
    return e ? (*e)["f"].get<int>() : -1;
  }
};

// `name` names the scratch files; `args` follow the program's name.
inline Run play(const std::string& name, const std::string& script, const std::string& args) {
  const std::string input = test_support::tempPath(name + ".txt");
  const std::string trace = test_support::tempPath(name + ".jsonl");
  std::ofstream(input) << script;
  const std::string command = std::string(PRICKLET_BIN) + " --headless " + args + " --input '" + input + "' --trace '" +
                              trace + "' > /dev/null 2>&1";
  Run run;
  run.rc = std::system(command.c_str());
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) run.events.push_back(json::parse(line));
  return run;
}

}  // namespace program_run
