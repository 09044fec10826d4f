#include "engine/settings.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

struct SettingsStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  // Milliseconds the busy handler may still sleep before it gives up.
  int waitLeft = 0;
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

using Values = SettingsStore::Values;

// Why an open failed decides what may be done to the file. Only SQLite saying
// the bytes are not a database, or a damaged one, makes a file unreadable for
// good. Another program's lock passes by itself: the store is tried again.
// Everything else (full, read-only, an I/O error, a journal that cannot be
// made) passes too, and the file must be left exactly as it is.
enum class Outcome { Ok, Unreadable, Locked, Unavailable };

bool isLock(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Outcome classify(int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return Outcome::Unreadable;
  return isLock(rc) ? Outcome::Locked : Outcome::Unavailable;
}

// Sleeps in SQLite's own steps while the handle's budget lasts. Counting the
// sleeps, not a clock, bounds the wait: the runtime reads no clock.
int onBusy(void* data, int tries) {
  int& left = *static_cast<int*>(data);
  if (left <= 0) return 0;
  const int ms = std::min(left, std::clamp(tries + 1, 1, 20));
  sqlite3_sleep(ms);
  left -= ms;
  return 1;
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

// A stored number as the game's 32-bit integer: one out of range (edited by
// hand, or by another program) reads as the nearest one, never wrapped.
int clampedInt(sqlite3_stmt* st, int column, bool& clamped) {
  constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (sqlite3_column_type(st, column) == SQLITE_FLOAT) {
    const double d = sqlite3_column_double(st, column);
    clamped = !(d >= lo && d <= hi);
    if (std::isnan(d)) return 0;
    return static_cast<int>(std::clamp(d, static_cast<double>(lo), static_cast<double>(hi)));
  }
  const std::int64_t v = sqlite3_column_int64(st, column);
  clamped = v < lo || v > hi;
  return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi));
}

// How the file is opened: to write it; to read it, taking SQLite's locks and
// its journal into account; or as a file nobody changes, which needs neither
// the journal's files nor a writable directory.
enum class Mode { Write, Read, Unchanging };

// `file:` names take %, ? and # as syntax.
std::string uriOf(const std::filesystem::path& file) {
  std::string out = "file:";
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out + "?immutable=1";
}

}  // namespace

struct SettingsStore::Opened {
  Values values;
  std::vector<std::string> clamped;  // keys whose numbers were out of range
};

namespace {

using Opened = SettingsStore::Opened;

// SQLite's own check of the file; the result code, or SQLITE_CORRUPT with
// `why` when the file fails it.
int checkIntegrity(sqlite3* handle, std::string& why) {
  Statement check;
  if (int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &check.st, nullptr); rc != SQLITE_OK) return rc;
  if (int rc = sqlite3_step(check.st); rc != SQLITE_ROW) return rc;
  if (columnText(check.st, 0) == "ok") return SQLITE_OK;
  why = "the integrity check failed: " + columnText(check.st, 0);
  return SQLITE_CORRUPT;
}

// Every row of the table into `opened`; a result code.
int readValues(sqlite3* handle, Opened& opened) {
  Statement read;
  if (int rc = sqlite3_prepare_v2(handle, "SELECT key, ival, sval FROM prefs", -1, &read.st, nullptr); rc != SQLITE_OK)
    return rc;
  int rc;
  while ((rc = sqlite3_step(read.st)) == SQLITE_ROW) {
    // A row without a key (written by some other program) names nothing the game could ask for.
    if (sqlite3_column_type(read.st, 0) == SQLITE_NULL) continue;
    std::string key = columnText(read.st, 0);
    if (sqlite3_column_type(read.st, 2) != SQLITE_NULL) {
      opened.values[key] = columnText(read.st, 2);
      continue;
    }
    bool clamped = false;
    opened.values[key] = clampedInt(read.st, 1, clamped);
    if (clamped) opened.clamped.push_back(key);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens the file, checks it and reads every value. Only the Write mode makes
// the file or changes its journal; it keeps the handle in `result`.
Outcome openChecked(const std::filesystem::path& file, Mode mode, int waitMs,
                    std::unique_ptr<SettingsStore::Db>& result, Opened& out, std::string& why) {
  auto db = std::make_unique<SettingsStore::Db>();
  db->waitLeft = waitMs;
  auto failed = [&](int rc) {
    if (why.empty()) why = message(db->handle, rc);
    return classify(rc);
  };
  why.clear();
  const bool writing = mode == Mode::Write;
  const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                            : SQLITE_OPEN_READONLY | (mode == Mode::Unchanging ? SQLITE_OPEN_URI : 0);
  const std::string name = mode == Mode::Unchanging ? uriOf(file) : file.string();
  if (int rc = sqlite3_open_v2(name.c_str(), &db->handle, flags, nullptr); rc != SQLITE_OK) return failed(rc);
  sqlite3_extended_result_codes(db->handle, 1);
  sqlite3_busy_handler(db->handle, onBusy, &db->waitLeft);
  // WAL with full sync: each committed write is on disk when the call returns.
  if (writing) {
    for (const char* sql : {kJournalMode, "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)"})
      if (int rc = sqlite3_exec(db->handle, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) return failed(rc);
  }
  if (int rc = checkIntegrity(db->handle, why); rc != SQLITE_OK) return failed(rc);
  Opened opened;
  if (int rc = readValues(db->handle, opened); rc != SQLITE_OK) return failed(rc);
  if (writing) {
    // A file we may read but not write (its directory or itself read-only)
    // would fail every write; say so once, now.
    if (sqlite3_db_readonly(db->handle, "main") == 1) {
      why = "the file is read-only";
      out = std::move(opened);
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
  out = std::move(opened);
  return Outcome::Ok;
}

// What keeps a store from being written, named better than SQLite's last
// error can (which is often about a journal file it then failed to find).
std::string realReason(const std::filesystem::path& file, const std::string& sqliteWhy) {
  const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  struct statvfs fs {};
  const bool haveFs = ::statvfs(dir.c_str(), &fs) == 0;
  if (haveFs && (fs.f_flag & ST_RDONLY)) return "the file system is read-only";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string companion = file.string() + suffix;
    struct stat st {};
    if (::lstat(companion.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
    if (S_ISDIR(st.st_mode)) return companion + " is a directory";
    struct stat target {};
    if (S_ISLNK(st.st_mode) && ::stat(companion.c_str(), &target) != 0) return companion + " is a link to nothing";
    if (S_ISLNK(st.st_mode) && !S_ISREG(target.st_mode)) return companion + " links to something that is not a file";
    if (!S_ISLNK(st.st_mode)) return companion + " is not a file";
  }
  if (haveFs && fs.f_bavail == 0) return "the disk is full";
  if (::access(dir.c_str(), W_OK) != 0) return "the directory " + dir + " cannot be written (" + std::strerror(errno) + ")";
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT)
    return "the file cannot be written (" + std::string(std::strerror(errno)) + ")";
  return sqliteWhy;
}

void bindRow(sqlite3_stmt* st, std::string_view key, const SettingsStore::Value& value) {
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
}

std::string waitingChanges(std::size_t n) {
  return n == 1 ? "1 waiting change" : std::to_string(n) + " waiting changes";
}

// Tries between frames come at 1, 2, 4 ... frames apart, at most about half
// a second at 60 frames a second.
constexpr int kMaxBackOff = 32;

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

SettingsStore::~SettingsStore() {
  // The last try, should the program not have flushed: short, and nothing
  // said, since the log may already be gone.
  log_ = nullptr;
  trace_ = nullptr;
  if (!pending_.empty() && db_) writePending(waits_.frameMs);
}

void SettingsStore::say(const std::string& text) {
  if (log_) log_->write(text);
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, Log* log,
                                                   std::function<std::string()> stamp, Waits waits) {
  auto store = std::make_unique<SettingsStore>();
  store->log_ = log;
  store->file_ = file;
  store->stamp_ = std::move(stamp);
  store->waits_ = waits;
  store->frameWaitLeft_ = waits.frameMs;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  store->openFile();
  return store;
}

// Opens the file for writing and reads it; on trouble, does what the trouble
// allows. Called at start-up and, while a lock kept the store shut, between
// frames without waiting.
void SettingsStore::openFile() {
  const bool retry = lockedAtStart_;
  std::string why;
  Opened opened;
  Outcome outcome = openChecked(file_, Mode::Write, retry ? 0 : waits_.openMs, db_, opened, why);
  if (outcome == Outcome::Ok) return adopt(std::move(opened), retry);

  if (outcome == Outcome::Locked) {
    // Another program keeps even readers out. The run starts with the
    // defaults and reads the store once it is free.
    if (retry) return;
    lockedAtStart_ = true;
    loaded_ = false;
    retryIn_ = backOff_ = 1;
    problem_ = "the settings store " + file_.string() + " is locked by another program (" + why + ")";
    say(problem_ + "; the game starts with the defaults and reads it once it is free");
    return;
  }
  lockedAtStart_ = false;

  if (outcome == Outcome::Unreadable) {
    // Not a store at all: keep it for whoever wants to look, and start afresh.
    std::string notMoved;
    std::string aside = moveAside(file_, stamp_ ? stamp_() : std::string("old"), notMoved);
    if (aside.empty()) {
      problem_ = "the settings store " + file_.string() + " cannot be read (" + why + ") and " + notMoved;
      loaded_ = false;
      say(problem_ + "; settings last for this run only");
      return;
    }
    std::string again;
    Opened fresh;
    if (openChecked(file_, Mode::Write, waits_.openMs, db_, fresh, again) == Outcome::Ok) {
      say("the settings store could not be read (" + why + "); moved it to " + aside + " and started a new one");
      return adopt(std::move(fresh), retry);
    }
    loaded_ = false;
    problem_ = "the settings store could not be read (" + why + "), was moved to " + aside +
               ", and a new one cannot be made (" + again + ")";
    say(problem_ + "; settings last for this run only");
    return;
  }
  // Opened, and read, but not writable: what was read is played with.
  if (why == "the file is read-only") {
    adopt(std::move(opened), retry);
    pending_.clear();
    problem_ = "the settings store " + file_.string() + " cannot be written (" + realReason(file_, why) + ")";
    say(problem_ + "; its settings are read, and changes last for this run only");
    return;
  }
  openReadOnly(why);
}

// Passing trouble: the file stays as it is, and nothing is written to it
// this run. What can still be read is played with: through SQLite's locks
// and journal if it can, else as a file nobody changes (a read-only file
// system, a blocked journal), which sees what the last clean close left.
void SettingsStore::openReadOnly(const std::string& why) {
  const std::string reason = realReason(file_, why);
  problem_ = "the settings store " + file_.string() + " cannot be used (" + reason + ")";
  std::error_code ec;
  std::unique_ptr<Db> none;
  std::string readWhy;
  Opened opened;
  Outcome read = std::filesystem::exists(file_, ec) ? openChecked(file_, Mode::Read, waits_.openMs, none, opened, readWhy)
                                                   : Outcome::Unavailable;
  // Read as unchanging only when no other program may be changing it: one
  // that holds a lock may be halfway through a write.
  if (read == Outcome::Unavailable && std::filesystem::exists(file_, ec))
    read = openChecked(file_, Mode::Unchanging, 0, none, opened, readWhy);
  if (read == Outcome::Ok) {
    adopt(std::move(opened), false);
    pending_.clear();
    say(problem_ + "; its settings are read, and changes last for this run only");
    return;
  }
  loaded_ = false;
  pending_.clear();
  say(problem_ + "; settings last for this run only");
}

// The file's values join those in memory. Picked up after a lock: what this
// run wrote wins, and is saved now.
void SettingsStore::adopt(Opened opened, bool pickedUp) {
  for (auto& [key, value] : opened.values) values_.emplace(key, std::move(value));
  loaded_ = true;
  // Nothing is written back: the file keeps what was edited into it.
  for (const std::string& key : opened.clamped)
    if (log_)
      log_->once("settings range " + key, "the setting \"" + printable(key) +
                                              "\" holds a number outside 32 bits; it reads as the nearest one");
  if (!pickedUp) return;
  lockedAtStart_ = false;
  problem_.clear();
  say("the settings store is free again: its settings are read, this run's changes kept over them; "
      "rooms already set up keep what they read");
  if (!pending_.empty() && db_) writePending(0);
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
  // While earlier changes wait for a lock, this one joins them: trying now
  // would wait again in this frame, and could save it before the older ones.
  if (lockedAtStart_ || (db_ && !pending_.empty())) {
    pending_[std::string(key)] = value;
    return false;
  }
  if (!db_) return false;
  bindRow(db_->upsert, key, value);
  db_->waitLeft = frameWaitLeft_;
  const int rc = sqlite3_step(db_->upsert);
  frameWaitLeft_ = std::max(0, db_->waitLeft);
  sqlite3_reset(db_->upsert);
  if (rc == SQLITE_DONE) {
    if (written_) written_(key);
    return true;
  }
  if (isLock(rc)) {
    pending_[std::string(key)] = value;
    startWaiting(message(db_->handle, rc));
    return false;
  }
  reportWriteFailure(message(db_->handle, rc));
  return false;
}

void SettingsStore::startWaiting(const std::string& why) {
  retryIn_ = backOff_ = 1;
  if (waitReported_) return;
  waitReported_ = true;
  problem_ = "saving waits: another program holds the settings store (" + why + ")";
  say(problem_ + "; changes are kept and saved once it is free");
}

// Every waiting change in one durable transaction, or none of them.
bool SettingsStore::writePending(int waitMs) {
  if (pending_.empty()) return true;
  sqlite3* h = db_->handle;
  db_->waitLeft = waitMs;
  int rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    bindRow(db_->upsert, it->first, it->second);
    rc = sqlite3_step(db_->upsert);
    sqlite3_reset(db_->upsert);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    const std::size_t saved = pending_.size();
    if (written_)
      for (const auto& [key, value] : pending_) written_(key);
    pending_.clear();
    if (waitReported_) {
      problem_.clear();
      say("saving caught up: saved " + waitingChanges(saved));
    }
    waitReported_ = false;
    return true;
  }
  const std::string why = message(h, rc);
  if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  if (isLock(rc)) return false;
  pending_.clear();
  reportWriteFailure(why);
  return false;
}

void SettingsStore::betweenFrames() {
  frameWaitLeft_ = waits_.frameMs;
  if (!lockedAtStart_ && (pending_.empty() || !db_)) return;
  if (--retryIn_ > 0) return;
  if (lockedAtStart_)
    openFile();
  else
    writePending(0);
  if (lockedAtStart_ || !pending_.empty()) {
    backOff_ = std::min(backOff_ * 2, kMaxBackOff);
    retryIn_ = backOff_;
  }
}

bool SettingsStore::flush() {
  if (lockedAtStart_) {
    // One longer try to open: the run's changes are then saved over the file's.
    lockedAtStart_ = false;
    Opened opened;
    std::string why;
    if (openChecked(file_, Mode::Write, waits_.quitMs, db_, opened, why) != Outcome::Ok) {
      if (!pending_.empty())
        say("not saved at the end: " + waitingChanges(pending_.size()) + "; the settings store stayed locked (" +
            why + ")");
      pending_.clear();
      return false;
    }
  }
  if (pending_.empty() || !db_) return pending_.empty();
  if (writePending(waits_.quitMs)) return true;
  say("not saved at the end: " + waitingChanges(pending_.size()) + "; another program still holds the settings store");
  return false;
}

bool SettingsStore::deleteAll() {
  values_.clear();
  pending_.clear();
  if (!db_) return false;
  db_->waitLeft = waits_.quitMs;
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
