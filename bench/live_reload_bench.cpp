// Live reload: what watching the assets folder costs a frame in which nothing changed (the
// shipped assets, and a folder of 2,000 files), and how long a saved parameter file takes to
// reach the values in use, frames paced at 60 a second as in a window.
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/LiveReload.h"
#include "engine/core/Log.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::AssetWatcher;

std::vector<engine::LiveReload::Rule> Rules() {
    return {{"params/", {".json"}, engine::LiveReload::Action::InPlace, {}},
            {"", {".json", ".png", ".wav"}, engine::LiveReload::Action::Scene, {}}};
}

/// A temporary folder removed at the end.
struct TempFolder {
    fs::path dir;
    explicit TempFolder(const std::string& name)
        : dir(fs::temp_directory_path() / ("forcerun-bench-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

const fs::path& ManyFiles() {
    // 2,000 files in 40 folders of 50: a big game's worth of designer data.
    static const TempFolder folder = [] {
        TempFolder f("many-assets");
        for (int d = 0; d < 40; ++d) {
            const fs::path sub = f.dir / "templates" / ("set" + std::to_string(d));
            fs::create_directories(sub);
            for (int i = 0; i < 50; ++i)
                std::ofstream(sub / ("t" + std::to_string(i) + ".json")) << R"({ "name": "x" })";
        }
        return f;
    }();
    return folder.dir;
}

void WatchIdleFrame(benchmark::State& state, const fs::path& root, AssetWatcher::Backend backend) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    engine::World world(root);
    engine::LiveReload reload(root, Rules(), backend);
    for (auto _ : state)
        reload.Update(1.0f / 60.0f);
    state.counters["files"] = static_cast<double>(std::distance(fs::recursive_directory_iterator(root),
                                                                fs::recursive_directory_iterator()));
}

void BM_WatchIdleFrame_Shipped(benchmark::State& state) {
    WatchIdleFrame(state, engine::Application::DefaultAssetsRoot(), AssetWatcher::Backend::Notify);
}
BENCHMARK(BM_WatchIdleFrame_Shipped);

void BM_WatchIdleFrame_2000Files(benchmark::State& state) {
    WatchIdleFrame(state, ManyFiles(), AssetWatcher::Backend::Notify);
}
BENCHMARK(BM_WatchIdleFrame_2000Files);

// Where the platform has no notification: a slice of files a frame.
void BM_WatchIdleFrame_2000Files_ModificationTimes(benchmark::State& state) {
    WatchIdleFrame(state, ManyFiles(), AssetWatcher::Backend::ModificationTime);
}
BENCHMARK(BM_WatchIdleFrame_2000Files_ModificationTimes);

class SpeedParam : public engine::ParamAsset {
public:
    float m_Speed = 0.0f;
    void VisitFields(engine::FieldVisitor& v) override { v("m_Speed", m_Speed); }
};

// From the file's write to the end of the frame that holds the new value, frames paced at 60 a
// second (the time a frame waits is not counted twice: each frame's delta is the real time).
void BM_SavedFileToValuesInUse(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    TempFolder folder("latency");
    fs::create_directories(folder.dir / "params");
    const fs::path file = folder.dir / "params" / "Speed.json";
    std::ofstream(file) << R"({ "m_Speed": 0 })";
    engine::World world(folder.dir);
    const auto param = world.Assets().Load<SpeedParam>("params/Speed");
    engine::LiveReload reload(folder.dir, Rules(), AssetWatcher::Backend::Notify);
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    int value = 0;
    for (auto _ : state) {
        ++value;
        const auto saved = Clock::now();
        engine::Files::WriteAllTextAtomic(file, "{ \"m_Speed\": " + std::to_string(value) + " }");
        auto last = saved;
        while (param->m_Speed != static_cast<float>(value)) {
            std::this_thread::sleep_until(last + kFrame);
            const auto now = Clock::now();
            reload.Update(std::chrono::duration<float>(now - last).count());
            last = now;
            if (now - saved > std::chrono::seconds(5)) {
                state.SkipWithError("the value never arrived");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - saved).count());
    }
}
BENCHMARK(BM_SavedFileToValuesInUse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
