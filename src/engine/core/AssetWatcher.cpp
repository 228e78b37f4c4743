#include "engine/core/AssetWatcher.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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
    explicit ModificationTimeWatch(fs::path root) : m_Root(std::move(root)) {
        m_Known = Scan();
        for (const auto& [path, stamp] : m_Known)
            m_Order.push_back(path);
    }

    AssetWatcher::Backend Kind() const override { return AssetWatcher::Backend::ModificationTime; }

    std::vector<std::string> Poll(std::size_t filesPerPoll) override {
        ChangeList changes;
        if (m_Cursor >= m_Order.size()) {
            // A full round checked: look for files made or removed since the last listing.
            auto now = Scan();
            for (const auto& [path, stamp] : now)
                if (!m_Known.contains(path))
                    changes.Add(path);
            for (const auto& [path, stamp] : m_Known)
                if (!now.contains(path))
                    changes.Add(path);
            for (const auto& [path, stamp] : now)
                if (auto it = m_Known.find(path); it != m_Known.end() && it->second != stamp)
                    changes.Add(path);
            m_Known = std::move(now);
            m_Order.clear();
            for (const auto& [path, stamp] : m_Known)
                m_Order.push_back(path);
            m_Cursor = 0;
            return changes.Take();
        }
        const std::size_t end = std::min(m_Order.size(), m_Cursor + filesPerPoll);
        for (; m_Cursor < end; ++m_Cursor) {
            const std::string& path = m_Order[m_Cursor];
            const Stamp stamp = StampOf(m_Root / path);
            Stamp& known = m_Known[path];
            if (stamp != known) {
                known = stamp;
                changes.Add(path);
            }
        }
        return changes.Take();
    }

private:
    struct Stamp {
        fs::file_time_type time{};
        std::uintmax_t size = 0;
        bool exists = false;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    static Stamp StampOf(const fs::path& path) {
        std::error_code ec;
        Stamp stamp;
        stamp.time = fs::last_write_time(path, ec);
        if (ec)
            return {};
        stamp.size = fs::file_size(path, ec);
        stamp.exists = !ec;
        return stamp;
    }

    std::unordered_map<std::string, Stamp> Scan() const {
        std::unordered_map<std::string, Stamp> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(m_Root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec))
                files.emplace(Relative(it->path(), m_Root), StampOf(it->path()));
        }
        return files;
    }

    fs::path m_Root;
    std::unordered_map<std::string, Stamp> m_Known;
    std::vector<std::string> m_Order;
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
