// The first-run steering hint on the shipped game: a fresh save shows it in play until the first
// drag, which steers as any drag does even when it starts on the hint; the drag is remembered in
// settings.json, so neither the next stage nor a restart shows it again; a player who has won a
// stage never sees it.

#include "FlowTestSupport.h"

#include "ChildProcess.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/player/PlayerMover.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/ScreenAnchor.h"
#include "game/ui/StatusUI.h"
#include "game/ui/SteeringHintUI.h"

#include <nlohmann/json.hpp>

namespace forcerun::test {
namespace {

class SteeringHintFlowTest : public FlowWorld {
protected:
    fs::path SettingsPath() const { return SavePath().parent_path() / "settings.json"; }

    /// The hint of the loaded stage, shown or not (nullptr: the scene has none).
    static SteeringHintUI* Hint() {
        const GamePlayUI* screen = engine::FindFirstObjectOfType<GamePlayUI>();
        return screen != nullptr ? screen->SteeringHint() : nullptr;
    }
    static bool HintOnScreen() {
        SteeringHintUI* hint = Hint();
        return hint != nullptr && hint->GetSceneObject().ActiveInHierarchy();
    }

    void ToPlay() {
        BootToReady();
        TapStart();
        ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Play; }, 120));
        App().Step(10);
    }

    /// A finger put down at `from` and dragged sideways by `dx` pixels over a few frames.
    void Drag(engine::Vec2 from, float dx) {
        engine::Input::InjectFingerDown(0, from);
        App().Step();
        for (int i = 1; i <= 6; ++i) {
            engine::Input::InjectFingerMove(0, from + engine::Vec2(dx * static_cast<float>(i) / 6.0f, 0.0f));
            App().Step();
        }
        engine::Input::InjectFingerUp(0, from + engine::Vec2(dx, 0.0f));
        App().Step();
    }
};

TEST_F(SteeringHintFlowTest, AFreshSaveShowsItUntilTheFirstDragWhichSteersThroughItAndItNeverComesBack) {
    Start();
    ToPlay();
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(Hint()->IsShowing());
    EXPECT_TRUE(HintOnScreen()) << "the tap on the start button is no drag";

    // The drag starts on the hand itself: the hint takes no touch, so it steers.
    const auto corners =
        Hint()->GetSceneObject().FindByPath("Hand")->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Vec2 onHand{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    EXPECT_EQ(engine::UiSystem::Instance().Events().Raycast(onHand), nullptr) << "nothing there catches the finger";
    const float before = engine::FindFirstObjectOfType<PlayerMover>()->MoveX();
    Drag(onHand, 90.0f);
    EXPECT_GT(engine::FindFirstObjectOfType<PlayerMover>()->MoveX(), before + 0.5f) << "the drag steered right";
    EXPECT_FALSE(Hint()->IsShowing());
    App().Step(30);
    EXPECT_FALSE(HintOnScreen()) << "faded out";

    const auto settings = nlohmann::json::parse(ReadText(SettingsPath()));
    EXPECT_EQ(settings.value("m_IsSteeringHintDone", false), true) << settings.dump();
    EXPECT_TRUE(settings.contains("m_IsSoundEffectOn")) << "the other settings stay in the file";

    // Lost: stage 1 again, and the save still fresh, but the hint is done.
    PlayToOutcome(false);
    NextToReload();
    EXPECT_FALSE(Hint()->IsShowing());
    EXPECT_FALSE(HintOnScreen());

    m_App.reset();
    Start();
    ToPlay();
    EXPECT_FALSE(HintOnScreen()) << "nor after a restart";
}

TEST_F(SteeringHintFlowTest, ItStaysThroughAStageWithoutADragAndNeverShowsToAPlayerWhoHasWon) {
    Start();
    ToPlay();
    // Taps and a finger held still are no drag.
    const engine::Vec2 middle{270.0f, 500.0f};
    engine::Input::InjectFingerDown(0, middle);
    App().Step(20);
    engine::Input::InjectFingerUp(0, middle);
    App().Step();
    EXPECT_TRUE(HintOnScreen());
    PlayToOutcome(false);
    NextToReload();
    App().Step(2);
    EXPECT_TRUE(Hint()->IsShowing()) << "not dismissed: shown again on the replayed first stage";
    EXPECT_FALSE(fs::exists(SettingsPath()) &&
                 nlohmann::json::parse(ReadText(SettingsPath())).value("m_IsSteeringHintDone", false));

    // A save that has won a stage, with a settings file from before the hint (no key).
    m_App.reset();
    WriteSave(R"({"stage_id":2,"stage_clear_count":1,"once":false,"isFirstClear":true})");
    Start();
    ToPlay();
    EXPECT_FALSE(HintOnScreen());
}

TEST_F(SteeringHintFlowTest, WhereTheStatusDisplayWouldMeetItsPicturesTheyGiveWayAndTheLineStays) {
    struct Case {
        int width, height;
        bool picturesShow;
    };
    for (const Case c : {Case{720, 1280, true}, Case{1280, 720, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        m_App.reset();
        fs::remove(SettingsPath());
        Start();
        engine::Screen::SetSize(c.width, c.height);
        ToPlay();
        ASSERT_TRUE(HintOnScreen());
        const engine::SceneObject& hint = Hint()->GetSceneObject();
        const auto* status = engine::FindFirstObjectOfType<GamePlayUI>()->StatusUI();
        ASSERT_NE(status, nullptr);
        const ScreenBox statusBox = OnScreen(*status->GetComponent<engine::RectTransform>());
        for (const char* part : {"Hand", "Track"}) {
            const engine::SceneObject* picture = hint.FindByPath(part);
            ASSERT_NE(picture, nullptr) << part;
            const bool meets = OnScreen(*picture->GetComponent<engine::RectTransform>()).Meets(statusBox);
            const int alpha = picture->GetComponent<engine::Image>()->Color().a;
            EXPECT_EQ(meets, !c.picturesShow) << part << " and the status display";
            EXPECT_EQ(alpha, c.picturesShow ? 255 : 0) << part;
        }
        EXPECT_TRUE(hint.FindByPath("CaptionBack/Caption")->ActiveInHierarchy());
    }
}

}  // namespace
}  // namespace forcerun::test
