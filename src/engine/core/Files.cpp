#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace engine::Files {
namespace {

namespace fs = std::filesystem;

// Where a file and its temporaries live; a bare name lives in the working folder.
fs::path FolderOf(const fs::path& path) {
    // "saves/a.json" gives "saves" and "a.json" gives "."; an empty parent path could be neither
    // opened nor listed.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// An empty path means that no override is set.
struct OverrideState {
    std::mutex mutex;
    fs::path path;
};

// The function-local static is built on first use, so this also works from other static
// initialisers.
OverrideState& Override() {
    static OverrideState state;
    return state;
}

// Expects a positive errno value; callers holding a negated one flip it back first.
std::string Reason(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

// With the step "closing the temporary file" the text reads: Cannot write "a.json": closing the
// temporary file: reason. An empty step drops the middle part.
void Report(std::string* error, const char* verb, const fs::path& path, std::string_view step,
            std::string_view reason) {
    if (error == nullptr) {
        return;
    }
    try {
        if (step.empty()) {
            *error = fmt::format("Cannot {} \"{}\": {}", verb, path.string(), reason);
        } else {
            *error = fmt::format("Cannot {} \"{}\": {}: {}", verb, path.string(), step, reason);
        }
    } catch (...) {
        // Out of memory for the message itself; the false result still tells the caller.
    }
}

// "a/b/" names the folder "a/b"; keeps every source of the data path in one form.
fs::path WithoutTrailingSeparator(fs::path path) {
    // "a/b/" has an empty filename, so its parent "a/b" is taken. The root "/" has no relative
    // part and stays as it is.
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

fs::path PreferencePath() {
    char* pref = SDL_GetPrefPath("forcerun", "forcerun");
    if (pref != nullptr) {
        fs::path path(pref);
        // The string belongs to the caller and must go back through SDL's own allocator; path
        // already holds a copy.
        SDL_free(pref);
        return path;
    }
    // No home folder to put it in: the working directory is the one place left that the player
    // can find again.
    std::error_code ignored;
    // If the working directory cannot be read, current_path yields an empty path and the fallback
    // becomes the relative "forcerun-data".
    fs::path fallback = fs::current_path(ignored) / "forcerun-data";
    Log::Error("No per-user data folder ({}); using \"{}\"", SDL_GetError(), fallback.string());
    return fallback;
}

// Sole owner of a descriptor. Copying is deleted because two owners would close the same number
// twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_Fd(fd) {}
    ~FileDescriptor() {
        if (m_Fd >= 0) {
            ::close(m_Fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    /// Closes now, for callers that must see the result; 0 or an errno value.
    int Close() {
        const int result = ::close(m_Fd);
        // Keeps the destructor from closing the number again, when it may already belong to
        // another file.
        m_Fd = -1;
        // Linux releases the descriptor even when close reports EINTR, so it is never retried.
        return result == 0 ? 0 : errno;
    }

private:
    int m_Fd;
};

// Removes the temporary unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : m_Path(std::move(path)) {}
    ~TemporaryFile() {
        if (!m_Released) {
            ::unlink(m_Path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const fs::path& Path() const { return m_Path; }
    // Call only after the rename succeeded: from then on the temporary name is no longer ours to
    // delete.
    void Release() { m_Released = true; }

private:
    fs::path m_Path;
    bool m_Released = false;
};

struct SyncObserverState {
    std::mutex mutex;
    std::function<void(SyncTarget, const fs::path&)> observer;
};

SyncObserverState& SyncObservers() {
    static SyncObserverState state;
    return state;
}

// Returns 0 or an errno value. The observer runs before the flush and outside the lock, so it may
// itself replace the observer without deadlock.
int Sync(int fd, SyncTarget target, const fs::path& path) {
    std::function<void(SyncTarget, const fs::path&)> observer;
    {
        SyncObserverState& state = SyncObservers();
        std::lock_guard<std::mutex> lock(state.mutex);
        observer = state.observer;
    }
    if (observer)
        observer(target, path);
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Relaxed increments are enough, since the numbers only have to differ and order no other memory.
std::atomic<unsigned> g_TemporaryCounter{0};

bool WriteAtomic(const fs::path& path, std::string_view contents, std::string* error) {
    const char* verb = "write";
    if (!path.has_filename()) {
        Report(error, verb, path, "", "the path names no file");
        return false;
    }
    const fs::path folder = FolderOf(path);

    fs::path temporaryPath;
    // The temporary shares the target's folder because rename cannot move a file across
    // filesystems.
    const int fd = CreateTemporaryBeside(path, O_WRONLY, &temporaryPath);
    if (fd < 0) {
        Report(error, verb, path, "creating a temporary file", Reason(-fd));
        return false;
    }
    FileDescriptor file(fd);
    TemporaryFile temporary(temporaryPath);

    if (const int failure = WriteAll(file.Get(), contents); failure != 0) {
        Report(error, verb, path, "writing the temporary file", Reason(failure));
        return false;
    }
    // Must come before the rename; otherwise a crash could leave the target's name on a file whose
    // data never reached the disk.
    if (const int failure = Sync(file.Get(), SyncTarget::TemporaryFile, temporary.Path()); failure != 0) {
        Report(error, verb, path, "flushing the temporary file", Reason(failure));
        return false;
    }
    // Some filesystems report a failed write only at close, so the result is checked while the old
    // file is still in place.
    if (const int failure = file.Close(); failure != 0) {
        Report(error, verb, path, "closing the temporary file", Reason(failure));
        return false;
    }
    // Replaces the target in one step: another process opening the path gets either the whole old
    // file or the whole new one.
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) {
        Report(error, verb, path, "renaming the temporary file over it", Reason(errno));
        return false;
    }
    temporary.Release();

    // Makes the rename itself durable.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new contents are already in place here, so a false result from this point on means only
    // that the rename was not confirmed as durable.
    if (!directory.IsOpen()) {
        Report(error, verb, path, "opening the folder to flush it", Reason(errno));
        return false;
    }
    if (const int failure = Sync(directory.Get(), SyncTarget::Folder, folder);
        failure != 0 && failure != EINVAL && failure != ENOTSUP) {
        // EINVAL and ENOTSUP: the filesystem has no folder flush, and nothing more can be done.
        Report(error, verb, path, "flushing the folder", Reason(failure));
        return false;
    }
    return true;
}

// An empty file gives an empty string, while nullopt is kept for failure.
std::optional<std::string> Read(const fs::path& path, std::string* error) {
    const char* verb = "read";
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        Report(error, verb, path, "", Reason(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        Report(error, verb, path, "", Reason(errno));
        return std::nullopt;
    }
    // Opening a folder read-only succeeds on Linux, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) {
        Report(error, verb, path, "", Reason(EISDIR));
        return std::nullopt;
    }
    std::string contents;
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        contents.reserve(static_cast<std::size_t>(info.st_size));
    }
    // Reads until the end rather than trusting the size: the file may grow or shrink meanwhile.
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Report(error, verb, path, "", Reason(errno));
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

}  // namespace

// Returns an open descriptor or a negated errno value, which cannot be confused because
// descriptors are never negative. The caller closes the descriptor and deletes or renames the
// file. For "a.json", pid 4242 and counter 7 the name is "a.json.tmp-4242-7".
int CreateTemporaryBeside(const fs::path& path, int flags, fs::path* temporary) {
    const fs::path folder = FolderOf(path);
    const std::string baseName = path.filename().string();
    // The pid keeps processes apart, the counter keeps threads and calls apart; O_EXCL turns
    // any clash (a leftover of a crashed run with the same pid) into a retry.
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = folder / fmt::format("{}.tmp-{}-{}", baseName, static_cast<long>(::getpid()),
                                          g_TemporaryCounter.fetch_add(1, std::memory_order_relaxed));
        const int fd = ::open(temporary->c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            return -errno;
    }
    return -EEXIST;
}

// Returns 0 or an errno value. write may take fewer bytes than offered: if it accepts 6 of 10, the
// next pass offers the remaining 4.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

fs::path PersistentDataPath() {
    fs::path path;
    {
        OverrideState& state = Override();
        std::lock_guard<std::mutex> lock(state.mutex);
        path = state.path;
    }
    if (path.empty()) {
        const char* environment = std::getenv("FORCERUN_DATA_DIR");
        if (environment != nullptr && *environment != '\0') {
            path = environment;
        }
    }
    if (path.empty()) {
        path = PreferencePath();
    }
    path = WithoutTrailingSeparator(std::move(path));

    std::error_code failure;
    fs::create_directories(path, failure);
    if (failure) {
        // Every save and settings write asks for the folder again: said once, with a count later.
        Log::Repeating(LogLevel::Error,
                       fmt::format("Cannot create the data folder \"{}\": {}", path.string(), failure.message()));
    }
    return path;
}

void SetSyncObserverForTesting(std::function<void(SyncTarget, const fs::path&)> observer) {
    SyncObserverState& state = SyncObservers();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.observer = std::move(observer);
}

// Affects later PersistentDataPath calls only; an empty path removes the override.
void SetPersistentDataPath(const fs::path& path) {
    OverrideState& state = Override();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.path = path;
}

// Standard exceptions, such as running out of memory while the text grows, become a nullopt result
// with a message.
std::optional<std::string> ReadAllText(const fs::path& path, std::string* error) {
    try {
        return Read(path, error);
    } catch (const std::exception& e) {
        Report(error, "read", path, "", e.what());
        return std::nullopt;
    }
}

namespace {
struct ReplacedHookState {
    std::mutex mutex;
    std::function<void(const fs::path&)> hook;
};

ReplacedHookState& ReplacedHook() {
    static ReplacedHookState state;
    return state;
}
}  // namespace

// An empty function removes the hook. A write that has already copied the old hook still calls it.
void SetReplacedHook(std::function<void(const fs::path&)> hook) {
    ReplacedHookState& state = ReplacedHook();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.hook = std::move(hook);
}

// The hook runs on the calling thread, and only after every step of the write, the folder flush
// included, succeeded.
bool WriteAllTextAtomic(const fs::path& path, std::string_view contents, std::string* error) {
    try {
        if (!WriteAtomic(path, contents, error))
            return false;
    } catch (const std::exception& e) {
        Report(error, "write", path, "", e.what());
        return false;
    }
    std::function<void(const fs::path&)> hook;
    {
        ReplacedHookState& state = ReplacedHook();
        std::lock_guard<std::mutex> lock(state.mutex);
        hook = state.hook;
    }
    // Outside the lock: a hook that writes a file of its own must not deadlock. The file is in
    // place whatever the hook does, so its failure is the hook's and does not undo the write.
    if (hook) {
        try {
            hook(path);
        } catch (const std::exception& e) {
            Log::Error("After writing \"{}\": {}", path.string(), e.what());
        }
    }
    return true;
}

std::optional<fs::path> KeepAside(const fs::path& path, std::string* error) {
    try {
        const std::optional<std::string> bytes = Read(path, error);
        if (!bytes)
            return std::nullopt;
        // The first free name; failing that, the copy written longest ago.
        std::optional<fs::path> target;
        std::optional<fs::path> oldest;
        fs::file_time_type oldestTime{};
        for (int n = 1; n <= kKeptAsideCopies; ++n) {
            fs::path candidate = path;
            candidate += n == 1 ? std::string(".damaged") : fmt::format(".damaged.{}", n);
            std::error_code ec;
            if (!fs::exists(candidate, ec) && !ec) {
                target = std::move(candidate);
                break;
            }
            const fs::file_time_type written = fs::last_write_time(candidate, ec);
            if (!ec && (!oldest || written < oldestTime)) {
                oldestTime = written;
                oldest = std::move(candidate);
            }
        }
        if (!target)
            target = oldest;
        if (!target) {
            Report(error, "keep aside", path, "", "no name to keep it under");
            return std::nullopt;
        }
        if (!WriteAllTextAtomic(*target, *bytes, error))
            return std::nullopt;
        return target;
    } catch (const std::exception& e) {
        Report(error, "keep aside", path, "", e.what());
        return std::nullopt;
    }
}

namespace {
// Signal 0 delivers nothing and only checks that the process exists. A refusal with EPERM means it
// exists under another user, so it counts as alive. Pass positive pids only: zero and negative
// values address process groups.
bool IsProcessGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}
}  // namespace

// Returns how many files were deleted. A folder that cannot be listed ends the sweep without an
// error, since ec stops the loop.
std::size_t RemoveStaleTemporaries(const fs::path& path) {
    if (!path.has_filename())
        return 0;
    const fs::path folder = FolderOf(path);
    const std::string prefix = path.filename().string() + ".tmp-";
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // "<name>.tmp-<pid>-<counter>", as WriteAllTextAtomic names them.
        const char* const last = name.data() + name.size();
        long pid = 0;
        unsigned long counter = 0;
        const auto [afterPid, pidError] = std::from_chars(name.data() + prefix.size(), last, pid);
        // afterPid is compared with last before it is read, because a name may end right after the
        // pid.
        if (pidError != std::errc() || afterPid == last || *afterPid != '-')
            continue;
        const auto [afterCounter, counterError] = std::from_chars(afterPid + 1, last, counter);
        // The counter must reach the end of the name: "a.json.tmp-4242-7" passes, while
        // "a.json.tmp-4242-7.bak" stops at the dot and is kept.
        if (counterError != std::errc() || afterCounter != last)
            continue;
        // A live writer (this process included) may still rename its temporary into place.
        if (pid <= 0 || pid == static_cast<long>(::getpid()) || !IsProcessGone(static_cast<pid_t>(pid)))
            continue;
        // Kept apart from ec so that one file that cannot be deleted does not end the loop.
        std::error_code removeError;
        if (fs::remove(it->path(), removeError))
            ++removed;
    }
    return removed;
}

}  // namespace engine::Files
