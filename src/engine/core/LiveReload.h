#pragma once
// Live reload for development builds: the assets folder is watched while the game runs, and a
// saved file takes effect at once. The game says what each folder means by its rules:
//
//   InPlace  parameter assets: the cached object takes the file's new values, so everyone
//            holding it sees them in the same frame ("reloaded params/X.json: m_MoveSpeed")
//   Scene    anything the stage is built from: the active scene loads again at the next frame
//            the game calls safe, after the cache forgets all but parameter assets
//   a rule's `apply` runs first for data that lives outside the cache (the time table); its
//   failure counts as a bad edit
//
// A burst of saves is one reload: a file is taken once it has been quiet for `QuietSeconds`
// of frame time. A bad edit (not JSON, or not its type) keeps what is in use, logs one error
// with file:line:col and stays in Errors() until the file reads again; a removed file keeps
// what is in use and says so.

#include "engine/core/AssetWatcher.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;

class LiveReload {
public:
    enum class Action { InPlace, Scene };
    struct Rule {
        /// Folder the rule covers, relative to the assets root, with its '/' ("params/").
        std::string folder;
        /// File extensions it takes, with the dot (".json"); editors' temporaries and backups
        /// have others and are passed over.
        std::vector<std::string> extensions;
        Action action = Action::Scene;
        /// Optional, run before the action with the file's path relative to the root: false,
        /// with the reason in `error`, keeps what is in use.
        std::function<bool(const std::string& file, std::string* error)> apply;
    };

    /// Watches `app`'s assets folder from now on, polled at the start of each frame (input
    /// phase). The application keeps it; Current() finds it while the application lives.
    static LiveReload& Install(Application& app, std::vector<Rule> rules,
                               AssetWatcher::Backend backend = AssetWatcher::Backend::Notify);
    /// The reload of the running application, or nullptr when nothing watches.
    static LiveReload* Current();

    LiveReload(std::filesystem::path root, std::vector<Rule> rules, AssetWatcher::Backend backend);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    /// Whether a scene reload may happen this frame (not mid-save, not mid-load). Default: always.
    void SetSafeToReloadScene(std::function<bool()> isSafe) { m_IsSafe = std::move(isSafe); }

    /// One frame's look: new changes are noted, quiet ones are applied. The input phase calls
    /// it; `deltaSeconds` is the frame's unscaled delta.
    void Update(float deltaSeconds);

    /// Files whose last edit does not read, by path relative to the root, with the message.
    const std::map<std::string, std::string>& Errors() const { return m_Errors; }
    /// Grows whenever Errors() changes, so a banner redraws only then.
    std::uint64_t ErrorsVersion() const { return m_ErrorsVersion; }
    bool IsSceneReloadPending() const { return !m_SceneFiles.empty(); }

    static constexpr float QuietSeconds = 0.05f;

    AssetWatcher& Watcher() { return m_Watcher; }

private:
    const Rule* RuleFor(std::string_view file) const;
    void Apply(const std::string& file);
    void ApplyInPlace(const std::string& file, const std::filesystem::path& path);
    /// Checks that the file still reads as what it is before a scene is built from it.
    bool Validate(const std::string& file, const std::filesystem::path& path, std::string* error) const;
    void SetError(const std::string& file, std::string message);
    void ClearError(const std::string& file);
    void ReloadSceneIfSafe();

    std::filesystem::path m_Root;
    std::vector<Rule> m_Rules;
    AssetWatcher m_Watcher;
    std::function<bool()> m_IsSafe;
    float m_Clock = 0.0f;
    std::map<std::string, float> m_Pending;  // file -> clock of its last change
    std::vector<std::string> m_SceneFiles;    // changed files waiting for a safe frame
    std::map<std::string, std::string> m_Errors;
    std::uint64_t m_ErrorsVersion = 0;
};

/// The resource path a file under the assets root stands for ("params/X.json" -> "params/X").
std::string ResourcePathOfFile(std::string_view file);
/// `message` as "FILE:LINE:COL: ..." when it names a field of `text` that has no position yet.
std::string WithFieldPosition(const std::string& message, std::string_view text);

}  // namespace engine
