/*
 * Sends messages to stderr unless quiet, and to the trace if one is set.
 */
#include "engine/log.h"

#include <cstdio>

#include "engine/trace.h"

namespace engine {

void Log::write(std::string_view message) {
  // The precision bounds the read, since a string_view need not end in a null.
  if (!quiet_) std::fprintf(stderr, "pricklet: %.*s\n", static_cast<int>(message.size()), message.data());
  if (trace_) trace_->event("log").field("message", message);
}

void Log::once(std::string_view key, std::string_view message) {
  if (said_.contains(key)) return;
  said_.emplace(key);
  write(message);
}

}  // namespace engine
