// The shipped screens drawn offscreen on three screens: a phone held upright (720 × 1280), a tall
// phone with a notch and a home bar (1080 × 2400, safe area 0,60 1080 × 2220: 120 px lost at
// the top, 60 at the bottom) and a landscape
// window (1280 × 720). Everything a player must read or touch stays inside the safe area, and
// the screens show what they should where they should.
//
// FORCERUN_SCREEN_PICTURES=<folder> also writes each screen there as
// <screen>-<width>x<height>.png (ready, play, result-win, result-lose).
#include "ScreensTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "game/ui/StatusUI.h"
#include "services/ButtonController.h"
#include "services/FadeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::Rgba32;
using engine::Vec2;

struct ScreenCase {
    int width;
    int height;
    std::optional<engine::ScreenRect> safeArea;
    const char* name;
};


class ScreensPicture : public test::ScreensWorld, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override {
        const ScreenCase& c = GetParam();
        engine::Screen::SetSafeAreaOverride(c.safeArea);
        std::string error;
        m_Host = engine::OffscreenHost::Create(c.width, c.height, {}, 1, &error);
        ASSERT_TRUE(m_Host) << error;
        m_Host->SetRenderEveryFrame(true);
        StartWorld(c.width, c.height, m_Host.get());
        m_Flow = engine::SceneObject::Create("Flow")->AddComponent<test::FlowStandIn>();
        m_UI->Init();
        FadeManager::Instance()->StartFade(0.0f);
    }
    void TearDown() override {
        ScreensWorld::TearDown();
        m_Host.reset();
    }

    /// The rect of `path` (below the UI's root) lies inside the safe area, in drawable pixels.
    void ExpectInsideSafeArea(const std::string& path) {
        const engine::SceneObject* o = m_UI->GetSceneObject().FindByPath(path);
        ASSERT_NE(o, nullptr) << path;
        const auto corners = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
        const engine::ScreenRect safe = engine::Screen::SafeArea();
        constexpr float slack = 0.5f;
        EXPECT_GE(corners[0].x, safe.x - slack) << path;
        EXPECT_GE(corners[0].y, safe.y - slack) << path;
        EXPECT_LE(corners[2].x, safe.x + safe.width + slack) << path;
        EXPECT_LE(corners[2].y, safe.y + safe.height + slack) << path;
        EXPECT_GT(corners[2].x - corners[0].x, 1.0f) << path << " has a size";
    }

    Rgba32 PixelAtCentreOf(const engine::SceneObject& o) const {
        const Vec2 c = CentreOnScreen(o);
        return m_Host->PixelAt(static_cast<int>(c.x), static_cast<int>(c.y));
    }

    static bool IsSky(Rgba32 p) { return std::abs(p.r - 120) + std::abs(p.g - 190) + std::abs(p.b - 230) < 40; }

    void Picture(const std::string& screen) {
        const char* folder = std::getenv("FORCERUN_SCREEN_PICTURES");
        if (folder == nullptr)
            return;
        const ScreenCase& c = GetParam();
        const auto file = std::filesystem::path(folder) /
                          (screen + "-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        std::string error;
        EXPECT_TRUE(engine::WritePng(file, c.width, c.height, m_Host->LastFrame(), &error)) << error;
    }

    std::unique_ptr<engine::OffscreenHost> m_Host;
    test::FlowStandIn* m_Flow = nullptr;
};

TEST_P(ScreensPicture, EveryScreenFitsTheSafeAreaAndShowsItsParts) {
    ReadyUI* ready = m_UI->GetReadyUI();
    ready->StartUI();
    m_Flow->onUpdate = [ready] { ready->ManagedUpdate(); };
    Step(20);  // the screen fade has cleared
    for (const char* path : {"SafeArea/ReadyUI/Title", "SafeArea/ReadyUI/CaptionBack", "SafeArea/ReadyUI/StartButton",
                             "SafeArea/ReadyUI/Settings/GearButton"})
        ExpectInsideSafeArea(path);
    EXPECT_FALSE(IsSky(PixelAtCentreOf(ready->StartButton()->GetSceneObject()))) << "the START button is drawn";
    Picture("ready");

    // Play: the ready screen taps away, the HUD floats over a Fire runner at level 3.
    Tap(1, CentreOnScreen(ready->StartButton()->GetSceneObject()));
    Step(40);
    ASSERT_TRUE(ready->IsEnd());
    GamePlayUI* play = m_UI->GetGamePlayUI();
    StatusUI* status = play->StatusUI();
    play->CanvasGroup()->SetAlpha(1.0f);
    m_Exp->Grow(GameDefine::ForceType::Fire, 9);
    m_Flow->onUpdate = [status] {
        status->ManagedPrevUpdate();
        status->ManagedUpdate();
    };
    Step(60);
    // Its pivot (bottom middle) on the head point, also under the notch's offset safe area.
    const auto corners = status->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Vec3 expected = m_Camera->WorldToScreenPoint(engine::Vec3(0.0f, StatusUI::HEAD_HEIGHT, 0.0f));
    EXPECT_NEAR((corners[0].x + corners[3].x) * 0.5f, expected.x, 1.0f);
    EXPECT_NEAR(corners[0].y, expected.y, 1.0f);
    EXPECT_FALSE(IsSky(PixelAtCentreOf(*status->GetSceneObject().FindChild("ForceName"))));
    Picture("play");

    // Results: the banner, the confetti on a win, the next button once it shows.
    play->CanvasGroup()->SetAlpha(0.0f);
    ResultUI* result = m_UI->GetResultUI();
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "lose");
        result->SetResult(win, win ? 5 : 2, 4);
        result->StartUI();
        m_Flow->onUpdate = [result] { result->ManagedUpdate(); };
        const float frames = (result->Param()->FadeDuration() + result->Param()->WaitButtonDisplayDuration()) / test::kDt;
        Step(static_cast<int>(frames) + 4);
        ASSERT_TRUE(result->IsDisplayedButton());
        for (const char* path : {"SafeArea/ResultUI/Banner", "SafeArea/ResultUI/Levels", "SafeArea/ResultUI/NextButton",
                                 "SafeArea/ResultUI/NextButton/Label"})
            ExpectInsideSafeArea(path);
        EXPECT_FALSE(IsSky(PixelAtCentreOf(result->NextButton()->GetSceneObject())));
        // The outcome in words of the language in use, over a wordless picture.
        const engine::SceneObject* words = result->GetSceneObject().FindChild("Banner")->FindChild("Words");
        EXPECT_EQ(words->GetComponent<engine::Text>()->GetText(), engine::Language::Get(win ? "result.win" : "result.lose"));
        EXPECT_EQ(words->GetComponent<engine::Text>()->GetText(), win ? "かち！" : "まけ…");
        Picture(win ? "result-win" : "result-lose");
        Tap(1, CentreOnScreen(result->NextButton()->GetSceneObject()));
        ASSERT_TRUE(result->IsEnd());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensPicture,
                         ::testing::Values(ScreenCase{720, 1280, std::nullopt, "Upright720x1280"},
                                           ScreenCase{1080, 2400, engine::ScreenRect{0, 60, 1080, 2220},
                                                      "Notched1080x2400"},
                                           ScreenCase{1280, 720, std::nullopt, "Landscape1280x720"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace forcerun
