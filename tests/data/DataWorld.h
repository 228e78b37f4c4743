#pragma once
// A running application over a scratch folder: the test scenes, the data tables a case writes
// and a persistent data folder of its own, all removed afterwards.

#include "data/SaveData.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace forcerun {
/// Records print as their file text in test failures.
inline void PrintTo(const SaveData& data, std::ostream* os) {
    *os << data.ToJson();
}
}  // namespace forcerun

namespace forcerun::test {

class DataWorld {
public:
    /// `tables` maps "TimeTable" / "ExpTable" to the text of the file; a name left out has no
    /// file at all.
    explicit DataWorld(const std::map<std::string, std::string>& tables = {});
    ~DataWorld();

    engine::Application& App() { return *m_App; }
    const std::filesystem::path& AssetsRoot() const { return m_AssetsRoot; }
    const std::filesystem::path& DataDir() const { return m_DataDir; }

    /// Replaces (or creates) a table file while the application runs.
    void WriteTable(const std::string& name, const std::string& text) const;

    /// Runs `update` in the OnUpdate phase of every following frame, the way the boot sequence
    /// drives the loaders.
    void OnEveryFrame(std::function<void()> update);

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_AssetsRoot;
    std::filesystem::path m_DataDir;
    std::unique_ptr<engine::Application> m_App;
};

/// A scratch folder, removed with everything in it.
std::filesystem::path MakeScratchFolder(const std::string& purpose);

}  // namespace forcerun::test
