#include "engine/settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

struct SettingsStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_close(handle);
  }
};

namespace {

// Write-ahead logging needs shared memory that the browser's file system
// lacks; there the journal is deleted after each transaction instead.
#if defined(__EMSCRIPTEN__)
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
#endif

using Values = std::map<std::string, SettingsStore::Value, std::less<>>;

// Why an open failed decides what may be done to the file. Only SQLite saying
// the bytes are not a database, or a damaged one, makes a file unreadable for
// good; everything else (busy, locked, full, read-only, an I/O error, a journal
// that cannot be made) passes, and the file must be left exactly as it is.
enum class Outcome { Ok, Unreadable, Unavailable };

Outcome classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Unreadable : Outcome::Unavailable;
}

struct Statement {
  sqlite3_stmt* st = nullptr;
  ~Statement() { sqlite3_finalize(st); }
};

std::string message(sqlite3* db, int rc) {
  std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (db && sqlite3_system_errno(db) != 0) why += std::string(" (") + std::strerror(sqlite3_system_errno(db)) + ")";
  return why;
}

std::string columnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column))) : std::string();
}

// Opens the file, checks it and reads every value into `out`. Read-only opens
// neither make the file nor change its journal.
Outcome openChecked(const std::filesystem::path& file, bool readOnly, std::unique_ptr<SettingsStore::Db>& result,
                    Values& out, std::string& why) {
  auto db = std::make_unique<SettingsStore::Db>();
  auto failed = [&](int rc) {
    why = message(db->handle, rc);
    return classify(rc);
  };
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (int rc = sqlite3_open_v2(file.c_str(), &db->handle, flags, nullptr); rc != SQLITE_OK) return failed(rc);
  sqlite3_extended_result_codes(db->handle, 1);
  sqlite3_busy_timeout(db->handle, 2000);
  // WAL with full sync: each committed write is on disk when the call returns.
  if (!readOnly) {
    for (const char* sql : {kJournalMode, "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)"})
      if (int rc = sqlite3_exec(db->handle, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return failed(rc);
  }
  {
    Statement check;
    if (int rc = sqlite3_prepare_v2(db->handle, "PRAGMA quick_check", -1, &check.st, nullptr); rc != SQLITE_OK)
      return failed(rc);
    int rc = sqlite3_step(check.st);
    if (rc != SQLITE_ROW) return failed(rc);
    if (columnText(check.st, 0) != "ok") {
      why = "the integrity check failed: " + columnText(check.st, 0);
      return Outcome::Unreadable;
    }
  }
  Values values;
  {
    Statement read;
    if (int rc = sqlite3_prepare_v2(db->handle, "SELECT key, ival, sval FROM prefs", -1, &read.st, nullptr);
        rc != SQLITE_OK)
      return failed(rc);
    int rc;
    while ((rc = sqlite3_step(read.st)) == SQLITE_ROW) {
      // A row without a key (written by some other program) names nothing the game could ask for.
      if (sqlite3_column_type(read.st, 0) == SQLITE_NULL) continue;
      std::string key = columnText(read.st, 0);
      if (sqlite3_column_type(read.st, 2) != SQLITE_NULL)
        values[key] = columnText(read.st, 2);
      else
        values[key] = static_cast<int>(sqlite3_column_int64(read.st, 1));
    }
    if (rc != SQLITE_DONE) return failed(rc);
  }
  if (!readOnly) {
    // A file we may read but not write (its directory or itself read-only)
    // would fail every write; say so once, now.
    if (sqlite3_db_readonly(db->handle, "main") == 1) {
      why = "the file is read-only";
      return Outcome::Unavailable;
    }
    if (int rc = sqlite3_prepare_v2(db->handle,
                                    "INSERT INTO prefs (key, ival, sval) VALUES (?1, ?2, ?3) "
                                    "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                                    -1, &db->upsert, nullptr);
        rc != SQLITE_OK)
      return failed(rc);
    result = std::move(db);
  }
  out = std::move(values);
  return Outcome::Ok;
}

// Renames without ever replacing a file that is already there.
bool renameNoReplace(const std::string& from, const std::string& to, int& error) {
#if defined(__EMSCRIPTEN__)
  // One page alone uses its file system, and it has no other thread: nothing
  // can take the name between the look and the rename.
  std::error_code ec;
  if (std::filesystem::exists(to, ec)) {
    error = EEXIST;
    return false;
  }
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  if (error != EINVAL && error != ENOSYS) return false;
  // A file system without the flag: a hard link fails when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  ::unlink(from.c_str());
  return true;
#endif
}

// Moves an unreadable store and its write-ahead log to the first free name
// "<file>.broken-<stamp>[-N]". Empty when it could not be moved.
std::string moveAside(const std::filesystem::path& file, const std::string& stamp, std::string& why) {
  const std::string from = file.string();
  for (int n = 0; n < 1000; ++n) {
    std::string to = from + ".broken-" + stamp;
    if (n) to += '-' + std::to_string(n);
    // The log goes first, under its own free name, so the file never ends up
    // beside a log that is not its own.
    std::error_code ec;
    if (std::filesystem::exists(to, ec) || std::filesystem::exists(to + "-wal", ec)) continue;
    int error = 0;
    bool hasWal = std::filesystem::exists(from + "-wal", ec) || std::filesystem::is_symlink(from + "-wal", ec);
    if (hasWal && !renameNoReplace(from + "-wal", to + "-wal", error)) {
      if (error == EEXIST) continue;
      why = "its log " + from + "-wal cannot be moved: " + std::strerror(error);
      return {};
    }
    if (!renameNoReplace(from, to, error)) {
      // The log goes back beside its file, whatever happens next.
      int ignored = 0;
      if (hasWal) renameNoReplace(to + "-wal", from + "-wal", ignored);
      if (error == EEXIST) continue;
      why = std::string("it cannot be moved: ") + std::strerror(error);
      return {};
    }
    // The shared-memory index only mirrors the log; the next open rebuilds it.
    std::filesystem::remove(from + "-shm", ec);
    return to;
  }
  why = "no free name to move it to";
  return {};
}

}  // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, Log* log,
                                                   std::function<std::string()> stamp) {
  auto store = std::make_unique<SettingsStore>();
  store->log_ = log;
  auto say = [&](const std::string& text) {
    if (log) log->write(text);
  };
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string why;
  Outcome outcome = openChecked(file, false, store->db_, store->values_, why);
  if (outcome == Outcome::Ok) return store;

  if (outcome == Outcome::Unreadable) {
    // Not a store at all: keep it for whoever wants to look, and start afresh.
    std::string notMoved;
    std::string aside = moveAside(file, stamp ? stamp() : std::string("old"), notMoved);
    if (aside.empty()) {
      store->problem_ = "the settings store " + file.string() + " cannot be read (" + why + ") and " + notMoved;
      say(store->problem_ + "; settings last for this run only");
      return store;
    }
    std::string again;
    if (openChecked(file, false, store->db_, store->values_, again) == Outcome::Ok) {
      say("the settings store could not be read (" + why + "); moved it to " + aside + " and started a new one");
      return store;
    }
    store->values_.clear();
    store->loaded_ = false;
    store->problem_ = "the settings store could not be read (" + why + "), was moved to " + aside +
                      ", and a new one cannot be made (" + again + ")";
    say(store->problem_ + "; settings last for this run only");
    return store;
  }

  // Passing trouble: the file stays as it is. What can still be read is played
  // with; nothing is written to it this run.
  store->problem_ = "the settings store " + file.string() + " cannot be used (" + why + ")";
  std::unique_ptr<Db> none;
  std::string readWhy;
  if (std::filesystem::exists(file, ec) && openChecked(file, true, none, store->values_, readWhy) == Outcome::Ok) {
    say(store->problem_ + "; its settings are read, and changes last for this run only");
  } else {
    store->values_.clear();
    store->loaded_ = false;
    say(store->problem_ + "; settings last for this run only");
  }
  return store;
}

void SettingsStore::attach(Log* log, Trace* trace) {
  log_ = log;
  trace_ = trace;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return 0;
}

std::string SettingsStore::getText(std::string_view key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return {};
}

bool SettingsStore::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  if (trace_) trace_->event("pref").field("key", key).field("value", value);
  return write(key, value);
}

bool SettingsStore::setText(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  if (trace_) trace_->event("pref").field("key", key).field("value", value);
  return write(key, std::string(value));
}

bool SettingsStore::write(std::string_view key, const Value& value) {
  if (!db_) return false;
  sqlite3_stmt* st = db_->upsert;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_int64(st, 2, *i);
    sqlite3_bind_null(st, 3);
  } else {
    const auto& s = std::get<std::string>(value);
    sqlite3_bind_null(st, 2);
    sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) {
    if (written_) written_(key);
    return true;
  }
  reportWriteFailure(message(db_->handle, rc));
  return false;
}

bool SettingsStore::deleteAll() {
  values_.clear();
  if (!db_) return false;
  if (int rc = sqlite3_exec(db_->handle, "DELETE FROM prefs", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
    reportWriteFailure(message(db_->handle, rc));
    return false;
  }
  if (written_) written_({});
  return true;
}

void SettingsStore::reportWriteFailure(const std::string& why) {
  problem_ = "a setting could not be saved (" + why + ")";
  // Once a run: a full disk would otherwise fill the log as fast as the game writes.
  if (writeFailureReported_ || !log_) return;
  writeFailureReported_ = true;
  log_->write(problem_ + "; it lasts for this run only");
}

std::filesystem::path defaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pricklet";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "pricklet";
}

}  // namespace engine
