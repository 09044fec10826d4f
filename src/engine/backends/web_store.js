// Linked before the program (--pre-js): the saved progress's folder on the
// browser's lasting storage, loaded before main() reads any setting, and the
// lock that tells a second tab of the game to leave it alone. What it found
// is left in Module.prickletStore for web_store.cpp:
//   mode "persist"  this tab keeps the progress (IndexedDB, copied after each write)
//        "readonly" another tab holds the lock: this one reads and keeps nothing
//        "memory"   the browser keeps nothing here (why says so)
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
  // The folder SettingsStore resolves: $XDG_DATA_HOME/pricklet, else
  // $HOME/.local/share/pricklet (HOME is /home/web_user in the page).
  var home = ENV["HOME"] || "/home/web_user";
  var dir = (ENV["XDG_DATA_HOME"] || home + "/.local/share") + "/pricklet";
  var store = (Module["prickletStore"] = { mode: "persist", why: "", dir: dir });
  try {
    FS.mkdirTree(dir);
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    store.mode = "memory";
    store.why = String(e && e.message ? e.message : e);
    return;
  }
  addRunDependency("pricklet-store");
  var loaded = false;
  var load = function () {
    if (loaded) return;
    loaded = true;
    FS.syncfs(true, function (err) {
      if (err) {
        store.mode = "memory";
        store.why = "IndexedDB cannot be read: " + String(err && err.message ? err.message : err);
      }
      removeRunDependency("pricklet-store");
    });
  };
  // The Web Locks API: the first tab of this origin takes the lock and holds
  // it for its life; a tab that finds it taken plays read-only. The browser
  // lets go of it when the tab closes or crashes.
  if (typeof navigator !== "undefined" && navigator.locks && navigator.locks.request) {
    navigator.locks
      .request("pricklet-saved-progress", { ifAvailable: true }, function (lock) {
        if (!lock) {
          store.mode = "readonly";
          store.why = "the Web Locks API says another tab holds it";
          load();
          return null;
        }
        load();
        return new Promise(function () {});
      })
      .catch(function (e) {
        // No lock to be had: this tab keeps the progress as the only one.
        store.why = "no lock: " + String(e);
        load();
      });
  } else {
    load();
  }
});
