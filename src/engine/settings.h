// The settings store: small values that outlive the run (best score, tutorial
// marks, which pack comes next).
//
// Reads come from memory; every write is one durable SQLite transaction, so a
// value whose write has returned true survives a crash or a power cut. A file
// that SQLite finds is no database, or a damaged one, is moved aside under a
// name of its own and started afresh. Any other trouble leaves the file
// untouched:
// - a lock held by another program never stalls a frame: a write waits at
//   most `Waits::frameMs` in its frame, then waits in memory (newest value per
//   key) and is tried again between frames, without waiting, until the lock
//   goes; a store locked at start-up is read once it frees, this run's own
//   changes winning. Values still waiting when the program is killed are lost.
// - a store that cannot be written (a read-only file system, a full disk, a
//   blocked journal) is still read, as an unchanging file if need be; the run
//   keeps its changes in memory.
// The log says what happened, once. The game never stops because of its settings.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Log;
class Trace;

// How long the store may wait for another program's lock, in milliseconds
// of SQLite's own sleeps (the runtime reads no clock).
struct SettingsWaits {
  int openMs = 200;   // at start-up, for a lock that keeps readers out
  int frameMs = 5;    // all writes of one frame together
  int quitMs = 1000;  // the last try for what still waits
};

class SettingsStore {
 public:
  using Value = std::variant<int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  using Waits = SettingsWaits;

  // Memory only: nothing is written anywhere.
  SettingsStore();
  // The store in `file`, made if absent. `stamp` names a broken file when it
  // is moved aside (the runtime itself reads no clock).
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file, Log* log,
                                             std::function<std::string()> stamp, Waits waits = {});
  // Tries once more, briefly and silently, to save what still waits.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Where writes are reported (the trace's pref events, failures in the log).
  void attach(Log* log, Trace* trace);
  // Called after each write that reached the file, with its key (empty for
  // deleteAll): the browser then copies the file to its lasting storage.
  void onWritten(std::function<void(std::string_view key)> written) { written_ = std::move(written); }

  bool hasKey(std::string_view key) const;
  // An absent key, or one that holds a text, reads 0.
  int getInt(std::string_view key, int fallback = 0) const;
  // An absent key, or one that holds a number, reads the empty text.
  std::string getText(std::string_view key, const std::string& fallback = {}) const;
  // True when the value is in the file; false when it waits for a lock or
  // lasts for this run only. Either way it reads back at once.
  bool setInt(std::string_view key, int value);
  bool setText(std::string_view key, std::string_view value);
  bool deleteAll();
  const Values& entries() const { return values_; }

  // Once after every frame: gives the next frame its wait, and at a growing
  // number of frames tries, without waiting, to save what waits (or to open
  // a store that was locked at start-up).
  void betweenFrames();
  // The last, longer try for what still waits (at quit). True when nothing waits.
  bool flush();
  // Changes kept in memory until another program's lock goes.
  std::size_t waiting() const { return pending_.size(); }

  // Writes go to the file (or wait for its lock).
  bool persistent() const { return db_ != nullptr; }
  // The values are those of the file (or of a new, empty one).
  bool loaded() const { return loaded_; }
  // Why the store is, or has become, for this run only; empty while all is well.
  const std::string& problem() const { return problem_; }

  struct Db;      // defined in the .cpp
  struct Opened;  // likewise: what one open read

 private:
  void openFile();
  void openReadOnly(const std::string& why);
  void adopt(Opened opened, bool pickedUp);
  bool write(std::string_view key, const Value& value);
  bool writePending(int waitMs);
  void startWaiting(const std::string& why);
  void reportWriteFailure(const std::string& why);
  void say(const std::string& text);

  Values values_;
  Values pending_;  // written in memory, waiting for another program's lock
  std::unique_ptr<Db> db_;
  std::filesystem::path file_;
  std::function<std::string()> stamp_;
  Waits waits_;
  Log* log_ = nullptr;
  Trace* trace_ = nullptr;
  std::function<void(std::string_view)> written_;
  bool lockedAtStart_ = false;  // opening again between frames until the lock goes
  bool waitReported_ = false;
  int frameWaitLeft_ = 0;  // milliseconds this frame may still wait
  int retryIn_ = 0;        // frames until the next try
  int backOff_ = 1;        // frames between tries, doubling
  bool writeFailureReported_ = false;
  bool loaded_ = true;
  std::string problem_;
};

// $XDG_DATA_HOME/pricklet, else ~/.local/share/pricklet.
std::filesystem::path defaultDataDirectory();
inline constexpr const char* kSettingsFileName = "settings.sqlite";

}  // namespace engine
