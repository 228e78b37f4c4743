// Played effects drawn offscreen through the game's camera pose (5.5 up, 8 back, looking 24°
// down) on a phone held upright, over the stage's first sky colour.
//
// FORCERUN_EFFECT_PICTURES=<folder> also writes each shipped effect there at 0.1, 0.3 and 0.6 s
// as <Type>-<milliseconds>.png, and all of them at 0.2 s side by side, in type order, as
// effects.png (docs/effects.png is made so).
#include "ServicesTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "services/EffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::Rgba32;
using engine::Vec3;
using Type = EffectParam::EffectType;

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr Rgba32 kSky{120, 190, 230, 255};
const Vec3 kRunner(0.0f, 1.0f, 0.0f);

// Sums the three colour differences and ignores alpha. With 20 more in each channel the sum is 60
// and still counts as sky; one step more in any of them makes 61 and counts as shown. Faint edges
// of particles are left out this way.
bool Differs(Rgba32 pixel) {
    return std::abs(pixel.r - kSky.r) + std::abs(pixel.g - kSky.g) + std::abs(pixel.b - kSky.b) > 60;
}

// Steps a real application whose frames go to an offscreen host, then judges effects by the pixels
// that no longer look like sky. The scene starts empty, so whatever differs comes from the effect
// being played.
class EffectRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_Host = engine::OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
        ASSERT_TRUE(m_Host) << error;
        // The tests read the picture after single steps, so every step has to leave a fresh one.
        m_Host->SetRenderEveryFrame(true);
        engine::AppSettings settings;
        settings.headless = true;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.seed = 3;
        settings.assetsRoot = test::ShippedAssetsWithEmptyScene();
        m_App = std::make_unique<engine::Application>(settings);
        // The application gets a plain pointer while the fixture owns the host, so the host must
        // outlive it.
        m_App->SetFrameHost(m_Host.get());
        ASSERT_TRUE(m_App->Start());

        engine::SceneObject* camera = engine::SceneObject::Create("Main Camera");
        camera->GetTransform().SetPosition(Vec3(0.0f, 5.5f, -8.0f));
        camera->GetTransform().SetEulerAngles(Vec3(24.0f, 0.0f, 0.0f));
        m_Camera = camera->AddComponent<engine::Camera>();
        m_Camera->SetFieldOfView(60.0f);
        m_Camera->SetBackgroundColor(kSky);

        m_Manager = engine::SceneObject::Create("EffectManager")->AddComponent<EffectManager>();
        m_Manager->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));
    }
    void TearDown() override {
        // The application goes first, as it still holds the pointer to the host.
        m_App.reset();
        m_Host.reset();
    }

    /// Share of the screen that shows something other than the sky.
    double Coverage() const {
        std::size_t shown = 0;
        for (const Rgba32& pixel : m_Host->LastFrame())
            shown += Differs(pixel) ? 1 : 0;
        // The whole picture has 270 * 480 = 129600 pixels, so a share of 0.01 is 1296 of them.
        return static_cast<double>(shown) / (kWidth * kHeight);
    }

    std::unique_ptr<engine::OffscreenHost> m_Host;
    std::unique_ptr<engine::Application> m_App;
    engine::Camera* m_Camera = nullptr;
    EffectManager* m_Manager = nullptr;
};

TEST_F(EffectRenderTest, APlayedEffectsParticlesAreInThePictureAndGoneWhenItEnds) {
    m_App->Step();
    // Comparing with exactly 0.0 is sound here: with no differing pixel the division is 0 /
    // 129600. It also proves that the camera sees nothing else.
    ASSERT_EQ(Coverage(), 0.0) << "an empty sky first";

    Effect* effect = m_Manager->PlayEffect(Type::GimmickSuccess, kRunner, &m_Manager->GetSceneObject());
    ASSERT_NE(effect, nullptr);
    m_App->Step(3);
    // The pixel to test is worked out from the camera, so it follows the runner's point if the
    // pose or the picture size changes.
    const Vec3 screen = m_Camera->WorldToScreenPoint(kRunner);
    EXPECT_TRUE(Differs(m_Host->PixelAt(static_cast<int>(screen.x), static_cast<int>(screen.y))))
        << "the flash sits on the runner";
    EXPECT_GT(Coverage(), 0.02);

    m_App->Step(120);
    // Checked before the picture, so that coverage left over can't be put down to an effect that
    // is still playing.
    ASSERT_FALSE(effect->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Coverage(), 0.0) << "a finished effect leaves nothing behind";
}

TEST_F(EffectRenderTest, EveryShippedEffectCoversAReadablePartOfThePhoneScreen) {
    const char* pictures = std::getenv("FORCERUN_EFFECT_PICTURES");
    constexpr int kColumns = 4;
    constexpr int kRows = 2;
    // The sheet is 1080 by 960 pixels, enough for eight cells. Cells that no effect fills keep the
    // default colour.
    std::vector<Rgba32> sheet(static_cast<std::size_t>(kWidth * kColumns * kHeight * kRows));
    // Walks the enum by number, so the types from Result to AttackShot must follow each other
    // without gaps and number at most eight; a ninth would get cell 8 and a negative y0 of -480.
    for (auto type = static_cast<int>(Type::Result); type <= static_cast<int>(Type::AttackShot); ++type) {
        const auto effectType = static_cast<Type>(type);
        SCOPED_TRACE(engine::EnumToString(effectType));
        Effect* effect = m_Manager->PlayEffect(effectType, kRunner, &m_Manager->GetSceneObject());
        ASSERT_NE(effect, nullptr);
        double best = 0.0;
        // Keeps the largest coverage seen, since effects grow and fade. The loop ends with the
        // effect or after 120 frames, whichever comes first, so one that doesn't end by itself
        // can't hold up the test.
        for (int frame = 1; frame <= 120 && effect->GetSceneObject().ActiveSelf(); ++frame) {
            m_App->Step();
            best = std::max(best, Coverage());
            if (frame == 12) {
                // Rows of the sheet run from the bottom, like the frame's: the first types go on top.
                const int cell = type - static_cast<int>(Type::Result);
                // Cell 0 lands at x 0, y 480, in the upper row; cell 5 is column 1 of the lower
                // row, at x 270, y 0.
                const int x0 = (cell % kColumns) * kWidth;
                const int y0 = (kRows - 1 - cell / kColumns) * kHeight;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        sheet[static_cast<std::size_t>((y0 + y) * kWidth * kColumns + x0 + x)] =
                            m_Host->PixelAt(x, y);
            }
            if (pictures != nullptr && (frame == 6 || frame == 18 || frame == 36)) {
                // Multiplying before dividing keeps the integers exact: frames 6, 18 and 36 become
                // 100, 300 and 600 ms.
                const std::string name = engine::EnumToString(effectType) + "-" + std::to_string(frame * 50 / 3) + ".png";
                std::string error;
                EXPECT_TRUE(engine::WritePng(std::filesystem::path(pictures) / name, kWidth, kHeight,
                                             m_Host->LastFrame(), &error))
                    << error;
            }
        }
        std::printf("%s: %.1f %% of the screen at most\n", engine::EnumToString(effectType).c_str(), best * 100.0);
        EXPECT_GT(best, 0.01) << "at least 1 % of the screen";
        EXPECT_LT(best, 0.6) << "never hides the game";
        // Ends an effect that outlasted the loop and runs one more frame, so that it doesn't
        // appear in the pictures and coverage of the next type.
        effect->Dead();
        m_App->Step();
    }
    // Written after the loop, when every type has had its turn at its cell. Without the variable
    // no file is written, and the coverage checks run all the same.
    if (pictures != nullptr) {
        std::string error;
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(pictures) / "effects.png", kWidth * kColumns,
                                     kHeight * kRows, sheet, &error))
            << error;
    }
}

}  // namespace
}  // namespace forcerun
