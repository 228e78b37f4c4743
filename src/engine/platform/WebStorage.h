#pragma once
// Saves in the browser. The data folder lives in the page's memory (MEMFS); what must outlive
// the page goes to IndexedDB through Emscripten's IDBFS:
//   - before main runs, the page (web/shell.html) mounts IDBFS on the folder, points the game's
//     data folder at it (FORCERUN_DATA_DIR) and loads it from IndexedDB: the module starts only
//     once that first sync is done, so the boot reads the saves the player left last time;
//   - after every file written into it (Files' replaced hook) the folder is synced back to
//     IndexedDB, one sync at a time (a write during a sync is carried by one more sync after it);
//   - when IndexedDB is blocked (private mode, site data refused), full or broken, the game plays
//     on with its saves in memory for the rest of the visit, and says so once: one warning in the
//     log, which the page shows on its console as a warning.
// The page reports how the mount went in Module.forcerunSaves = { folder, persistent, reason }.
// Compiled only under Emscripten.

#ifdef __EMSCRIPTEN__

#include <string>

namespace engine::WebStorage {

/// True while saves reach IndexedDB; false once they are kept in memory only.
bool IsPersistent();

/// Why saves stay in memory, or empty while they are persistent.
std::string Reason();

}  // namespace engine::WebStorage

#endif
