// The settings store: small values that outlive the run (best score, tutorial
// marks, which pack comes next).
//
// Reads come from memory; every write is one durable SQLite transaction, so a
// value whose write has returned survives a crash or a power cut. A file that
// SQLite finds is no database, or a damaged one, is moved aside under a name of
// its own and started afresh. Any other trouble (busy, locked, a full disk, a
// read-only directory, an I/O error) leaves the file untouched: the run plays
// with what could be read and keeps its changes in memory. A write that fails
// is logged once and the value stays readable for the rest of the run. The
// game never stops because of its settings.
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

class SettingsStore {
 public:
  using Value = std::variant<int, std::string>;

  // Memory only: nothing is written anywhere.
  SettingsStore();
  // The store in `file`, made if absent. `stamp` names a broken file when it
  // is moved aside (the runtime itself reads no clock).
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file, Log* log,
                                             std::function<std::string()> stamp);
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
  // True when the value is in the file; false when it lasts for this run only.
  bool setInt(std::string_view key, int value);
  bool setText(std::string_view key, std::string_view value);
  bool deleteAll();
  const std::map<std::string, Value, std::less<>>& entries() const { return values_; }
  // Writes go to the file.
  bool persistent() const { return db_ != nullptr; }
  // The values are those of the file (or of a new, empty one).
  bool loaded() const { return loaded_; }
  // Why the store is, or has become, for this run only; empty while all is well.
  const std::string& problem() const { return problem_; }

  struct Db;  // defined in the .cpp

 private:
  bool write(std::string_view key, const Value& value);
  void reportWriteFailure(const std::string& why);

  std::map<std::string, Value, std::less<>> values_;
  std::unique_ptr<Db> db_;
  Log* log_ = nullptr;
  Trace* trace_ = nullptr;
  std::function<void(std::string_view)> written_;
  bool writeFailureReported_ = false;
  bool loaded_ = true;
  std::string problem_;
};

// $XDG_DATA_HOME/pricklet, else ~/.local/share/pricklet.
std::filesystem::path defaultDataDirectory();
inline constexpr const char* kSettingsFileName = "settings.sqlite";

}  // namespace engine
