/*
 * Puts a thin layer between SQLite and its default file system, passing calls on unless the chosen
 * fault turns one into an error code. Constructing a FaultyVfs registers the layer; xOpen then
 * wraps each real file, and the wrapper's method table sends later calls through here. The fault
 * and its counters live in one shared state rather than in the object, so instances would
 * overwrite each other's.
 */
#include "faulty_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace testing_vfs {

namespace {

struct State {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
  Fault fault = Fault::None;
  int failures = 0;
  long long slept = 0;
};
State state;

// A match also counts as a failure, so callers test their other conditions first and ask this
// last. Asking about a fault that is not set changes nothing.
bool failing(Fault f) {
  if (state.fault != f) return false;
  ++state.failures;
  return true;
}

// SQLite sees only a sqlite3_file pointer, so base has to stay the first member for the casts
// between the two to hold.
struct File {
  sqlite3_file base;
  sqlite3_file* real;  // the real file's memory, right after this struct
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
  if (failing(Fault::ReadFails)) return SQLITE_IOERR_READ;
  return real(f)->pMethods->xRead(real(f), buf, n, at);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
  if (failing(Fault::WriteFails)) return SQLITE_IOERR_WRITE;
  if (failing(Fault::DiskFull)) return SQLITE_FULL;
  return real(f)->pMethods->xWrite(real(f), buf, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
// WriteFails breaks syncing as well as writing, while DiskFull lets a sync through.
int xSync(sqlite3_file* f, int flags) {
  if (failing(Fault::WriteFails)) return SQLITE_IOERR_FSYNC;
  return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) {
  // Levels rise from SHARED (1) to RESERVED (2) and beyond. Under LockHeld a reader asking for 1
  // gets through and a writer asking for 2 is told busy; ReadersLockedOut below refuses both.
  if (level >= SQLITE_LOCK_RESERVED && failing(Fault::LockHeld)) return SQLITE_BUSY;
  if (failing(Fault::ReadersLockedOut)) return SQLITE_BUSY;
  return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  // A writer holds the write-ahead log's write lock (its first slot); readers
  // share the others, and SQLite's own short waits for those are not ours.
  const bool writeLock = (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE) && offset == 0;
  // Only taking the lock can fail. An unlock carries no SQLITE_SHM_LOCK flag, so it reaches the
  // real file and is not counted.
  if (writeLock && (failing(Fault::LockHeld) || failing(Fault::ReadersLockedOut))) return SQLITE_BUSY;
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return real(f)->pMethods->xFetch(real(f), at, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 tells
// SQLite that the shared-memory and the fetch methods are there to be called.
const sqlite3_io_methods kMethods = {3,       xClose,     xRead,     xWrite,       xTruncate,
                                     xSync,   xFileSize,  xLock,     xUnlock,      xCheckReservedLock,
                                     xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                     xShmBarrier, xShmUnmap, xFetch, xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  // SQLite closes a file whose pMethods is set even when opening it failed, so this is cleared
  // before any early return.
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  const bool main = flags & SQLITE_OPEN_MAIN_DB;
  if (main && failing(Fault::OpenFails)) return SQLITE_CANTOPEN;
  if ((flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) && failing(Fault::NoJournal)) return SQLITE_CANTOPEN;
  // Unlike the other faults, this one lets the open go ahead with weaker flags, so it counts the
  // hit itself. READWRITE and CREATE must go, as they contradict READONLY.
  if (main && state.fault == Fault::ReadOnly) {
    ++state.failures;
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  int rc = state.real->xOpen(state.real, name, file->real, flags, outFlags);
  // Follows what the real open left behind, not rc: if the real file has methods, SQLite must be
  // able to close it through the wrapper.
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return state.real->xDelete(state.real, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return state.real->xAccess(state.real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return state.real->xFullPathname(state.real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return state.real->xDlOpen(state.real, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { state.real->xDlError(state.real, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return state.real->xDlSym(state.real, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { state.real->xDlClose(state.real, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return state.real->xRandomness(state.real, n, out); }
// The busy wait asks to sleep; the test's clock only pretends to.
int xSleep(sqlite3_vfs*, int microseconds) {
  state.slept += microseconds;
  return microseconds;
}
int xCurrentTime(sqlite3_vfs*, double* out) { return state.real->xCurrentTime(state.real, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return state.real->xGetLastError(state.real, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return state.real->xCurrentTimeInt64(state.real, out); }

}  // namespace

const char* name(Fault fault) {
  switch (fault) {
    case Fault::None: return "None";
    case Fault::OpenFails: return "OpenFails";
    case Fault::ReadFails: return "ReadFails";
    case Fault::WriteFails: return "WriteFails";
    case Fault::DiskFull: return "DiskFull";
    case Fault::LockHeld: return "LockHeld";
    case Fault::ReadersLockedOut: return "ReadersLockedOut";
    case Fault::ReadOnly: return "ReadOnly";
    case Fault::NoJournal: return "NoJournal";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

FaultyVfs::FaultyVfs() {
  sqlite3_initialize();
  // Must be looked up before registering below. Afterwards the default would be this layer itself,
  // and each forwarded call would call itself without end.
  state.real = sqlite3_vfs_find(nullptr);
  state.fault = Fault::None;
  state.failures = 0;
  sqlite3_vfs& v = state.vfs;
  v = {};
  // Version 2 covers xCurrentTimeInt64. Version 3 would promise the system call hooks, which stay
  // null here.
  v.iVersion = 2;
  // SQLite allocates this many bytes per open file, enough for the wrapper and the real file
  // behind it. With a 16-byte File and a real size of 120, it is 136.
  v.szOsFile = static_cast<int>(sizeof(File)) + state.real->szOsFile;
  v.mxPathname = state.real->mxPathname;
  v.zName = "faulty";
  v.xOpen = xOpen;
  v.xDelete = xDelete;
  v.xAccess = xAccess;
  v.xFullPathname = xFullPathname;
  v.xDlOpen = xDlOpen;
  v.xDlError = xDlError;
  v.xDlSym = xDlSym;
  v.xDlClose = xDlClose;
  v.xRandomness = xRandomness;
  v.xSleep = xSleep;
  v.xCurrentTime = xCurrentTime;
  v.xGetLastError = xGetLastError;
  v.xCurrentTimeInt64 = xCurrentTimeInt64;
  sqlite3_vfs_register(&v, 1);
}

// Registering the real file system again makes it the default once more; after the unregistering
// alone, SQLite's choice of a new default is arbitrary.
FaultyVfs::~FaultyVfs() {
  sqlite3_vfs_unregister(&state.vfs);
  sqlite3_vfs_register(state.real, 1);
}

// Files already open feel the change at their next call, since the fault is looked up each time.
// Faults tested in xOpen touch only later opens.
void FaultyVfs::set(Fault fault) {
  state.fault = fault;
  state.failures = 0;
  state.slept = 0;
}

int FaultyVfs::failures() const { return state.failures; }
long long FaultyVfs::slept() const { return state.slept; }

}  // namespace testing_vfs
