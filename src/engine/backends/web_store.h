// The saved progress in the browser (built only there). The settings file
// lives in the page's file system, which the browser keeps in IndexedDB
// (IDBFS) only when told to: web_store.js loads it before the program starts
// and takes a lock on it, and each write here starts a copy back (FS.syncfs),
// one at a time, a write made during a copy going with the next. A value is
// kept once its copy has completed, and the trace says so (`pref_synced`).
//
// Where the browser keeps nothing (no IndexedDB, a private window that
// refuses it) the game plays on with its settings in memory; a second tab of
// the game, which cannot take the lock, plays with the progress it read and
// keeps its own changes for its run only, so two tabs never overwrite each
// other. Either is said once in the log.
#pragma once

namespace engine {
class World;
}

namespace engine::web {

// Hooks the world's settings store to the browser's storage and logs what
// the browser keeps. Call once the store is set, before the first frame.
void keepSettings(World& world);
// Writes a `pref_synced` event for each value whose copy completed since the
// last call (between frames: the copies end outside them).
void reportKept(World& world);

}  // namespace engine::web
