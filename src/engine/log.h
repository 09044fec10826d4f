// The log: plain diagnostic messages on stderr, each also a trace event.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace engine {

class Trace;

// A text that may come from outside (a file name, a key, a script's target) as
// it can be shown on a terminal: control characters as \n, \t or \xNN, and a
// backslash doubled, so that nothing in it moves the cursor or fakes a line.
std::string printable(std::string_view text);

class Log {
 public:
  explicit Log(Trace* trace = nullptr) : trace_(trace) {}
  void setTrace(Trace* trace) { trace_ = trace; }
  // Keeps stderr quiet (tests); the trace still gets every message.
  void setQuiet(bool quiet) { quiet_ = quiet; }

  void write(std::string_view message);
  // Writes the message the first time a key is seen, never again this run.
  void once(std::string_view key, std::string_view message);

 private:
  Trace* trace_;
  bool quiet_ = false;
  std::set<std::string, std::less<>> said_;
};

}  // namespace engine
