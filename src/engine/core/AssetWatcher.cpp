#include "engine/core/AssetWatcher.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define FORCERUN_HAS_INOTIFY 1
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

std::string Relative(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    fs::path rel = fs::relative(path, root, ec);
    return (ec ? path : rel).generic_string();
}

/// Keeps the order changes were first seen and reports each path once.
class ChangeList {
public:
    void Add(std::string path) {
        if (m_Seen.insert(path).second)
            m_Paths.push_back(std::move(path));
    }
    std::vector<std::string> Take() {
        m_Seen.clear();
        return std::exchange(m_Paths, {});
    }

private:
    std::vector<std::string> m_Paths;
    std::unordered_set<std::string> m_Seen;
};

}  // namespace

class AssetWatcher::Impl {
public:
    virtual ~Impl() = default;
    virtual Backend Kind() const = 0;
    virtual std::vector<std::string> Poll(std::size_t filesPerPoll) = 0;
};

namespace {

// ---- modification times

class ModificationTimeWatch final : public AssetWatcher::Impl {
public:
    explicit ModificationTimeWatch(fs::path root) : m_Root(std::move(root)) { AddTree("", nullptr); }

    AssetWatcher::Backend Kind() const override { return AssetWatcher::Backend::ModificationTime; }

    // A slice of the known files and folders each look, round and round: a file written shows in
    // its stamp, a file made or removed in its folder's. No look lists the whole tree.
    std::vector<std::string> Poll(std::size_t filesPerPoll) override {
        ChangeList changes;
        for (std::size_t n = std::min(filesPerPoll, m_Entries.size()); n > 0; --n) {
            if (m_Cursor >= m_Entries.size()) {
                std::erase_if(m_Entries, [](const Entry& e) { return e.gone; });
                m_Cursor = 0;
                if (m_Entries.empty())
                    break;
            }
            const std::size_t at = m_Cursor++;
            if (m_Entries[at].gone)
                continue;
            const Stamp stamp = StampOf(m_Root / m_Entries[at].path);
            if (stamp == m_Entries[at].stamp)
                continue;
            m_Entries[at].stamp = stamp;
            if (m_Entries[at].isFolder) {
                m_Entries[at].gone = !stamp.exists;
                const std::string folder = m_Entries[at].path;  // the list grows under Relist
                Relist(folder, changes);
            } else {
                changes.Add(m_Entries[at].path);
                m_Entries[at].gone = !stamp.exists;
            }
        }
        return changes.Take();
    }

private:
    struct Stamp {
        std::int64_t time = 0;  // nanoseconds, as the file system keeps them
        std::uintmax_t size = 0;
        bool exists = false;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        std::string path;  // relative; "" is the root
        bool isFolder = false;
        Stamp stamp;
        bool gone = false;
    };

    static Stamp StampOf(const fs::path& path) {
        Stamp stamp;
#if defined(__unix__) || defined(__APPLE__)
        // One call where the portable route takes three: this runs for every file in turn.
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return {};
#if defined(__APPLE__)
        const timespec& modified = info.st_mtimespec;
#else
        const timespec& modified = info.st_mtim;
#endif
        stamp.time = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
        stamp.size = S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0;
#else
        std::error_code ec;
        stamp.time = fs::last_write_time(path, ec).time_since_epoch().count();
        if (ec)
            return {};
        if (fs::is_regular_file(path, ec))
            stamp.size = fs::file_size(path, ec);
#endif
        stamp.exists = true;
        return stamp;
    }

    static std::string Join(const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder + "/" + name;
    }

    /// A folder and everything below it becomes known; its files count as changed when asked.
    void AddTree(const std::string& folder, ChangeList* found) {
        m_Entries.push_back({folder, true, StampOf(m_Root / folder), false});
        std::error_code ec;
        for (fs::directory_iterator it(m_Root / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string path = Join(folder, it->path().filename().string());
            if (it->is_directory(ec)) {
                AddTree(path, found);
            } else if (it->is_regular_file(ec)) {
                m_Entries.push_back({path, false, StampOf(it->path()), false});
                if (found != nullptr)
                    found->Add(path);
            }
        }
    }

    /// A folder's stamp moved: what it holds now against what was known of it.
    void Relist(const std::string& folder, ChangeList& changes) {
        const std::string prefix = folder.empty() ? std::string() : folder + "/";
        std::unordered_set<std::string> known;
        for (Entry& e : m_Entries) {
            if (e.gone || e.path == folder || e.path.compare(0, prefix.size(), prefix) != 0)
                continue;
            // Below it: still there? (A removed folder takes everything under it along.)
            std::error_code ec;
            if (!fs::exists(m_Root / e.path, ec)) {
                e.gone = true;
                if (!e.isFolder)
                    changes.Add(e.path);
            } else if (e.path.find('/', prefix.size()) == std::string::npos) {
                known.insert(e.path);
            }
        }
        std::error_code ec;
        for (fs::directory_iterator it(m_Root / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string path = Join(folder, it->path().filename().string());
            if (known.contains(path))
                continue;
            if (it->is_directory(ec)) {
                AddTree(path, &changes);
            } else if (it->is_regular_file(ec)) {
                m_Entries.push_back({path, false, StampOf(it->path()), false});
                changes.Add(path);
            }
        }
    }

    fs::path m_Root;
    std::vector<Entry> m_Entries;
    std::size_t m_Cursor = 0;
};

#if FORCERUN_HAS_INOTIFY

// ---- inotify

class NotifyWatch final : public AssetWatcher::Impl {
public:
    explicit NotifyWatch(fs::path root) : m_Root(std::move(root)) {
        m_Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_Fd >= 0)
            WatchTree(m_Root, nullptr);
    }
    ~NotifyWatch() override {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    bool IsOpen() const { return m_Fd >= 0 && !m_Dirs.empty(); }

    AssetWatcher::Backend Kind() const override { return AssetWatcher::Backend::Notify; }

    std::vector<std::string> Poll(std::size_t) override {
        ChangeList changes;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = read(m_Fd, buffer, sizeof buffer);
            if (n <= 0)
                break;  // EAGAIN: nothing more this frame
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                Handle(*event, changes);
            }
        }
        return changes.Take();
    }

private:
    static constexpr std::uint32_t kMask = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM |
                                           IN_CREATE | IN_DELETE | IN_ONLYDIR;

    void Handle(const inotify_event& event, ChangeList& changes) {
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
            Log::Warning("asset watch: too many changes at once; some were missed (save the file again)");
            return;
        }
        if ((event.mask & IN_IGNORED) != 0) {
            m_Dirs.erase(event.wd);
            return;
        }
        const auto dir = m_Dirs.find(event.wd);
        if (dir == m_Dirs.end() || event.len == 0)
            return;
        const fs::path path = dir->second / event.name;
        if ((event.mask & IN_ISDIR) != 0) {
            // A folder made or moved in: watch it and take what it already holds as changed.
            if ((event.mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                WatchTree(path, &changes);
            return;
        }
        changes.Add(Relative(path, m_Root));
    }

    void WatchTree(const fs::path& top, ChangeList* filesFound) {
        AddWatch(top);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec))
                AddWatch(it->path());
            else if (filesFound != nullptr && it->is_regular_file(ec))
                filesFound->Add(Relative(it->path(), m_Root));
        }
    }

    void AddWatch(const fs::path& dir) {
        const int wd = inotify_add_watch(m_Fd, dir.c_str(), kMask);
        if (wd < 0) {
            Log::Warning("asset watch: cannot watch '{}': {}", dir.string(), std::strerror(errno));
            return;
        }
        m_Dirs[wd] = dir;
    }

    fs::path m_Root;
    int m_Fd = -1;
    std::unordered_map<int, fs::path> m_Dirs;
};

#endif

}  // namespace

AssetWatcher::AssetWatcher(fs::path root, Backend backend) : m_Root(std::move(root)) {
#if FORCERUN_HAS_INOTIFY
    if (backend == Backend::Notify) {
        auto notify = std::make_unique<NotifyWatch>(m_Root);
        if (notify->IsOpen())
            m_Impl = std::move(notify);
        else
            Log::Warning("asset watch: no file-change notification for '{}'; comparing modification times",
                         m_Root.string());
    }
#else
    (void)backend;
#endif
    if (!m_Impl)
        m_Impl = std::make_unique<ModificationTimeWatch>(m_Root);
}

AssetWatcher::~AssetWatcher() = default;

std::vector<std::string> AssetWatcher::Poll() {
    return m_Impl->Poll(m_FilesPerPoll);
}

AssetWatcher::Backend AssetWatcher::ActiveBackend() const {
    return m_Impl->Kind();
}

}  // namespace engine
