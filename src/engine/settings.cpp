#include "engine/settings.h"

#include <sqlite3.h>

#include <cstdlib>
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

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Opens the file, checks it and reads every value. Null when any of it fails.
std::unique_ptr<SettingsStore::Db> openChecked(const std::filesystem::path& file,
                                               std::map<std::string, SettingsStore::Value, std::less<>>& out,
                                               std::string& why) {
  auto db = std::make_unique<SettingsStore::Db>();
  if (sqlite3_open_v2(file.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    why = db->handle ? sqlite3_errmsg(db->handle) : "cannot open";
    return nullptr;
  }
  sqlite3_busy_timeout(db->handle, 2000);
  // WAL with full sync: each committed write is on disk when the call returns.
  if (!exec(db->handle, "PRAGMA journal_mode=WAL") || !exec(db->handle, "PRAGMA synchronous=FULL") ||
      !exec(db->handle, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT)")) {
    why = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  sqlite3_stmt* check = nullptr;
  bool ok = sqlite3_prepare_v2(db->handle, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!ok) {
    why = "integrity check failed";
    return nullptr;
  }
  sqlite3_stmt* read = nullptr;
  if (sqlite3_prepare_v2(db->handle, "SELECT key, ival, sval FROM prefs", -1, &read, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  int rc;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
    if (sqlite3_column_type(read, 2) != SQLITE_NULL)
      out[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, 2)));
    else
      out[key] = static_cast<int>(sqlite3_column_int64(read, 1));
  }
  sqlite3_finalize(read);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db->handle);
    out.clear();
    return nullptr;
  }
  if (sqlite3_prepare_v2(db->handle,
                         "INSERT INTO prefs (key, ival, sval) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                         -1, &db->upsert, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  return db;
}

}  // namespace

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, Log* log,
                                                   std::function<std::string()> stamp) {
  auto store = std::make_unique<SettingsStore>();
  store->log_ = log;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string why;
  store->db_ = openChecked(file, store->values_, why);
  if (store->db_) return store;

  // Unreadable: keep it for whoever wants to look, and start afresh.
  std::string aside = file.string() + ".broken-" + (stamp ? stamp() : std::string("old"));
  std::filesystem::rename(file, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ec);
  store->values_.clear();
  std::string again;
  store->db_ = openChecked(file, store->values_, again);
  if (log) {
    if (store->db_)
      log->write("the settings store could not be read (" + why + "); moved it to " + aside + " and started a new one");
    else
      log->write("the settings store could not be opened (" + again + "); settings last for this run only");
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

void SettingsStore::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  if (trace_) trace_->event("pref").field("key", key).field("value", value);
  write(key, value);
}

void SettingsStore::setText(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  if (trace_) trace_->event("pref").field("key", key).field("value", value);
  write(key, std::string(value));
}

void SettingsStore::write(std::string_view key, const Value& value) {
  if (!db_) return;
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
  if (sqlite3_step(st) != SQLITE_DONE) reportWriteFailure(sqlite3_errmsg(db_->handle));
  sqlite3_reset(st);
}

void SettingsStore::deleteAll() {
  values_.clear();
  if (db_ && !exec(db_->handle, "DELETE FROM prefs")) reportWriteFailure(sqlite3_errmsg(db_->handle));
}

void SettingsStore::reportWriteFailure(const std::string& why) {
  // Once a run: a full disk would otherwise fill the log as fast as the game writes.
  if (writeFailureReported_ || !log_) return;
  writeFailureReported_ = true;
  log_->write("a setting could not be saved (" + why + "); it lasts for this run only");
}

std::filesystem::path defaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pricklet";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "pricklet";
}

}  // namespace engine
