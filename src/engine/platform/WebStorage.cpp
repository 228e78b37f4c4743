#ifdef __EMSCRIPTEN__

#include "engine/platform/WebStorage.h"

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <emscripten.h>

#include <array>

namespace {

bool g_IsWarned = false;

// The page's verdict on the mount; false when the page did not mount anything (another shell).
EM_JS(int, forcerun_web_saves_persistent, (), {
    var saves = Module["forcerunSaves"];
    return saves && saves.persistent ? 1 : 0;
});

EM_JS(void, forcerun_web_saves_reason, (char* buffer, int size), {
    var saves = Module["forcerunSaves"];
    var reason = saves ? String(saves.reason || "") : "the page did not mount the save folder";
    stringToUTF8(reason, buffer, size);
});

EM_JS(int, forcerun_web_saves_under_folder, (const char* path), {
    var saves = Module["forcerunSaves"];
    if (!saves || !saves.folder)
        return 0;
    var file = UTF8ToString(path);
    return file === saves.folder || file.startsWith(saves.folder + "/") ? 1 : 0;
});

// Copies the folder to IndexedDB. IDBFS in this Emscripten loses the errors of failed requests
// and never answers a transaction that aborts (a full disk aborts at commit), so the database's
// own error and abort events, which every request and transaction bubbles up to, decide too.
EM_JS(void, forcerun_web_saves_sync, (), {
    var saves = Module["forcerunSaves"];
    if (!saves || !saves.persistent)
        return;
    if (saves.syncing) {
        saves.again = true;
        return;
    }
    var fail = function(reason) {
        if (!saves.persistent)
            return;
        saves.persistent = false;
        saves.syncing = false;
        saves.reason = reason;
        Module["_forcerun_web_saves_failed"]();
    };
    var describe = function(error) {
        if (!error)
            return "IndexedDB refused the write";
        return (error.name ? error.name + ": " : "") + (error.message || String(error));
    };
    var db = IDBFS.dbs[saves.folder];
    if (db && !saves.watched) {
        saves.watched = true;
        db.addEventListener("error", function(event) {
            if (saves.syncing)
                saves.error = (event.target && event.target.error) || saves.error || null;
        });
        db.addEventListener("abort", function(event) {
            if (saves.syncing)
                fail(describe((event.target && event.target.error) || saves.error));
        });
        db.addEventListener("close", function() { fail("IndexedDB closed the save database"); });
    }
    saves.syncing = true;
    saves.again = false;
    saves.error = null;
    try {
        FS.syncfs(false, function(error) {
            if (!saves.syncing)
                return;
            error = error || saves.error;
            if (error) {
                fail(describe(error));
                return;
            }
            saves.syncing = false;
            saves.synced = (saves.synced || 0) + 1;
            if (saves.again)
                Module["_forcerun_web_saves_sync_again"]();
        });
    } catch (error) {
        fail(describe(error));
    }
});

void WarnOnce() {
    if (g_IsWarned)
        return;
    g_IsWarned = true;
    engine::Log::Warning("Saves are kept in memory for this visit and go when the page closes: {}",
                         engine::WebStorage::Reason());
}

void OnFileReplaced(const std::filesystem::path& path) {
    if (forcerun_web_saves_persistent() && forcerun_web_saves_under_folder(path.c_str()))
        forcerun_web_saves_sync();
}

// Before the first scene's frames, so the warning comes before anything reads the saves.
void ReportMount() {
    if (!forcerun_web_saves_persistent())
        WarnOnce();
}

[[maybe_unused]] const bool g_IsHooked = [] {
    engine::Files::SetReplacedHook(&OnFileReplaced);
    return true;
}();

}  // namespace

ENGINE_STARTUP_HOOK(ReportMount)

namespace engine::WebStorage {

bool IsPersistent() {
    return forcerun_web_saves_persistent() != 0;
}

std::string Reason() {
    if (IsPersistent())
        return {};
    std::array<char, 512> buffer{};
    forcerun_web_saves_reason(buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

}  // namespace engine::WebStorage

// The page calls these: a sync that failed after the start, and a sync asked again.
extern "C" EMSCRIPTEN_KEEPALIVE void forcerun_web_saves_failed() {
    WarnOnce();
}

extern "C" EMSCRIPTEN_KEEPALIVE void forcerun_web_saves_sync_again() {
    forcerun_web_saves_sync();
}

#endif
