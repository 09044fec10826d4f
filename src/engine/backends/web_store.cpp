#include "engine/backends/web_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/world.h"

namespace engine::web {

namespace {

// The page has one world and one thread; the copy's end comes back from
// JavaScript, outside any frame, so it only moves keys here.
struct Sync {
  bool running = false;
  bool again = false;                // written while a copy ran: one more follows it
  std::vector<std::string> pending;  // written, not yet in a copy
  std::vector<std::string> copying;  // in the copy that runs
  std::vector<std::string> kept;     // copied, not yet in the trace
  bool failureSaid = false;
  std::string failure;
};

Sync& sync() {
  static Sync s;
  return s;
}

// What web_store.js found before the program started: "persist", "readonly"
// (another tab holds the lock) or "memory" (the browser keeps nothing here).
EM_JS(char*, pricklet_store_mode, (), {
  var s = Module["prickletStore"];
  var text = s ? s.mode + (s.why ? ":" + s.why : "") : "memory:the page did not load the store";
  var n = lengthBytesUTF8(text) + 1;
  var p = _malloc(n);
  stringToUTF8(text, p, n);
  return p;
});

EM_JS(void, pricklet_store_copy, (), {
  FS.syncfs(false, function(err) { Module["_pricklet_store_copied"](err ? 1 : 0); });
});

void startCopy() {
  Sync& s = sync();
  s.running = true;
  s.again = false;
  s.copying.insert(s.copying.end(), s.pending.begin(), s.pending.end());
  s.pending.clear();
  pricklet_store_copy();
}

void written(std::string_view key) {
  Sync& s = sync();
  s.pending.emplace_back(key);
  if (s.running)
    s.again = true;
  else
    startCopy();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pricklet_store_copied(int failed) {
  Sync& s = sync();
  s.running = false;
  if (failed) {
    // Not kept: they go with the next copy, which the next write starts.
    s.pending.insert(s.pending.begin(), s.copying.begin(), s.copying.end());
    if (s.failure.empty()) s.failure = "the browser did not keep the saved progress: the last changes may be lost";
  } else {
    s.kept.insert(s.kept.end(), s.copying.begin(), s.copying.end());
  }
  s.copying.clear();
  if (s.again) startCopy();
}

void keepSettings(World& world) {
  char* raw = pricklet_store_mode();
  const std::string mode = raw;
  std::free(raw);
  const std::string kind = mode.substr(0, mode.find(':'));
  const std::string why = mode.find(':') == std::string::npos ? std::string() : mode.substr(mode.find(':') + 1);
  if (kind == "persist") {
    world.settings().onWritten(written);
  } else if (kind == "readonly") {
    world.log().write("another tab of the game holds the saved progress (" + why +
                      "): this one reads it, and its changes last for this run only");
  } else {
    world.log().write("the browser keeps no saved progress here (" + why +
                      "): the settings are kept in memory for this run");
  }
}

void reportKept(World& world) {
  Sync& s = sync();
  for (const std::string& key : s.kept) world.trace().event("pref_synced").field("key", key);
  s.kept.clear();
  if (!s.failure.empty() && !s.failureSaid) {
    s.failureSaid = true;
    world.log().write(s.failure);
  }
}

}  // namespace engine::web
