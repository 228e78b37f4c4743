// The ready and result screens of the shipped game UI, worked by injected fingers, with the
// flow's per-frame call made from inside each frame's updates, as the main flow makes it.
#include "ScreensTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/ResultUI.h"
#include "game/ui/StatusUI.h"
#include "services/AudioManager.h"
#include "services/ButtonController.h"
#include "services/EffectManager.h"
#include "services/FadeManager.h"
#include "services/ScreenFadeUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::Vec2;
using engine::Vec3;
using SE = SEParam::SEType;

class ScreensTest : public test::ScreensWorld {
protected:
    void SetUp() override {
        StartWorld();
        m_Ready = m_UI->GetReadyUI();
        m_Result = m_UI->GetResultUI();
        ASSERT_NE(m_Ready, nullptr);
        ASSERT_NE(m_Result, nullptr);
        // Exact durations for the frame counts below, whatever the shipped values are.
        auto ready = std::make_shared<ReadyUIParam>();
        ready->SetFadeDuration(1.0f);
        m_Ready->SetParam(ready);
        m_ResultParam = std::make_shared<ResultUIParam>();
        m_ResultParam->SetFadeDuration(1.0f);
        m_ResultParam->SetWaitButtonDisplayDuration(1.0f);
        m_Result->SetParam(m_ResultParam);
        m_Flow = engine::SceneObject::Create("Flow")->AddComponent<test::FlowStandIn>();
        // The screen fade starts covered and takes every touch: clear it, as the flow's Ready does.
        FadeManager::Instance()->StartFade(0.0f);
        Step(16);
    }

    /// Every later frame runs `screen`'s ManagedUpdate.
    template <class Screen>
    void Drive(Screen* screen) {
        m_Flow->onUpdate = [screen] { screen->ManagedUpdate(); };
    }

    void TapButton(ButtonController* button) { Tap(1, CentreOnScreen(button->GetSceneObject())); }

    int PlayingCount(SE type) const { return m_Audio->GetPlayingCount(type); }
    std::size_t ResultEffects() const {
        const auto& pools = m_Effects->PoolEffect();
        const auto it = pools.find(EffectParam::EffectType::Result);
        if (it == pools.end())
            return 0;
        // The ones played: the pool also holds one made ahead, waiting.
        return static_cast<std::size_t>(
            std::count_if(it->second.begin(), it->second.end(),
                          [](const auto& ref) { return ref.Get() != nullptr && ref->HasPlayed(); }));
    }

    ReadyUI* m_Ready = nullptr;
    ResultUI* m_Result = nullptr;
    std::shared_ptr<ResultUIParam> m_ResultParam;
    test::FlowStandIn* m_Flow = nullptr;
};

TEST_F(ScreensTest, TheReadyScreenWaitsForTheStartTapThenFadesAwayOverItsDuration) {
    m_UI->Init();
    engine::CanvasGroup* group = m_Ready->CanvasGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->BlocksRaycasts()) << "no touches before the screen starts";

    m_Ready->StartUI();
    Drive(m_Ready);
    EXPECT_TRUE(group->BlocksRaycasts());
    Step(20);
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::None) << "it waits as long as it takes";
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(m_Ready->IsEnd());

    // The click comes in the input phase of the release's frame; that frame's update runs the
    // fade's entry (t = 0).
    TapButton(m_Ready->StartButton());
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::FadeIn);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(group->BlocksRaycasts()) << "a second tap falls through the screen";
    EXPECT_TRUE(m_Ready->StartButton()->OnPointerClickAction().Empty());

    const Vec2 start = CentreOnScreen(m_Ready->StartButton()->GetSceneObject());
    std::vector<float> alphas;
    int endFrame = -1;
    for (int frame = 1; frame <= 18; ++frame) {
        if (frame == 4)
            engine::Input::InjectFingerDown(1, start);  // a second tap mid-fade changes nothing
        if (frame == 5)
            engine::Input::InjectFingerUp(1, start);
        Step();
        alphas.push_back(group->Alpha());
        if (m_Ready->IsEnd() && endFrame < 0)
            endFrame = frame;
    }
    EXPECT_FLOAT_EQ(alphas[0], 15.0f / 16.0f);
    EXPECT_FLOAT_EQ(alphas[7], 8.0f / 16.0f);
    EXPECT_FLOAT_EQ(alphas[14], 1.0f / 16.0f);
    EXPECT_EQ(endFrame, 16) << "IsEnd in the frame t reaches 1";
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::None);

    // After the end, taps (or a stray direct call) change nothing.
    engine::LogCapture log;
    m_Ready->OnClickedStartButton();
    TapButton(m_Ready->StartButton());
    EXPECT_TRUE(m_Ready->IsEnd());
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::None);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"ReadyUI 'MainGameUI/SafeArea/ReadyUI': start tap ignored, the screen is not "
                                       "waiting for it"});
}

TEST_F(ScreensTest, OnlyTheFirstPressedButtonStartsAndOneStartTakesTwoFingersOnce) {
    m_UI->Init();
    m_Ready->StartUI();
    Drive(m_Ready);
    // Another button of the same UI (the debug menu's, say), pressed first and held.
    engine::SceneObject* other = engine::SceneObject::Create("Other", &m_UI->GetSceneObject());
    auto* rect = other->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(Vec2(120.0f));
    rect->SetAnchors(Vec2(0.1f, 0.9f), Vec2(0.1f, 0.9f));
    other->AddComponent<engine::Image>();
    int otherClicks = 0;
    other->AddComponent<ButtonController>()->OnPointerClickAction().Add([&otherClicks] { ++otherClicks; });
    Step();

    const Vec2 start = CentreOnScreen(m_Ready->StartButton()->GetSceneObject());
    engine::Input::InjectFingerDown(1, CentreOnScreen(*other));
    Step();
    Tap(2, start);  // the start button is not the press's owner: nothing
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::None);
    engine::Input::InjectFingerUp(1, CentreOnScreen(*other));
    Step();
    EXPECT_EQ(otherClicks, 1);

    // Two fingers on the start button: the screen starts on the last release, once.
    engine::Input::InjectFingerDown(1, start);
    engine::Input::InjectFingerDown(2, start);
    Step();
    engine::Input::InjectFingerUp(1, start);
    Step();
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::None);
    engine::Input::InjectFingerUp(2, start);
    Step(2);
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::FadeIn);
}

TEST_F(ScreensTest, StartingAScreenAgainWhileItRunsIsRefusedAndKeepsOneHandler) {
    m_UI->Init();
    m_Ready->StartUI();
    m_Ready->StartUI();  // twice while waiting: still one handler
    EXPECT_EQ(m_Ready->StartButton()->OnPointerClickAction().HandlerCount(), 1u);
    Drive(m_Ready);
    TapButton(m_Ready->StartButton());
    Step(4);
    const float alpha = m_Ready->CanvasGroup()->Alpha();
    ASSERT_LT(alpha, 1.0f);

    engine::LogCapture log;
    m_Ready->StartUI();  // mid-fade: no flash back to opaque, no second fade
    EXPECT_FLOAT_EQ(m_Ready->CanvasGroup()->Alpha(), alpha);
    EXPECT_TRUE(m_Ready->StartButton()->OnPointerClickAction().Empty());

    m_Result->SetResult(true, 5, 4);
    m_Result->StartUI();
    Drive(m_Result);
    Step(3);
    m_Result->StartUI();  // the sound, confetti and wait do not start over
    EXPECT_EQ(m_Result->CurrState(), ResultUI::State::FadeIn);
    EXPECT_NEAR(m_Result->CanvasGroup()->Alpha(), 2.0f / 16.0f, 1e-6f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{
                  "ReadyUI 'MainGameUI/SafeArea/ReadyUI': StartUI ignored while the screen fades away",
                  "ResultUI 'MainGameUI/SafeArea/ResultUI': StartUI ignored while the result is showing"}));
}

struct ResultCase {
    bool isWin;
    float wait;
    const char* name;
};

class ResultSequence : public ScreensTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultSequence, PictureSoundFadeEffectsButtonAndEndComeInFrameOrder) {
    const ResultCase c = GetParam();
    m_ResultParam->SetWaitButtonDisplayDuration(c.wait);
    m_UI->Init();
    ButtonController* next = m_Result->NextButton();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(m_Result->GetSceneObject().ActiveSelf()) << "hidden until the result";
    EXPECT_FALSE(next->GetSceneObject().ActiveSelf());

    m_Result->SetResult(c.isWin, c.isWin ? 5 : 2, 4);
    ASSERT_EQ(m_Result->ResultSprites().size(), 2u);
    EXPECT_EQ(m_Result->ResultImage()->GetSprite(), m_Result->ResultSprites()[c.isWin ? 0 : 1]);
    EXPECT_EQ(m_Result->IsWin(), c.isWin);

    m_Result->StartUI();
    EXPECT_TRUE(m_Result->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(next->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(m_Result->CanvasGroup()->Alpha(), 1.0f);
    EXPECT_TRUE(m_Result->CanvasGroup()->BlocksRaycasts());

    // Where the button will be (a hidden rect is not laid out), then hidden again.
    m_Result->GetSceneObject().SetActive(true);
    next->GetSceneObject().SetActive(true);
    Step();
    const Vec2 nextAt = CentreOnScreen(next->GetSceneObject());
    next->GetSceneObject().SetActive(false);

    // A tap there, and a direct call, before the button shows: nothing.
    Tap(1, nextAt);
    engine::LogCapture log;
    m_Result->OnClickNextButton();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        "ResultUI 'MainGameUI/SafeArea/ResultUI': next tap ignored, the button is not shown"),
              1u);
    EXPECT_FALSE(m_Result->IsClickedButton());

    Drive(m_Result);
    Step();  // the fade-in's entry: the outcome's sound, alpha 0
    EXPECT_EQ(PlayingCount(SE::Win), c.isWin ? 1 : 0);
    EXPECT_EQ(PlayingCount(SE::Lose), c.isWin ? 0 : 1);
    EXPECT_FLOAT_EQ(m_Result->CanvasGroup()->Alpha(), 0.0f);
    Step(15);
    EXPECT_FLOAT_EQ(m_Result->CanvasGroup()->Alpha(), 15.0f / 16.0f);
    EXPECT_EQ(m_Result->CurrState(), ResultUI::State::FadeIn);
    EXPECT_EQ(ResultEffects(), 0u);

    Step();  // t = 1: the wait's entry runs in the same frame
    EXPECT_FLOAT_EQ(m_Result->CanvasGroup()->Alpha(), 1.0f);
    EXPECT_EQ(m_Result->CurrState(), ResultUI::State::WaitButtonClickState);
    EXPECT_EQ(ResultEffects(), c.isWin ? m_Result->ParticleCreatePoints().size() : 0u);
    const int waitFrames = static_cast<int>(c.wait * 16.0f);
    if (waitFrames > 0) {
        EXPECT_FALSE(m_Result->IsDisplayedButton());
        Step(waitFrames - 1);
        EXPECT_FALSE(next->GetSceneObject().ActiveSelf()) << "one frame short of the wait";
        Step();
    }
    EXPECT_TRUE(m_Result->IsDisplayedButton());
    EXPECT_TRUE(next->GetSceneObject().ActiveSelf());
    EXPECT_EQ(next->OnPointerClickAction().HandlerCount(), 1u);
    EXPECT_FALSE(m_Result->IsEnd());

    Tap(1, nextAt);
    EXPECT_TRUE(m_Result->IsEnd());
    EXPECT_EQ(m_Result->CurrState(), ResultUI::State::None);
    EXPECT_FALSE(m_Result->CanvasGroup()->BlocksRaycasts());
    EXPECT_TRUE(next->OnPointerClickAction().Empty()) << "a second tap reaches nobody";
    EXPECT_EQ(ResultEffects(), c.isWin ? m_Result->ParticleCreatePoints().size() : 0u) << "no more confetti";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ResultSequence,
                         ::testing::Values(ResultCase{true, 1.0f, "WinAfterASecond"},
                                           ResultCase{false, 1.0f, "LoseAfterASecond"},
                                           ResultCase{true, 0.0f, "WinAtOnce"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ScreensTest, WinConfettiStartsInFrontOfTheCameraWhereEachCreatePointIsOnTheScreen) {
    m_UI->Init();
    m_Result->SetResult(true, 5, 4);
    m_Result->StartUI();
    Drive(m_Result);
    Step(17);
    ASSERT_EQ(m_Result->CurrState(), ResultUI::State::WaitButtonClickState);
    const auto& pool = m_Effects->PoolEffect().at(EffectParam::EffectType::Result);
    const auto& points = m_Result->ParticleCreatePoints();
    ASSERT_EQ(pool.size(), points.size());
    ASSERT_GE(points.size(), 2u);
    std::vector<float> xs;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const Vec3 world = pool[i]->GetTransform().Position();
        const Vec3 screen = m_Camera->WorldToScreenPoint(world);
        const Vec3 mark = points[i]->GetTransform().Position();
        EXPECT_GT(screen.z, 1.0f) << "in front of the camera, not in its eye";
        EXPECT_EQ(&pool[i]->GetTransform().Parent()->GetSceneObject(), &m_Effects->GetSceneObject());
        // Placed on the point's screen ray, then 5 along the manager's forward (+z).
        const Vec3 placed = m_Camera->ScreenToWorldPoint(Vec3(mark.x, mark.y, m_Result->EffectDepth()));
        EXPECT_NEAR(world.x, placed.x, 1e-3f);
        EXPECT_NEAR(world.y, placed.y, 1e-3f);
        EXPECT_NEAR(world.z, placed.z + ResultUI::EFFECT_FORWARD_OFFSET, 1e-3f);
        xs.push_back(screen.x);
    }
    EXPECT_LT(xs.front(), xs.back()) << "the left point's burst is left of the right one's";

    // Without a camera of its own and none in the scene there is nowhere to put them: said once.
    m_Camera->GetSceneObject().SetActive(false);
    engine::LogCapture log;
    const Vec3 ui(100.0f, 200.0f, 0.0f);
    EXPECT_EQ(m_Result->GetWorldPosition(ui), ui);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "ResultUI 'MainGameUI/SafeArea/ResultUI': no camera to place the "
                                                 "confetti by"),
              1u);
}

struct ResultWordsCase {
    const char* language;
    bool isWin;
    int level;
    const char* words;
    const char* levels;
    const char* button;
};

TEST_F(ScreensTest, TheResultSaysTheLevelReachedOrTheLevelHadAndNeededAndALossOffersARetry) {
    const std::string before = engine::Language::Current();
    const std::vector<ResultWordsCase> cases{
        {"en", false, 2, "LOSE", "Lv 2 — Lv 4 needed", "RETRY"},
        {"ja", false, 3, "まけ…", "Lv 3 — Lv 4 が必要", "もう一度"},
        {"en", true, 5, "WIN!", "Reached Lv 5", "NEXT"},
        {"ja", true, 4, "かち！", "Lv 4 に到達！", "つぎへ"},
    };
    m_UI->Init();
    // The text of the result screen's `part`'s child `name`.
    const auto textAt = [this](const char* part, const char* name) {
        const engine::SceneObject* parent = m_Result->GetSceneObject().FindChild(part);
        const engine::SceneObject* object = parent != nullptr ? parent->FindChild(name) : nullptr;
        EXPECT_NE(object, nullptr) << part << "/" << name;
        return object != nullptr ? object->GetComponent<engine::Text>()->GetText() : std::string();
    };
    for (const ResultWordsCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.isWin ? " win " : " loss ") + std::to_string(c.level));
        engine::Language::Set(c.language);
        m_Result->SetResult(c.isWin, c.level, 4);
        m_Result->GetSceneObject().SetActive(true);  // on show, the data's own texts must not come back
        Step();
        EXPECT_EQ(textAt("Banner", "Words"), c.words);
        EXPECT_EQ(textAt("Banner", "WordsShadow"), c.words);
        EXPECT_EQ(textAt("Levels", "Line"), c.levels);
        EXPECT_EQ(textAt("Levels", "Shadow"), c.levels);
        EXPECT_EQ(textAt("NextButton", "Label"), c.button);
        EXPECT_EQ(textAt("NextButton", "LabelShadow"), c.button);
        m_Result->GetSceneObject().SetActive(false);
    }
    engine::Language::Set(before);
}

TEST_F(ScreensTest, AFadeOfNoDurationIsACutNotAScreenThatNeverEnds) {
    m_UI->Init();
    auto ready = std::make_shared<ReadyUIParam>();
    ready->SetFadeDuration(0.0f);
    m_Ready->SetParam(ready);
    m_Ready->StartUI();
    m_Ready->OnClickedStartButton();
    m_Ready->ManagedUpdate();
    EXPECT_TRUE(m_Ready->IsEnd()) << "in the entry frame";
    EXPECT_FLOAT_EQ(m_Ready->CanvasGroup()->Alpha(), 0.0f);

    m_ResultParam->SetFadeDuration(0.0f);
    m_ResultParam->SetWaitButtonDisplayDuration(0.0f);
    m_Result->SetResult(false, 2, 4);
    m_Result->StartUI();
    m_Result->ManagedUpdate();
    EXPECT_FLOAT_EQ(m_Result->CanvasGroup()->Alpha(), 1.0f);
    EXPECT_EQ(m_Result->CurrState(), ResultUI::State::WaitButtonClickState);
    EXPECT_TRUE(m_Result->IsDisplayedButton());
}

TEST_F(ScreensTest, MainGameUIInitialisesAndDisposesOfItsScreens) {
    m_UI->Init();
    GamePlayUI* play = m_UI->GetGamePlayUI();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->StatusUI(), nullptr);
    EXPECT_FALSE(m_Ready->CanvasGroup()->BlocksRaycasts());
    EXPECT_FALSE(m_Result->GetSceneObject().ActiveSelf());
    // The status display found the scene's player itself and listens to it.
    m_Exp->Grow(GameDefine::ForceType::Fire, 3);
    EXPECT_TRUE(play->StatusUI()->IsLevelUp());

    // Disposed while waiting: the start button reaches nobody.
    m_Ready->StartUI();
    Drive(m_Ready);
    m_UI->Dispose();
    TapButton(m_Ready->StartButton());
    Step();
    EXPECT_EQ(m_Ready->CurrState(), ReadyUI::State::None);
    EXPECT_FALSE(m_Ready->IsEnd());

    // A holder missing its screens names each one and sets up the rest.
    auto* bare = engine::SceneObject::Create("Bare")->AddComponent<MainGameUI>();
    bare->SetScreens(nullptr, nullptr, m_Result);
    engine::LogCapture log;
    bare->Init();
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"MainGameUI 'Bare' has no m_ReadyUI",
                                        "MainGameUI 'Bare' has no m_GamePlayUI with a status display"}));
    EXPECT_FALSE(m_Result->GetSceneObject().ActiveSelf());
    bare->Dispose();
}

TEST_F(ScreensTest, TheShippedTemplatesWireEveryPart) {
    // Parameters from their files.
    ASSERT_NE(m_Ready->Param(), nullptr);
    ASSERT_NE(m_UI->GetResultUI(), nullptr);
    ResultUI* result = m_UI->GetResultUI();
    EXPECT_NE(m_Ready->StartButton(), nullptr);
    EXPECT_NE(m_Ready->CanvasGroup(), nullptr);
    EXPECT_NE(result->ResultImage(), nullptr);
    EXPECT_NE(result->NextButton(), nullptr);
    EXPECT_NE(result->CanvasGroup(), nullptr);
    ASSERT_EQ(result->ResultSprites().size(), 2u);
    EXPECT_NE(result->ResultSprites()[0], nullptr);
    EXPECT_NE(result->ResultSprites()[1], nullptr);
    EXPECT_NE(result->ResultSprites()[0], result->ResultSprites()[1]);
    EXPECT_GE(result->ParticleCreatePoints().size(), 2u);
    for (const auto& point : result->ParticleCreatePoints())
        EXPECT_NE(point.Get(), nullptr);

    // The in-play HUD shows nothing before play and never takes a finger from the steering.
    GamePlayUI* play = m_UI->GetGamePlayUI();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->CanvasGroup(), nullptr);
    EXPECT_FLOAT_EQ(play->CanvasGroup()->Alpha(), 0.0f);
    EXPECT_FALSE(engine::CanvasGroup::AllowsRaycasts(play->StatusUI()->GetSceneObject()));

    // The status display's parts: a level change swaps the name, sets the badge and tints the gauge.
    m_UI->Init();
    play->CanvasGroup()->SetAlpha(1.0f);
    m_Exp->Grow(GameDefine::ForceType::Fire, 9);  // Fire, level 3
    EXPECT_EQ(m_Exp->Level(), 3);
    engine::SceneObject& status = play->StatusUI()->GetSceneObject();
    const auto* name = status.FindChild("ForceName")->GetComponent<engine::Image>();
    ASSERT_NE(name->GetSprite(), nullptr);
    EXPECT_NE(name->GetSprite()->ResourcePath().find("ForceNameFire"), std::string::npos)
        << name->GetSprite()->ResourcePath();
    const auto* level = status.FindChild("Badge")->FindChild("Level")->GetComponent<engine::Text>();
    EXPECT_EQ(level->GetText(), "Lv 3");

    // The fade (cleared by SetUp): its cover shows the progress, above every other canvas, and
    // catches touches while it covers.
    auto* fade = m_Fade->GetComponentInChildren<ScreenFadeUI>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsBlockTouch());
    EXPECT_FLOAT_EQ(fade->GetCanvasGroup()->Alpha(), 0.0f);
    FadeManager::Instance()->StartFade(1.0f);
    Step(6);
    EXPECT_FLOAT_EQ(fade->GetCanvasGroup()->Alpha(), 1.0f);
    EXPECT_TRUE(fade->GetCanvasGroup()->BlocksRaycasts());
    EXPECT_GT(m_Fade->GetComponent<engine::Canvas>()->SortOrder(),
              m_UI->GetComponent<engine::Canvas>()->SortOrder());
}

}  // namespace
}  // namespace forcerun
