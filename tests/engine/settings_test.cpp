// The settings store: values, durability across a hard kill, broken files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

#include "engine/engine.h"
#include "faulty_vfs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct SettingsTest : ::testing::Test {
  fs::path dir;
  fs::path file;
  Log log;
  Trace trace;
  SettingsTest() {
    dir = fs::temp_directory_path() / ("pricklet-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = dir / kSettingsFileName;
    trace.keepLines();
    log.setTrace(&trace);
    log.setQuiet(true);
  }
  ~SettingsTest() override { fs::remove_all(dir); }
  std::unique_ptr<SettingsStore> open() {
    return SettingsStore::open(file, &log, [] { return std::string("stamp"); });
  }
  // The names in the store's directory, but SQLite's passing companions.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename().string();
      if (!n.ends_with("-wal") && !n.ends_with("-shm")) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  int logged(const std::string& text) const {
    int n = 0;
    for (auto& l : trace.lines()) n += l.find(text) != std::string::npos;
    return n;
  }
  void writeGarbage() {
    fs::create_directories(dir);
    std::ofstream f(file, std::ios::binary);
    f << "this is not a database, it is a cactus";
    f << std::string(8192, '\x7f');
  }
};

}  // namespace

TEST_F(SettingsTest, AbsentKeysReadZeroOrEmptyAndValuesKeepTheirType) {
  auto s = open();
  EXPECT_TRUE(s->persistent());
  EXPECT_FALSE(s->hasKey("Best"));
  EXPECT_EQ(s->getInt("Best"), 0);
  EXPECT_EQ(s->getText("Best"), "");
  s->setInt("Best", -7);
  s->setText("Name", "it's \"quoted\"; DROP TABLE prefs; --");
  EXPECT_EQ(s->getText("Best"), "");  // a number is not a text
  EXPECT_EQ(s->getInt("Name"), 0);
  s.reset();
  auto again = open();
  EXPECT_EQ(again->getInt("Best"), -7);
  EXPECT_EQ(again->getText("Name"), "it's \"quoted\"; DROP TABLE prefs; --");
  again->deleteAll();
  EXPECT_FALSE(open()->hasKey("Best"));
}

TEST_F(SettingsTest, WrittenIsToldForEachWriteToTheFileAndNeverForMemory) {
  std::vector<std::string> written;
  auto s = open();
  s->onWritten([&](std::string_view key) { written.emplace_back(key); });
  s->setInt("Doctor", 2);
  s->setText("Pack", "One");
  s->deleteAll();
  EXPECT_EQ(written, (std::vector<std::string>{"Doctor", "Pack", ""}));
  SettingsStore memory;
  memory.onWritten([&](std::string_view key) { written.emplace_back(key); });
  memory.setInt("Doctor", 3);
  memory.deleteAll();
  EXPECT_EQ(written.size(), 3u);
}

TEST_F(SettingsTest, WritesAppearInTheTrace) {
  auto s = open();
  s->attach(&log, &trace);
  s->setInt("Doctor", 2);
  s->setText("Pack", "One");
  ASSERT_EQ(trace.lines().size(), 2u);
  EXPECT_EQ(trace.lines()[0], R"({"f":0,"t":0,"ev":"pref","key":"Doctor","value":2})");
  EXPECT_EQ(trace.lines()[1], R"({"f":0,"t":0,"ev":"pref","key":"Pack","value":"One"})");
}

TEST_F(SettingsTest, EveryAcknowledgedWriteSurvivesAKillNine) {
  constexpr int kKeys = 40;
  int ack[2];
  ASSERT_EQ(::pipe(ack), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ack[0]);
    Log quiet;
    quiet.setQuiet(true);
    auto s = SettingsStore::open(file, &quiet, nullptr);
    for (int i = 1;; ++i) {
      s->setInt("k" + std::to_string(i % kKeys), i);
      if (::write(ack[1], &i, sizeof i) != sizeof i) ::_exit(1);  // acknowledged after the write returned
    }
  }
  ::close(ack[1]);
  std::map<int, int> acknowledged;  // key -> last acknowledged value
  int i = 0;
  while (i < 3000 && ::read(ack[0], &i, sizeof i) == sizeof i) acknowledged[i % kKeys] = i;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ack[0]);
  ASSERT_GE(i, 3000);

  auto s = open();
  for (auto [key, value] : acknowledged) {
    std::string name = "k" + std::to_string(key);
    ASSERT_TRUE(s->hasKey(name)) << name;
    EXPECT_GE(s->getInt(name), value) << name;
    EXPECT_EQ(s->getInt(name) % kKeys, key) << name;  // never a torn or foreign value
  }
}

TEST_F(SettingsTest, ABrokenFileIsMovedAsideUnderAFreshNameAndTheGameStartsWithANewStore) {
  writeGarbage();
  auto s = open();
  EXPECT_TRUE(s->persistent());
  EXPECT_FALSE(s->hasKey("Best"));
  EXPECT_TRUE(fs::exists(file.string() + ".broken-stamp"));
  EXPECT_EQ(logged("moved it to " + file.string() + ".broken-stamp and started a new one"), 1);
  s->setInt("Best", 3);
  s.reset();
  EXPECT_EQ(open()->getInt("Best"), 3);

  // Broken again in the same second: the first file set aside is kept.
  writeGarbage();
  open();
  EXPECT_TRUE(fs::exists(file.string() + ".broken-stamp-1"));
  EXPECT_EQ(fs::file_size(file.string() + ".broken-stamp"), fs::file_size(file.string() + ".broken-stamp-1"));
  EXPECT_EQ(logged("moved it to " + file.string() + ".broken-stamp-1"), 1);
}

TEST_F(SettingsTest, RowsWithoutAKeyAreSkipped) {
  fs::create_directories(dir);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         // Without NOT NULL, SQLite lets a text primary key be NULL.
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY, ival INTEGER, sval TEXT);"
                         "INSERT INTO prefs VALUES (NULL, 1, NULL), (NULL, NULL, 'x'), ('Best', 4, NULL);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto s = open();
  EXPECT_TRUE(s->setInt("Doctor", 1));
  EXPECT_EQ(s->entries().size(), 2u);
  EXPECT_EQ(s->getInt("Best"), 4);
  EXPECT_EQ(names(), std::vector<std::string>{kSettingsFileName});
}

// Each fault of the disk, first while the store opens and then while the game
// writes to it: the saved values are never lost and the file never moved; the
// run plays on with what it has in memory.
TEST_F(SettingsTest, NoPassingFaultLosesTheSavedValuesOrMovesTheFile) {
  using testing_vfs::Fault;
  testing_vfs::FaultyVfs vfs;
  for (Fault fault : {Fault::OpenFails, Fault::ReadFails, Fault::WriteFails, Fault::DiskFull, Fault::LockHeld,
                      Fault::ReadersLockedOut, Fault::ReadOnly, Fault::NoJournal}) {
    SCOPED_TRACE(testing_vfs::name(fault));
    fs::remove_all(dir);
    {
      auto s = open();
      ASSERT_TRUE(s->setInt("Best", 7));
      ASSERT_TRUE(s->setText("Pack", "One"));
    }
    const auto before = names();

    vfs.set(fault);
    {
      auto s = open();
      if (s->loaded()) {
        EXPECT_EQ(s->getInt("Best"), 7);
        EXPECT_EQ(s->getText("Pack"), "One");
      }
      EXPECT_FALSE(s->setInt("Best", 1));
      EXPECT_GT(vfs.failures(), 0);
      EXPECT_FALSE(s->problem().empty());
      EXPECT_EQ(s->getInt("Best"), 1);  // the run goes on with its own value
    }
    EXPECT_EQ(names(), before);
    vfs.set(Fault::None);
    {
      auto s = open();
      EXPECT_TRUE(s->persistent());
      EXPECT_EQ(s->getInt("Best"), 7);
      EXPECT_EQ(s->getText("Pack"), "One");
      // The fault strikes a store already open.
      vfs.set(fault);
      bool saved = s->setInt("Best", 8);
      EXPECT_EQ(s->getInt("Best"), 8);
      if (!saved) {
        EXPECT_FALSE(s->problem().empty());
      }
      vfs.set(Fault::None);
    }
    EXPECT_EQ(names(), before);
    auto s = open();
    EXPECT_GE(s->getInt("Best"), 7);
    EXPECT_EQ(s->getText("Pack"), "One");
    EXPECT_EQ(logged(".broken"), 0);
  }
}

// Another program's lock, through the faulty file system (whose sleeps are
// counted, not slept): no frame waits more than its 5 ms, later writes of the
// frame and the tries between frames do not wait at all, the newest value per
// key lands once the lock goes, and the log says so twice in all.
TEST_F(SettingsTest, ALockHeldByAnotherProgramNeverStallsAFrameAndTheValuesLandOnceItGoes) {
  using testing_vfs::Fault;
  testing_vfs::FaultyVfs vfs;
  auto s = open();
  // Only what reached the file is told written (the browser copies the file
  // to its lasting storage then): the waiting changes once they land.
  std::vector<std::string> written;
  s->onWritten([&](std::string_view key) { written.emplace_back(key); });
  ASSERT_TRUE(s->setInt("Best", 1));
  ASSERT_TRUE(s->setText("Guide", "Done"));

  vfs.set(Fault::LockHeld);
  EXPECT_FALSE(s->setInt("Best", 2));
  EXPECT_GT(vfs.slept(), 0);
  EXPECT_LE(vfs.slept(), 5000);
  const long long firstFrame = vfs.slept();
  EXPECT_FALSE(s->setInt("Best", 3));
  EXPECT_FALSE(s->setInt("Doctor", 1));
  EXPECT_EQ(vfs.slept(), firstFrame) << "the rest of the frame joins the waiting changes";
  for (int frame = 0; frame < 200; ++frame) {
    s->betweenFrames();
    EXPECT_FALSE(s->setInt("Best", 4 + frame % 2));
  }
  EXPECT_EQ(vfs.slept(), firstFrame) << "tries between frames never wait";
  EXPECT_GT(vfs.failures(), 10) << "it kept trying";
  EXPECT_EQ(s->getInt("Best"), 5);
  EXPECT_EQ(s->waiting(), 2u);  // Best and Doctor, newest values only
  EXPECT_EQ(logged("saving waits"), 1);
  EXPECT_EQ(written, (std::vector<std::string>{"Best", "Guide"}));

  vfs.set(Fault::None);
  for (int frame = 0; frame < 64 && s->waiting(); ++frame) s->betweenFrames();
  EXPECT_EQ(s->waiting(), 0u);
  EXPECT_EQ(logged("saving caught up: saved 2 waiting changes"), 1);
  EXPECT_EQ(written, (std::vector<std::string>{"Best", "Guide", "Best", "Doctor"}));
  EXPECT_TRUE(s->setInt("Kitchen Pack", 2)) << "once caught up, writes are durable at once again";
  s.reset();
  auto again = open();
  EXPECT_EQ(again->getInt("Best"), 5);
  EXPECT_EQ(again->getInt("Doctor"), 1);
  EXPECT_EQ(again->getText("Guide"), "Done");
  EXPECT_EQ(again->getInt("Kitchen Pack"), 2);
}

// The same with a real second connection: one holding the write lock, one
// keeping even readers out (exclusive locking), each released at some point
// or only at the end. The quit's flush saves what waited; 40 writes under the
// lock take nowhere near the two seconds a write used to wait.
TEST_F(SettingsTest, ASecondConnectionsLockDelaysSavingButNeverLosesAChangeOnceItGoes) {
  struct Case {
    const char* name;
    const char* lock;
    bool releasedBeforeQuit;
  };
  for (const Case c : {Case{"write lock", "BEGIN IMMEDIATE", true}, Case{"write lock", "BEGIN IMMEDIATE", false},
                       Case{"readers kept out", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    open()->setInt("Best", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
    {
      const auto start = std::chrono::steady_clock::now();
      auto s = open();
      for (int frame = 0; frame < 40; ++frame) {
        s->setInt("Doctor", frame);
        s->betweenFrames();
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // was 80 s
      EXPECT_EQ(s->getInt("Doctor"), 39);
      if (c.releasedBeforeQuit) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
      }
      EXPECT_EQ(s->flush(), c.releasedBeforeQuit);
    }
    if (other) {
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("Best"), 1);
    EXPECT_EQ(s->getInt("Doctor"), c.releasedBeforeQuit ? 39 : 0);
  }
}

// A store locked even for readers at start-up: the run starts with the
// defaults after a short wait, and reads the store once it frees, keeping
// its own changes over the file's.
TEST_F(SettingsTest, AStoreLockedAtStartUpIsReadOnceItFreesAndThisRunsChangesWin) {
  using testing_vfs::Fault;
  testing_vfs::FaultyVfs vfs;
  {
    auto s = open();
    s->setInt("Best", 7);
    s->setInt("Doctor", 1);
  }
  vfs.set(Fault::ReadersLockedOut);
  auto s = open();
  EXPECT_LE(vfs.slept(), 200'000);
  EXPECT_FALSE(s->loaded());
  EXPECT_EQ(s->getInt("Best"), 0);
  EXPECT_EQ(logged("is locked by another program"), 1);
  EXPECT_FALSE(s->setInt("Doctor", 2));
  const long long slept = vfs.slept();
  for (int frame = 0; frame < 100; ++frame) s->betweenFrames();
  EXPECT_EQ(vfs.slept(), slept) << "tries to open between frames never wait";
  EXPECT_FALSE(s->loaded());

  vfs.set(Fault::None);
  for (int frame = 0; frame < 64 && !s->loaded(); ++frame) s->betweenFrames();
  ASSERT_TRUE(s->loaded());
  EXPECT_EQ(s->getInt("Best"), 7);
  EXPECT_EQ(s->getInt("Doctor"), 2);
  EXPECT_EQ(s->waiting(), 0u);
  EXPECT_EQ(logged("the settings store is free again"), 1);
  s.reset();
  EXPECT_EQ(open()->getInt("Doctor"), 2);
}

// A store that cannot be written is still read, and the log names why; the
// file is never moved. Each blockage is one a player can meet: a blocked log
// or journal, a link to nothing.
TEST_F(SettingsTest, AStoreThatCannotBeWrittenIsStillReadAndTheReasonIsNamed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> block;
    const char* reason;
  };
  const Case cases[] = {
      {"log a directory", [](const fs::path& f) { fs::create_directory(f.string() + "-wal"); }, "-wal is a directory"},
      {"journal a directory", [](const fs::path& f) { fs::create_directory(f.string() + "-journal"); },
       "-journal is a directory"},
      {"log a link to nothing", [](const fs::path& f) { fs::create_symlink("/no/such/file", f.string() + "-wal"); },
       "-wal is a link to nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    {
      auto s = open();
      s->setInt("pricklet.muted", 1);
      s->setText("Guide", "Done");
    }
    c.block(file);
    const auto before = names();
    const int said = logged("its settings are read, and changes last for this run only");
    auto s = open();
    EXPECT_TRUE(s->loaded());
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->getInt("pricklet.muted"), 1);
    EXPECT_EQ(s->getText("Guide"), "Done");
    EXPECT_NE(s->problem().find(c.reason), std::string::npos) << s->problem();
    EXPECT_EQ(logged("its settings are read, and changes last for this run only"), said + 1);
    EXPECT_FALSE(s->setInt("pricklet.muted", 0));
    EXPECT_EQ(s->getInt("pricklet.muted"), 0);
    EXPECT_EQ(names(), before);
  }
}

// Numbers edited by hand beyond 32 bits read as the nearest 32-bit value,
// once logged, never wrapped; the file keeps what it holds, and the key is
// there as before.
TEST_F(SettingsTest, StoredNumbersBeyondThirtyTwoBitsReadAsTheNearestOne) {
  fs::create_directories(dir);
  open()->setInt("Best", 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const char* edit =
      "INSERT INTO prefs VALUES ('Big', 1099511627776, NULL), ('Edge', 2147483648, NULL),"
      "('Low', -2147483649, NULL), ('Huge', 1e300, NULL), ('Tiny', -1e300, NULL), ('Max', 2147483647, NULL),"
      "('Half', 2.5, NULL)";
  ASSERT_EQ(sqlite3_exec(db, edit, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::map<std::string, int> expected = {{"Big", 2147483647},  {"Edge", 2147483647}, {"Low", -2147483648},
                                               {"Huge", 2147483647}, {"Tiny", -2147483648}, {"Max", 2147483647},
                                               {"Half", 2}};
  for (int run = 0; run < 2; ++run) {
    auto s = open();
    for (auto [key, value] : expected) {
      EXPECT_TRUE(s->hasKey(key)) << key;
      EXPECT_EQ(s->getInt(key), value) << key;
    }
  }
  EXPECT_EQ(logged("holds a number outside 32 bits"), 5);  // once each, for as long as the log lives
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'Big'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int64(st, 0), 1099511627776) << "reading rewrote the file";
  sqlite3_finalize(st);
  sqlite3_close(db);
}
