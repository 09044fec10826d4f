// The trace: a JSON-lines record of what the runtime did, one event a line,
// {"f":frame,"t":game_time,"ev":type,...}. Only the runtime writes it, so a
// trace shows what a player would have seen and heard, whoever caused it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The shortest decimal text that reads back as the same float ("0.1", "36",
// "35.100002"): how a float is written for people, in logs, on labels and in
// settings strings. The trace writes its numbers the same way, as doubles.
std::string shortestText(float value);

class Trace {
 public:
  class Event {
   public:
    Event(Event&&) noexcept;
    ~Event();
    Event& field(std::string_view key, std::string_view value);
    Event& field(std::string_view key, const char* value) { return field(key, std::string_view(value)); }
    Event& field(std::string_view key, const std::string& value) { return field(key, std::string_view(value)); }
    Event& field(std::string_view key, int value);
    Event& field(std::string_view key, long long value);
    Event& field(std::string_view key, double value);
    Event& field(std::string_view key, float value) { return field(key, static_cast<double>(value)); }
    Event& field(std::string_view key, bool value);

   private:
    friend class Trace;
    explicit Event(Trace* trace) : trace_(trace) {}
    void key(std::string_view k);
    Trace* trace_;
    std::string line_;
  };

  Trace();
  ~Trace();
  // Writes to a file from now on; false when it cannot be opened.
  bool open(const std::string& path);
  // Keeps lines in memory, for tests.
  void keepLines() { keep_ = true; }
  const std::vector<std::string>& lines() const { return lines_; }
  bool enabled() const { return file_ != nullptr || keep_; }
  // Why a line could not be written to the file (a full disk); empty while all is well.
  const std::string& writeError() const { return writeError_; }

  void setNow(int frame, double time) {
    frame_ = frame;
    time_ = time;
  }
  // Does nothing (cheaply) when the trace is off.
  Event event(std::string_view type);

  static void appendJsonString(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double v);

 private:
  void write(const std::string& line);
  std::FILE* file_ = nullptr;
  std::string writeError_;
  bool keep_ = false;
  std::vector<std::string> lines_;
  int frame_ = 0;
  double time_ = 0;
};

}  // namespace engine
