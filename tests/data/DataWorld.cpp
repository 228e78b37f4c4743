/*
 * Builds a scratch folder with the test scenes and the given tables, then starts a headless
 * application on it. Everything must be on disk before the start, and the application must be gone
 * before the folder is deleted; constructor and destructor keep that order. Work for each frame is
 * attached through a component on an object of its own.
 */
#include "DataWorld.h"

#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

namespace forcerun::test {
namespace {

namespace fs = std::filesystem;

struct FrameHook : engine::Component {
    std::function<void()> update;
    void OnUpdate() override {
        // Calling an empty std::function throws, and the component exists for a moment before its
        // function is assigned.
        if (update)
            update();
    }
};

// Returns void because ASSERT_TRUE leaves the function with a plain return.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

}  // namespace

fs::path MakeScratchFolder(const std::string& purpose) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter separates calls
    // within one: "data" in process 812 gives forcerun-data-812-0, then forcerun-data-812-1.
    const fs::path folder =
        fs::temp_directory_path() /
        ("forcerun-" + purpose + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can be reused, so leftovers of an earlier run are cleared first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

DataWorld::DataWorld(const std::map<std::string, std::string>& tables)
    : m_Root(MakeScratchFolder("data")), m_AssetsRoot(m_Root / "assets"), m_DataDir(m_Root / "data") {
    fs::create_directories(m_AssetsRoot);
    fs::create_directories(m_DataDir);
    fs::copy(fs::path(FORCERUN_TEST_ASSETS_DIR) / "scenes", m_AssetsRoot / "scenes",
             fs::copy_options::recursive);
    for (const auto& [name, text] : tables)
        WriteTable(name, text);

    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = m_AssetsRoot;
    settings.dataDir = m_DataDir;
    m_App = std::make_unique<engine::Application>(settings);
    // An EXPECT, since ASSERT cannot be used in a constructor; a failed start is recorded and the
    // test goes on.
    EXPECT_TRUE(m_App->Start());
}

DataWorld::~DataWorld() {
    // Without this the member would be destroyed after the body, when its folder is already gone.
    m_App.reset();
    std::error_code ignored;
    fs::remove_all(m_Root, ignored);
}

void DataWorld::WriteTable(const std::string& name, const std::string& text) const {
    WriteFile(m_AssetsRoot / "DataTable" / (name + ".json"), text);
}

void DataWorld::OnEveryFrame(std::function<void()> update) {
    // Each call creates another object, so a second hook runs beside the first and does not
    // replace it.
    engine::SceneObject::Create("FrameHook")->AddComponent<FrameHook>()->update = std::move(update);
}

}  // namespace forcerun::test
