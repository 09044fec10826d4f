// The settings store: values, durability across a hard kill, broken files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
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
                      Fault::ReadOnly, Fault::NoJournal}) {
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

TEST_F(SettingsTest, AFailedWriteIsLoggedOnceAndTheValueStaysReadable) {
  auto s = open();
  // Only what reached the file is reported written (the browser copies the
  // file to its lasting storage then).
  std::vector<std::string> written;
  s->onWritten([&](std::string_view key) { written.emplace_back(key); });
  s->setInt("Best", 1);
  // Another program holding the write lock makes every write fail (after the
  // busy wait), as a full disk or a read-only file would.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->setInt("Best", 5);
  s->setInt("Best", 6);
  EXPECT_EQ(s->getInt("Best"), 6);
  int failures = 0;
  for (auto& l : trace.lines()) failures += l.find("could not be saved") != std::string::npos;
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(written, std::vector<std::string>{"Best"});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  s.reset();
  EXPECT_EQ(open()->getInt("Best"), 1);  // what failed was never stored
}
