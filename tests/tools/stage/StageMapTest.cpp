// The stage map on the shipped stages: the page as written reads back as drawn, the doorways and
// the runs sit where the game's geometry and the solver put them, and a file that cannot be
// written is reported with its path.

#include "stage/StageMap.h"
#include "stage/StageTable.h"
#include "stage/StageToolApp.h"

#include "data/TimeTable.h"
#include "engine/core/Assets.h"
#include "services/ColorList.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace forcerun::stagetool {
namespace {

namespace fs = std::filesystem;
using engine::Rgba32;
using engine::Vec3;

class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The map runs in the tool's own start-up, on the shipped table.
        std::string error;
        m_Tool = StageToolApp::Start({}, &error);
        ASSERT_TRUE(m_Tool) << error;
        auto table = LoadTimeTable({}, &error);
        ASSERT_TRUE(table) << error;
        m_Table = std::move(*table);
        m_Solver = StageSolver::FromAssets(&error);
        ASSERT_TRUE(m_Solver) << error;
        m_Dir = fs::temp_directory_path() / ("forcerun-stage-map-" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    StageMapInput Input(int stageId) const {
        StageMapInput input;
        input.record = FindStage(m_Table, stageId);
        EXPECT_NE(input.record, nullptr) << "stage " << stageId;
        if (input.record != nullptr)
            input.solved = m_Solver->Solve(*input.record);
        return input;
    }

    static Rgba32 ForceColor(GameDefine::ForceType force) {
        const auto colors = engine::Assets::Load<ColorList>("params/StatusForceColors");
        const Rgba32* color = (*colors)[static_cast<std::size_t>(force)];
        return color != nullptr ? *color : Rgba32{};
    }

    static Rgba32 PixelAt(const StageMapPicture& picture, const Vec3& world) {
        const engine::Vec2 p = picture.projection.ToPixel(world);
        return picture.canvas.At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }

    std::unique_ptr<StageToolApp> m_Tool;
    TimeTable::Table m_Table;
    std::optional<StageSolver> m_Solver;
    fs::path m_Dir;
};

TEST_F(StageMapTest, WrittenPageIsAnA4PortraitThatReadsBackAsDrawn) {
    for (int stageId : {1, 2}) {
        SCOPED_TRACE(stageId);
        const StageMapInput input = Input(stageId);
        const std::string path = (m_Dir / "map.png").string();
        std::string error;
        ASSERT_TRUE(WriteStageMap(input, path, &error)) << error;

        int width = 0;
        int height = 0;
        int channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> file(stbi_load(path.c_str(), &width, &height, &channels, 4),
                                                       stbi_image_free);
        ASSERT_TRUE(file) << stbi_failure_reason();
        EXPECT_EQ(width, kStageMapWidth);
        EXPECT_EQ(height, kStageMapHeight);

        const auto drawn = DrawStageMap(input, &error);
        ASSERT_TRUE(drawn) << error;
        // The file's rows run from the top, as the canvas's do.
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const stbi_uc* p = file.get() + (static_cast<std::size_t>(y) * width + x) * 4;
                const Rgba32 c = drawn->canvas.At(x, y);
                differing += (p[0] != c.r || p[1] != c.g || p[2] != c.b) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(StageMapTest, DoorwaysShowTheirForceColourWhereTheGateStands) {
    // The first gate of these stages stands on the first piece, a straight from the origin along
    // +z, so a doorway's course distance is its z and its offset its x.
    for (int stageId : {2, 4}) {
        SCOPED_TRACE(stageId);
        const StageMapInput input = Input(stageId);
        std::string error;
        const auto picture = DrawStageMap(input, &error);
        ASSERT_TRUE(picture) << error;
        int doorways = 0;
        for (const StageSolver::Choice& choice : input.solved.choices)
            for (const StageSolver::Thing& thing : choice.things) {
                if (!thing.isDoorway || thing.gate != 0)
                    continue;
                ++doorways;
                const Rgba32 expected = ForceColor(thing.forceType);
                for (float across : {-1.5f, 0.0f, 1.5f}) {
                    const Rgba32 seen = PixelAt(*picture, Vec3(thing.center + across, 0.0f, thing.distance));
                    EXPECT_EQ(seen, expected) << engine::EnumToString(thing.forceType) << " doorway at "
                                              << thing.center + across << ", " << thing.distance;
                }
                // Just past its depth the road shows again.
                EXPECT_NE(PixelAt(*picture, Vec3(thing.center, 0.0f, thing.distance + 2.0f)), expected);
            }
        EXPECT_EQ(doorways, 2);
    }
}

TEST_F(StageMapTest, RunsAreDrawnAtThePlansAimAcrossTheRoad) {
    // On the first straight the runner's right is +x: a plan aiming at a runs at x = a.
    const Rgba32 ink{28, 28, 32, 255};  // the best run's line
    for (int stageId : {1, 2}) {
        SCOPED_TRACE(stageId);
        const StageMapInput input = Input(stageId);
        const float straight = m_Solver->Lay(*input.record).pieceLengths.at(0);
        const auto picture = DrawStageMap(input, nullptr);
        ASSERT_TRUE(picture);
        const StageSolver::Plan& best = input.solved.best;
        const StageSolver::Plan& worst = input.solved.worst;
        int bestSeen = 0;
        int worstSeen = 0;
        int samples = 0;
        for (float d = 4.0f; d < straight - 2.0f; d += 0.25f) {
            // Clear of the things on the road, and where the runs are well apart.
            bool clear = true;
            for (const StageSolver::Choice& choice : input.solved.choices)
                clear = clear && (d < choice.holdFrom - 1.5f || d > choice.holdTo + 1.5f);
            if (!clear || std::abs(best.AimAt(d) - worst.AimAt(d)) < 1.5f || std::abs(best.AimAt(d)) < 0.5f)
                continue;
            ++samples;
            bestSeen += PixelAt(*picture, Vec3(best.AimAt(d), 0.0f, d)) == ink ? 1 : 0;
            // Mirrored, the best run would lie elsewhere.
            if (std::abs(-best.AimAt(d) - worst.AimAt(d)) > 1.5f) {
                EXPECT_NE(PixelAt(*picture, Vec3(-best.AimAt(d), 0.0f, d)), ink) << d;
            }
            // The worst run is dashed: its white core shows on most samples.
            worstSeen += PixelAt(*picture, Vec3(worst.AimAt(d), 0.0f, d)) == Rgba32{255, 255, 255, 255} ? 1 : 0;
        }
        ASSERT_GT(samples, 8);
        EXPECT_EQ(bestSeen, samples);
        EXPECT_GT(worstSeen, samples / 3);
    }
}

TEST_F(StageMapTest, FailuresComeBackWithAReason) {
    const StageMapInput input = Input(1);
    struct Case {
        std::string path;
        std::string mentions;
    };
    const Case cases[] = {
        {(m_Dir / "no-such-folder" / "map.png").string(), "no-such-folder/map.png"},
        {m_Dir.string(), m_Dir.string()},  // a folder, not a file
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteStageMap(input, c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    StageMapInput noRecord = input;
    noRecord.record = nullptr;
    std::string error;
    EXPECT_FALSE(WriteStageMap(noRecord, (m_Dir / "map.png").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(m_Dir / "map.png"));
}

}  // namespace
}  // namespace forcerun::stagetool
