// The screen fade in frames of 1/16 s (exact in binary, so a 0.25 s fade is four frames), and its
// cover catching touches over the UI beneath it.
#include "ServicesTestSupport.h"
#include "UiTestSupport.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/FadeManager.h"
#include "services/ScreenFadeUI.h"

#include <gtest/gtest.h>

#include <vector>

namespace forcerun {
namespace {

class FadeTest : public test::ServicesWorld {
protected:
    FadeTest() : ServicesWorld(1.0f / 16.0f) {
        m_Fade = engine::SceneObject::Create("Fade")->AddComponent<FadeManager>();
    }

    /// Progress after each frame until the fade ends (the frame IsFading turns false included).
    std::vector<float> RunFade() {
        std::vector<float> seen;
        for (int i = 0; i < 100 && m_Fade->IsFading(); ++i) {
            Step();
            seen.push_back(m_Fade->Progress());
        }
        return seen;
    }

    FadeManager* m_Fade = nullptr;
};

TEST_F(FadeTest, StartsCoveredAndStill) {
    Step(3);
    EXPECT_FLOAT_EQ(m_Fade->Progress(), 1.0f);
    EXPECT_FALSE(m_Fade->IsFading());
}

TEST_F(FadeTest, FadesAtAQuarterSecondPerFullCover) {
    struct Case {
        float from;
        float to;
        std::vector<float> frames;
    };
    const Case cases[] = {
        {1.0f, 0.0f, {0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},  // 0.25 s, done one frame after the time
        {0.5f, 1.0f, {0.75f, 1.0f, 1.0f}},               // 0.125 s
        {0.5f, 0.5f, {}},                                // nowhere to go: not fading at once
        {0.0f, 0.25f, {0.25f, 0.25f}},                   // a short fade takes one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        m_Fade->StartFade(c.from);
        RunFade();
        ASSERT_FLOAT_EQ(m_Fade->Progress(), c.from);
        m_Fade->StartFade(c.to);
        EXPECT_EQ(m_Fade->IsFading(), !c.frames.empty());
        const std::vector<float> seen = RunFade();
        ASSERT_EQ(seen.size(), c.frames.size());
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_FLOAT_EQ(seen[i], c.frames[i]) << "frame " << i + 1;
        EXPECT_FALSE(m_Fade->IsFading());
    }
}

TEST_F(FadeTest, ANewFadeTurnsBackFromWhereTheRunningOneGot) {
    m_Fade->StartFade(0.0f);
    Step(2);
    ASSERT_FLOAT_EQ(m_Fade->Progress(), 0.5f);
    m_Fade->StartFade(1.0f);
    EXPECT_EQ(RunFade(), (std::vector<float>{0.75f, 1.0f, 1.0f}));
}

TEST_F(FadeTest, AFadeAskedForBeforeTheManagerRunsStillEnds) {
    // Made inactive, started, then activated: the fade must run, not hang in Fading. The
    // fixture's manager goes first, or the new one would be the duplicate.
    engine::Destroy(m_Fade->GetSceneObject());
    Step();
    engine::SceneObject* object = engine::SceneObject::Create("Late");
    object->SetActive(false);
    FadeManager* late = object->AddComponent<FadeManager>();
    late->StartFade(0.0f);
    object->SetActive(true);
    for (int i = 0; i < 10 && late->IsFading(); ++i)
        Step();
    EXPECT_FALSE(late->IsFading());
    EXPECT_FLOAT_EQ(late->Progress(), 0.0f);
}

// The cover on a canvas above a button.
class FadeCoverTest : public engine::test::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        m_Fade = engine::SceneObject::Create("Fade")->AddComponent<FadeManager>();
        engine::SceneObject& below = MakeCanvas(0.0f, 0);
        engine::SceneObject& button = MakeRect("Button", below, engine::Vec2(0.5f), engine::Vec2(0.5f),
                                               engine::Vec2(0.0f), engine::Vec2(300.0f));
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>()->OnClick().Add([this] { ++m_Clicks; });
        m_ButtonPoint = engine::Vec2(360.0f, 640.0f);

        engine::SceneObject& above = MakeCanvas(0.0f, 10);
        engine::SceneObject& cover = MakeRect("Cover", above);
        RectOf(cover).Stretch();
        cover.AddComponent<engine::Image>()->SetColor(engine::Rgba32{0, 0, 0, 255});
        m_Cover = cover.AddComponent<ScreenFadeUI>();
        m_Cover->SetBlockTouch(true);
        Frame();
    }

    bool TapGetsThrough() {
        const int before = m_Clicks;
        Tap(1, m_ButtonPoint);
        return m_Clicks > before;
    }

    FadeManager* m_Fade = nullptr;
    ScreenFadeUI* m_Cover = nullptr;
    engine::Vec2 m_ButtonPoint{0.0f};
    int m_Clicks = 0;
};

TEST_F(FadeCoverTest, SwallowsTouchesUntilTheScreenIsClear) {
    EXPECT_FLOAT_EQ(m_Cover->GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_FALSE(TapGetsThrough());

    m_Fade->StartFade(0.0f);
    Frame();
    ASSERT_GT(m_Fade->Progress(), 0.0f);
    ASSERT_LT(m_Fade->Progress(), 1.0f);
    EXPECT_FLOAT_EQ(m_Cover->GetCanvasGroup()->Alpha(), m_Fade->Progress());
    EXPECT_FALSE(TapGetsThrough());

    for (int i = 0; i < 60 && m_Fade->IsFading(); ++i)
        Frame();
    ASSERT_FLOAT_EQ(m_Fade->Progress(), 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(m_Cover->GetCanvasGroup()->Alpha(), 0.0f);
    EXPECT_TRUE(TapGetsThrough());

    // Covering again blocks again.
    m_Fade->StartFade(1.0f);
    Frame();
    EXPECT_FALSE(TapGetsThrough());
}

TEST_F(FadeCoverTest, ACoverThatMayNotBlockLetsTouchesThrough) {
    m_Cover->SetBlockTouch(false);
    Frame();
    EXPECT_FLOAT_EQ(m_Cover->GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_TRUE(TapGetsThrough());
}

}  // namespace
}  // namespace forcerun
