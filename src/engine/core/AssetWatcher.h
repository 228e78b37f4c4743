#pragma once
// Tells which files under a folder changed since the last look, for live reload. On Linux it
// asks the kernel (inotify), so a look costs one non-blocking read however many files there
// are; elsewhere it compares modification times, a few files per look, so no frame pays for
// the whole folder at once.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetWatcher {
public:
    enum class Backend { Notify, ModificationTime };

    /// Watches `root` and every folder beneath it (folders made later too). `backend` Notify
    /// falls back to modification times where the platform has no notification.
    explicit AssetWatcher(std::filesystem::path root, Backend backend = Backend::Notify);
    ~AssetWatcher();
    AssetWatcher(const AssetWatcher&) = delete;
    AssetWatcher& operator=(const AssetWatcher&) = delete;

    /// Files written, made, renamed into place or removed since the last call, as '/'-separated
    /// paths relative to the root ("params/PlayerParam.json"), each once, in the order first seen.
    std::vector<std::string> Poll();

    Backend ActiveBackend() const;
    const std::filesystem::path& Root() const { return m_Root; }
    /// Files and folders the modification-time check looks at per Poll (ignored by Notify):
    /// 32 by default, about 40 µs a frame, so 2,000 files are all seen within about a second.
    void SetFilesPerPoll(std::size_t count) { m_FilesPerPoll = count == 0 ? 1 : count; }

    class Impl;

private:
    std::filesystem::path m_Root;
    std::size_t m_FilesPerPoll = 32;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
