#pragma once
// The per-user data folder and whole-file reads and writes. Nothing here throws; failures
// come back as false or nullopt with a message that names the path and the reason.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

/// The folder for saves and settings, created if missing. First of: the path given to
/// SetPersistentDataPath, the environment variable FORCERUN_DATA_DIR (when not empty), SDL's
/// per-user preference folder for the game. Read afresh on every call.
std::filesystem::path PersistentDataPath();
/// Overrides the data folder (the application passes --data-dir); an empty path removes the
/// override.
void SetPersistentDataPath(const std::filesystem::path& path);

/// The file's bytes, exactly. On failure nullopt, and `*error` (when given) says why.
std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);

/// Replaces `path` with `contents` so that a crash at any moment leaves either the old file or
/// the new one, never a mix: the bytes go to a temporary file in the same folder, are flushed
/// to disk, and the temporary is renamed over `path`; the folder is flushed last. On failure
/// the temporary is removed, an old file stays as it was, and `*error` (when given) says why.
/// Should only the last folder flush fail, the new file is in place but may not survive a power
/// loss, and that is reported as a failure too.
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view contents,
                        std::string* error = nullptr);

/// How many copies of unread bytes KeepAside keeps beside one file.
inline constexpr int kKeptAsideCopies = 3;

/// Keeps the bytes of `path`, a file of ours that did not read, before anything writes over
/// them: copied, crash-safe, to "<name>.damaged", or "<name>.damaged.2" and "<name>.damaged.3"
/// when the names before are taken; with all three taken, the oldest of them gives way. Returns
/// the copy's path. nullopt when they could not be kept, with `*error` saying why: the caller
/// should then leave the file as it is. Saves and settings both go through here.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path, std::string* error = nullptr);

/// Called after each WriteAllTextAtomic that succeeded, with the path it replaced: the platform's
/// chance to carry the data folder where it outlives the process (the browser build copies it to
/// IndexedDB, since its files live in memory). One hook; an empty function removes it.
void SetReplacedHook(std::function<void(const std::filesystem::path&)> hook);

/// What WriteAllTextAtomic flushes to disk, in this order: the temporary file before it is
/// renamed, then the folder after the rename.
enum class SyncTarget { TemporaryFile, Folder };
/// Called just before each flush with what is flushed and its path, so tests can check that
/// the flushes happen and when (a killed process cannot show a skipped one: the page cache
/// outlives it). Empty: no observer. Not for game code.
void SetSyncObserverForTesting(std::function<void(SyncTarget, const std::filesystem::path&)> observer);

/// Creates a new file beside `path` under a temporary name that RemoveStaleTemporaries knows
/// ("<name>.tmp-<pid>-<n>"), opened with `flags` plus O_CREAT | O_EXCL | O_CLOEXEC, and names it
/// in `*temporary`. Returns the descriptor, or minus an errno value (EEXIST when every name tried
/// was taken). For writers that, like WriteAllTextAtomic, rename a finished file into place.
int CreateTemporaryBeside(const std::filesystem::path& path, int flags, std::filesystem::path* temporary);
/// Writes all of `data` to `fd`, through interrupted writes: 0, or the errno value of the failure.
int WriteAll(int fd, std::string_view data);

/// Removes the temporaries WriteAllTextAtomic left beside `path` when a writer died mid-write
/// (their process no longer runs). Returns how many went; files it cannot remove stay, silently.
std::size_t RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace engine::Files
