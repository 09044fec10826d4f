#include "engine/log.h"

#include <cstdio>

#include "engine/trace.h"

namespace engine {

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Log::write(std::string_view message) {
  // Messages quote names from outside (scenes, files, keys): one line each on
  // the terminal, whatever they hold. The trace escapes them as JSON.
  if (!quiet_) std::fprintf(stderr, "pricklet: %s\n", printable(message).c_str());
  if (trace_) trace_->event("log").field("message", message);
}

void Log::once(std::string_view key, std::string_view message) {
  if (said_.contains(key)) return;
  said_.emplace(key);
  write(message);
}

}  // namespace engine
