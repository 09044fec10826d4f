// A SQLite file system for tests that fails on demand, the way a full disk, a
// lock held by another program or a directory gone read-only would fail.
//
// It wraps the real one and becomes the default while installed, so code under
// test opens its files through it without knowing.
#pragma once

namespace testing_vfs {

enum class Fault {
  None,
  OpenFails,     // the database file does not open
  ReadFails,     // every read is an I/O error
  WriteFails,    // every write is an I/O error
  DiskFull,      // every write finds the disk full
  LockHeld,      // another program holds the write lock, for longer than any wait
  ReadersLockedOut,  // another program keeps even readers out (an exclusive lock)
  ReadOnly,      // the file opens for reading only
  NoJournal,     // the write-ahead log or journal cannot be made
};

const char* name(Fault fault);

// Installs the faulty file system as the default one for as long as it lives.
// Waits for a lock take no time: the busy wait is driven by a clock of its own.
class FaultyVfs {
 public:
  FaultyVfs();
  ~FaultyVfs();
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  void set(Fault fault);
  // How often the fault made a call fail since it was set.
  int failures() const;
  // Microseconds SQLite asked to sleep (waiting for a lock) since the fault was set.
  long long slept() const;
};

}  // namespace testing_vfs
