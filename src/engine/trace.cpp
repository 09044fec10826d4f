/*
 * Builds each trace event as one JSON object in a string and hands the finished line to memory, to
 * a file, or to both. `event` writes the opening members, chained `field` calls append more, and
 * the event's destructor closes the object and passes it to `write`. Lines therefore appear in the
 * order events end, and the trace must outlive its events.
 */
#include "engine/trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/compat.h"

namespace engine {

Trace::Trace() = default;
Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path) {
  if (file_) std::fclose(file_);
  // Close-on-exec ("e"): a program the game starts (the link opener) must not inherit it.
  file_ = std::fopen(path.c_str(), "we");
  return file_ != nullptr;
}

Trace::Event Trace::event(std::string_view type) {
  // An event without a trace makes every later `field` call and the destructor return early.
  if (!enabled()) return Event(nullptr);
  Event e(this);
  e.line_.reserve(96);
  e.line_ += "{\"f\":";
  e.line_ += std::to_string(frame_);
  e.line_ += ",\"t\":";
  appendNumber(e.line_, time_);
  e.line_ += ",\"ev\":";
  appendJsonString(e.line_, type);
  return e;
}

void Trace::write(const std::string& line) {
  if (keep_) lines_.push_back(line);
  if (file_) {
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    // Flushing each line leaves little to lose in a crash; only the first error is kept.
    if (std::fflush(file_) != 0 && writeError_.empty()) writeError_ = std::strerror(errno);
  }
}

void Trace::appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // Unsigned, so UTF-8 bytes from 0x80 up pass through instead of comparing below 0x20 where
    // `char` is signed.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void Trace::appendNumber(std::string& out, double v) {
  // JSON has no infinity or NaN.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Shortest text that reads back as the same double: stable across runs.
  char buf[32];
  out.append(buf, compat::toChars(buf, buf + sizeof buf, v));
}

// Converts as a float: 0.1f gives "0.1", whereas widened to double, as in trace fields, it gives
// 0.10000000149011612.
std::string shortestText(float value) {
  char buf[32];
  return std::string(buf, compat::toChars(buf, buf + sizeof buf, value));
}

// Clearing the source leaves one owner, so the line is written once.
Trace::Event::Event(Event&& o) noexcept : trace_(o.trace_), line_(std::move(o.line_)) { o.trace_ = nullptr; }

Trace::Event::~Event() {
  if (!trace_) return;
  line_ += '}';
  trace_->write(line_);
}

void Trace::Event::key(std::string_view k) {
  // The leading comma is always right because `event` has already written members.
  line_ += ',';
  appendJsonString(line_, k);
  line_ += ':';
}

Trace::Event& Trace::Event::field(std::string_view k, std::string_view v) {
  if (!trace_) return *this;
  key(k);
  appendJsonString(line_, v);
  return *this;
}
Trace::Event& Trace::Event::field(std::string_view k, int v) {
  if (!trace_) return *this;
  key(k);
  line_ += std::to_string(v);
  return *this;
}
Trace::Event& Trace::Event::field(std::string_view k, long long v) {
  if (!trace_) return *this;
  key(k);
  line_ += std::to_string(v);
  return *this;
}
Trace::Event& Trace::Event::field(std::string_view k, double v) {
  if (!trace_) return *this;
  key(k);
  appendNumber(line_, v);
  return *this;
}
Trace::Event& Trace::Event::field(std::string_view k, bool v) {
  if (!trace_) return *this;
  key(k);
  line_ += v ? "true" : "false";
  return *this;
}

}  // namespace engine
