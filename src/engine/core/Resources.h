#pragma once
// The read-only asset store: designer data addressed by resource path ("DataTable/TimeTable"),
// loaded whole, either at once or as a request that completes on a later frame.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Handle to an asynchronous text load. Cheap to copy: copies share one state. A request completes
/// at the store's next `Poll()` after it was made, never inside the call that made it.
///
/// A default-constructed handle refers to no request and reads as done and failed, so that code
/// waiting on it does not wait forever; `IsValid()` tells it apart.
class TextRequest {
public:
    TextRequest() = default;

    /// False for a default-constructed handle.
    bool IsValid() const noexcept { return m_state != nullptr; }
    /// The resource path the request was made for (empty for a default-constructed handle).
    const std::string& ResourcePath() const;
    bool IsDone() const noexcept;
    /// Done and loaded; `Text()` holds the file's bytes.
    bool Succeeded() const noexcept;
    /// The whole file, as stored (UTF-8 expected); empty until it succeeded.
    const std::string& Text() const;
    /// Why the request failed, naming the resource path; empty while pending and on success.
    const std::string& Error() const;
    /// 0 while pending, 1 once done: a file is read in one go.
    float Progress() const noexcept { return IsDone() ? 1.0f : 0.0f; }

private:
    friend class ResourceStore;
    struct State {
        std::string resourcePath;
        bool done = false;
        bool succeeded = false;
        std::string text;
        std::string error;
    };
    explicit TextRequest(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

/// Maps resource paths to files under a root folder and reads them. Main thread only.
///
/// A resource path is relative and '/'-separated. It resolves to the first regular file among
/// `<root>/<path>`, `<root>/<path>.json` and `<root>/<path>.txt`. Paths that could leave the root
/// are refused: absolute ones, empty segments ("a//b", a trailing '/'), "." and ".." segments,
/// backslashes and NUL characters.
class ResourceStore {
public:
    explicit ResourceStore(std::filesystem::path root);
    /// Requests still pending complete as failed here, so no one waits on them forever.
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    const std::filesystem::path& Root() const noexcept { return m_root; }

    /// The file a resource path stands for, or nothing (with the reason in `error`, when given) if
    /// the path is refused or no candidate file exists.
    std::optional<std::filesystem::path> Resolve(std::string_view resourcePath,
                                                 std::string* error = nullptr) const;

    /// Reads the whole resource now. On failure returns nothing and, when `error` is given, the
    /// reason naming the resource path (refused path, not found, read error).
    std::optional<std::string> LoadText(std::string_view resourcePath, std::string* error = nullptr) const;

    /// Queues a load that completes at the next `Poll()`. The file is read at that point, on the
    /// calling thread: the asynchrony lies in the completion, which never happens inside this call.
    /// Dropping every handle before completion is safe; the load is then skipped.
    TextRequest RequestTextAsync(std::string_view resourcePath);

    /// Completes every request made before this call began; requests made meanwhile wait for the next
    /// one. The frame loop calls it once, at the start of each frame.
    void Poll();

    /// Requests made and not yet completed (including ones whose handles were all dropped).
    std::size_t PendingCount() const noexcept { return m_pending.size(); }

private:
    std::filesystem::path m_root;
    // Weak: the store has no use for a result nobody can read any more.
    std::vector<std::weak_ptr<TextRequest::State>> m_pending;
};

/// The running world's resource store, for game code.
namespace Resources {
/// Synchronous read; nullopt with the reason in `error` (also without a running world).
std::optional<std::string> LoadText(std::string_view resourcePath, std::string* error = nullptr);
/// Completes on a later frame; without a running world it reads as done and failed.
TextRequest RequestTextAsync(std::string_view resourcePath);
}  // namespace Resources

}  // namespace engine
