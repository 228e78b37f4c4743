// The game's menu as a player and a designer use it: the corner button (and F1) opens and
// closes it, an open menu keeps touches from the game, and the entries change the real values.

#include "DebugMenuTestSupport.h"

#include "data/SaveDataManager.h"
#include "debug_menu/DebugMenuStartup.h"
#include "engine/core/Log.h"
#include "engine/core/Assets.h"
#include "engine/core/SdlEvents.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/player/TouchController.h"
#include "game/player/PlayerParam.h"


#include <gtest/gtest.h>

namespace forcerun {
namespace {

// Puts a game-side click counter and raw key events on top of the menu world. GoogleTest builds a
// new fixture for each test, so the counter starts at 0 every time.
class DebugOptionTest : public test::DebugMenuWorld {
protected:
    /// A full-screen button on a game canvas beneath the menu, counting its clicks.
    void MakeGameButton() {
        engine::SceneObject* canvas = engine::SceneObject::Create("GameCanvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>()->SetSortOrder(0);
        engine::SceneObject* button = engine::SceneObject::Create("Play", canvas);
        button->AddComponent<engine::RectTransform>()->Stretch();
        button->AddComponent<engine::Image>();
        // The handler holds a bare pointer to the fixture, so the button must not be clicked once
        // the test object is gone.
        button->AddComponent<engine::Button>()->OnClick().Add([this] { ++m_GameClicks; });
    }

    // Sends the event straight through the SDL event hub, not the input queue, so its effect can
    // be checked without running a frame. Only the key-down is sent. SDL marks the repeats of a
    // held key with a non-zero repeat field, which the flag imitates.
    void PressKey(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        engine::SdlEvents().Invoke(e);
    }

    // Asks for the position on each call and keeps none: opening the menu swaps the spacer for the
    // hide toggle, which may shift the button, so a stored point could miss it.
    engine::Vec2 MenuButtonCenter(DebugOption& option) { return CenterOnScreen(option.MenuButton()->GetSceneObject()); }
    // Dereferences the instance unchecked, so a menu has to exist before this is called.
    DebugMenu& Menu() { return *DebugMenu::Instance(); }

    int m_GameClicks = 0;
};

TEST_F(DebugOptionTest, TheCornerButtonOpensAndClosesTheMenu) {
    DebugOption& option = GameMenu();
    ASSERT_NE(option.MenuButton(), nullptr);
    ASSERT_NE(option.Content(), nullptr);
    Frame();
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FALSE(option.Content()->ActiveSelf());
    EXPECT_TRUE(option.HideDebugMenuSpace()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(option.HideDebugMenuToggle()->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Menu().BgCanvasGroup()->Alpha(), 0.0f);
    // In the corner: the top-left of the screen, under the in-play top bar.
    const engine::Vec2 corner = MenuButtonCenter(option);
    EXPECT_LT(corner.x, m_Width * 0.3f);
    EXPECT_GT(corner.y, m_Height * 0.85f);

    Tap(corner);
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_TRUE(option.Content()->ActiveSelf());
    EXPECT_FALSE(option.HideDebugMenuSpace()->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(option.HideDebugMenuToggle()->GetSceneObject().ActiveSelf());
    EXPECT_EQ(Menu().BgCanvasGroup()->Alpha(), 1.0f);
    EXPECT_TRUE(Menu().BgCanvasGroup()->BlocksRaycasts());

    Tap(MenuButtonCenter(option));
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_TRUE(option.HideDebugMenuSpace()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(option.Content()->ActiveSelf());
    EXPECT_FALSE(Menu().BgCanvasGroup()->BlocksRaycasts());
}

TEST_F(DebugOptionTest, F1OpensAndClosesAndAHeldKeyDoesNotRepeat) {
    DebugOption& option = GameMenu();
    PressKey(SDLK_F1);
    EXPECT_TRUE(Menu().IsOpen());
    // The same key again, now marked as a repeat. If it counted as a press, holding F1 would flip
    // the menu open and shut for as long as the key is down.
    PressKey(SDLK_F1, true);
    EXPECT_TRUE(Menu().IsOpen());
    PressKey(SDLK_F2);
    EXPECT_TRUE(Menu().IsOpen());
    PressKey(SDLK_F1);
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_FALSE(option.Content()->ActiveSelf());
}

TEST_F(DebugOptionTest, AnOpenMenuKeepsTouchesFromTheGameAndClosingGivesThemBack) {
    MakeGameButton();
    DebugOption& option = GameMenu();
    Frame();
    // Low on the screen, below where the entries reach on a closed menu.
    const engine::Vec2 play(m_Width * 0.5f, 40.0f);
    // Shows first that the button can be reached at this point. Without this click, a count that
    // stays the same later could just mean that the tap missed.
    Tap(play);
    EXPECT_EQ(m_GameClicks, 1);

    option.OnClickDebugMenuButton();
    Frame();
    // The tap is split into down and up so that the pointer can be queried while the finger still
    // rests on the screen. Finger 0 must be lifted again before the next tap uses it.
    engine::Input::InjectFingerDown(0, play);
    Frame();
    EXPECT_TRUE(engine::UiSystem::Instance().Events().IsPointerOverUi(0));
    engine::Input::InjectFingerUp(0, play);
    Frame();
    Tap(engine::Vec2(m_Width * 0.5f, m_Height * 0.5f));
    // Two touches have landed on the open menu, one low and one in the middle, and the count is
    // still the 1 from before it opened.
    EXPECT_EQ(m_GameClicks, 1);

    option.OnClickDebugMenuButton();
    Frame();
    Tap(play);
    EXPECT_EQ(m_GameClicks, 2);
}

TEST_F(DebugOptionTest, HidingTheMenuButtonLeavesItClickable) {
    DebugOption& option = GameMenu();
    option.OnClickDebugMenuButton();
    Frame();
    // The toggle is active only while the menu is open, which is why the test opens the menu
    // before it taps here.
    Tap(CenterOnScreen(option.HideDebugMenuToggle()->GetSceneObject()));
    EXPECT_EQ(option.MenuButtonGroup()->Alpha(), 0.0f);
    EXPECT_TRUE(option.HideDebugMenuToggle()->Toggle()->IsOn());
    // The button now has alpha 0 but must still take the tap, or a player who hid it would have no
    // way to close the menu by touch.
    Tap(MenuButtonCenter(option));
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_EQ(option.MenuButtonGroup()->Alpha(), 0.0f);
}

TEST_F(DebugOptionTest, OpeningAndClosingTwiceLeavesItClosedWithTheSpacerShown) {
    DebugOption& option = GameMenu();
    // Four presses make open, close, open, close. No frame runs between them, so each press has to
    // take full effect at once and leave nothing for a later update to settle.
    for (int i = 0; i < 4; ++i)
        option.OnClickDebugMenuButton();
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_TRUE(option.HideDebugMenuSpace()->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(option.Content()->ActiveSelf());
}

TEST_F(DebugOptionTest, TuningEntriesChangeTheRealValuesAndFollowThem) {
    DebugOption& option = GameMenu();
    engine::SceneObject& content = *option.Content();
    auto param = engine::Assets::Load<PlayerParam>("params/PlayerParam");
    ASSERT_NE(param, nullptr);

    DebugFloatSlider* timeScale = FindByLabel<DebugFloatSlider>(content, "Time scale");
    DebugFloatSlider* speed = FindByLabel<DebugFloatSlider>(content, "Move speed");
    DebugFloatSlider* accel = FindByLabel<DebugFloatSlider>(content, "Seconds to max speed");
    DebugFloatSlider* steer = FindByLabel<DebugFloatSlider>(content, "Steering units per unit");
    ASSERT_TRUE(timeScale && speed && accel && steer);
    // Built on the shipped values, which they leave as they are.
    EXPECT_EQ(speed->Label()->GetText(), "Move speed: 10");
    EXPECT_EQ(param->MoveSpeed(), 10.0f);
    EXPECT_EQ(timeScale->Label()->GetText(), "Time scale: 1");

    timeScale->OnEndEdit("0.25");
    EXPECT_EQ(engine::Time::TimeScale(), 0.25f);
    speed->OnEndEdit("14.5");
    EXPECT_EQ(param->MoveSpeed(), 14.5f);
    accel->OnEndEdit("2");
    EXPECT_EQ(param->MaxSpeedDuration(), 2.0f);
    steer->OnEndEdit("25");
    EXPECT_EQ(param->MoveXSwipeDistance(), 25.0f);

    // Changed elsewhere: an open menu shows it at the next frame.
    option.OnClickDebugMenuButton();
    engine::Time::SetTimeScale(2.0f);
    param->SetMoveSpeed(12.0f);
    Frame();
    EXPECT_EQ(timeScale->Slider()->Value(), 2.0f);
    EXPECT_EQ(speed->Label()->GetText(), "Move speed: 12");
    engine::Time::SetTimeScale(1.0f);
    param->SetMoveSpeed(10.0f);
    param->SetMaxSpeedDuration(1.0f);
    param->SetMoveXSwipeDistance(56.0f);
}

TEST_F(DebugOptionTest, RenderScaleEntriesShowTheLiveScaleAndSetIt) {
    DebugOption& option = GameMenu();
    engine::RenderScale& live = engine::RenderSystem::Instance().Scale();
    engine::RenderScaleSettings settings;
    settings.minPixelRatio = 0.5f;  // room below the desktop's full size
    live.Configure(settings);
    DebugToggle* adaptive = FindByLabel<DebugToggle>(*option.Content(), "Adaptive render scale");
    DebugFloatSlider* scale = FindByLabel<DebugFloatSlider>(*option.Content(), "Render scale");
    ASSERT_TRUE(adaptive && scale);
    option.OnClickDebugMenuButton();

    // The adaptive mode moves the scale; the open menu follows without taking it over.
    live.SetFixedScale(0.7f);
    live.SetAdaptive(true);
    for (int i = 0; i < 70 && live.Scale() == live.MaxScale(); ++i)
        live.AddFrame(0.05f, 1.0f / 60.0f);
    ASSERT_LT(live.Scale(), live.MaxScale());
    Frame();
    EXPECT_FLOAT_EQ(scale->Slider()->Value(), live.Scale());
    EXPECT_TRUE(live.IsAdaptive());
    EXPECT_TRUE(adaptive->Toggle()->IsOn());

    // A value typed in holds the scale there; the toggle gives it back to the adaptive mode.
    scale->OnEndEdit("0.5");
    EXPECT_FLOAT_EQ(live.Scale(), 0.5f);
    EXPECT_FALSE(live.IsAdaptive());
    Frame();
    EXPECT_FALSE(adaptive->Toggle()->IsOn());
    adaptive->Toggle()->SetIsOn(true);
    EXPECT_TRUE(live.IsAdaptive());
    EXPECT_FLOAT_EQ(live.Scale(), live.MaxScale());
    live.Configure(engine::RenderScaleSettings{});
}

TEST_F(DebugOptionTest, ShowFrameTimeShowsTheReadout) {
    DebugOption& option = GameMenu();
    DebugToggle* show = FindByLabel<DebugToggle>(*option.Content(), "Show frame time");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(option.FrameTimeObject(), nullptr);
    EXPECT_FALSE(option.FrameTimeObject()->ActiveSelf());
    EXPECT_FALSE(show->Toggle()->IsOn());
    // Switching the toggle from code runs the same handler as a tap, so the readout appears before
    // the next frame.
    show->Toggle()->SetIsOn(true);
    EXPECT_TRUE(option.FrameTimeObject()->ActiveSelf());
    // 40 frames last about 0.67 s, so at least one half-second window has ended and the text has
    // been written. Each frame takes 1000 / 60 = 16.67 ms, shown rounded as 16.7.
    Frame(40);  // 1/60 s frames: past the half-second window
    const engine::Text* label = option.FrameTimeObject()->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "16.7 ms  60 fps");
}

TEST_F(DebugOptionTest, ReloadLoadsTheActiveSceneAgainAndTheMenuSurvives) {
    DebugOption& option = GameMenu();
    // Ref reads as null once its object is destroyed, so the marker can be tested after the reload
    // where a bare pointer would dangle. The marker stands for the scene's own content, and the
    // second Ref for the menu, which must outlive it.
    engine::Ref<engine::SceneObject> marker(engine::SceneObject::Create("Marker"));
    engine::Ref<DebugOption> kept(&option);
    DebugButton* reload = FindByLabel<DebugButton>(*option.Content(), "Reload scene (Experimental)");
    ASSERT_NE(reload, nullptr);
    reload->OnClick();
    // The click only requests the load. The old scene stays until the frames below carry the
    // request out, so the handler can finish while its objects still exist.
    EXPECT_TRUE(m_App->GetWorld().IsSceneLoadPending());
    Frame(2);
    EXPECT_EQ(marker.Get(), nullptr);
    EXPECT_EQ(m_App->GetWorld().ActiveScene().Name(), "Empty");
    EXPECT_NE(kept.Get(), nullptr);
}

TEST_F(DebugOptionTest, ASecondCopyOfTheMenuGoesAndAddsNothing) {
    // Capturing has to start before the second install, or the line logged when the extra copy
    // goes could be missed.
    engine::LogCapture log;
    ASSERT_NE(InstallDebugMenu(), nullptr);
    DebugOption& option = GameMenu();
    Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "dest DebugMenu"), 1u);
    int timeScales = 0;
    // The argument true includes inactive objects. The menu is closed and its content inactive, so
    // without it the search would find no sliders at all.
    for (DebugFloatSlider* slider : option.Content()->GetComponentsInChildren<DebugFloatSlider>(true))
        timeScales += slider->Title() == "Time scale" ? 1 : 0;
    EXPECT_EQ(timeScales, 1);
    EXPECT_EQ(DebugMenu::Instance()->TopTransform()->ChildCount(), 2u);  // the top row and the entries
}

TEST_F(DebugOptionTest, JumpToStageSetsTheSaveRecordAndLoadsTheMainGame) {
    // The start-up template's save service, as the game has it (the main game's flow comes with it).
    auto* save = engine::FindFirstObjectOfType<SaveDataManager>();
    ASSERT_NE(save, nullptr);
    // Set before the menu is fetched, so that the stage entry has a 2 to pick up from the record.
    save->SaveData().stage_id = 2;
    DebugOption& option = GameMenu();
    DebugIntSlider* stage = FindByLabel<DebugIntSlider>(*option.Content(), "Stage");
    DebugButton* play = FindByLabel<DebugButton>(*option.Content(), "Play stage");
    ASSERT_TRUE(stage && play);
    EXPECT_EQ(stage->Label()->GetText(), "Stage: 2");
    EXPECT_EQ(stage->Slider()->MinValue(), 1.0f);
    EXPECT_EQ(stage->Slider()->MaxValue(), 2.0f);  // no time table loaded: the two stages
    // Editing the slider only writes the record. The scene load waits for the play button, which
    // then starts the stage already stored there.
    stage->OnEndEdit("1");
    EXPECT_EQ(save->SaveData().stage_id, 1);
    play->OnClick();
    Frame(2);
    EXPECT_EQ(m_App->GetWorld().ActiveScene().Name(), "MainGame");
}

TEST_F(DebugOptionTest, GateHintsFollowAndSetTheSharedGateParameters) {
    DebugOption& option = GameMenu();
    auto gimmicks = engine::Assets::Load<GimmickParam>("params/GimmickParam");
    ASSERT_NE(gimmicks, nullptr);
    DebugToggle* hints = FindByLabel<DebugToggle>(*option.Content(), "Gate hints");
    ASSERT_NE(hints, nullptr);
    // Compared with the asset's own value and not a fixed one, so the test holds whichever way the
    // hints are set at the start.
    EXPECT_EQ(hints->Toggle()->IsOn(), gimmicks->IsDispHint());
    int changes = 0;
    // The handler refers to a local variable, so it has to be removed before the test returns: the
    // asset can outlive this function and would then call into a dead stack frame.
    const auto token = gimmicks->OnChangedDispHint.Add([&changes](bool) { ++changes; });
    hints->Toggle()->SetIsOn(!gimmicks->IsDispHint());
    EXPECT_EQ(hints->Toggle()->IsOn(), gimmicks->IsDispHint());
    // Exactly one notification: the entry must not write the value a second time when it hears its
    // own change.
    EXPECT_EQ(changes, 1);  // the live hints hear it
    gimmicks->SetIsDispHint(!gimmicks->IsDispHint());
    DebugMenu::Instance()->ToggleOpen();
    Frame();  // an open menu refreshes its entries
    EXPECT_EQ(hints->Toggle()->IsOn(), gimmicks->IsDispHint());
    gimmicks->OnChangedDispHint.Remove(token);
}

TEST_F(DebugOptionTest, ExperienceButtonsGrowTheCharacterAsAnItemOfTheirForceWould) {
    DebugOption& option = GameMenu();
    DebugButton* fire = FindByLabel<DebugButton>(*option.Content(), "+5 Fire");
    DebugButton* dark = FindByLabel<DebugButton>(*option.Content(), "+5 Dark");
    ASSERT_TRUE(fire && dark);
    // Pressed before a Player exists, so the handler has to look the player up at each click and
    // cope with finding none.
    fire->OnClick();  // no character yet: nothing happens
    static const std::vector<int> req{-2, 3, 9, 16, 24, 33};
    Player* player = engine::Instantiate(*engine::Resources::LoadTemplate("Player"))->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->Exp(), nullptr);
    player->Exp()->Init(req);
    // A bare component grown by direct calls serves as the reference. The test then needs no
    // numbers from the growth rule and stays valid when that rule is retuned.
    auto* expected = engine::SceneObject::Create("Expected")->AddComponent<ForceExperiencePoint>();
    expected->Init(req);
    // Two presses of one force and then one of another, so both repeated growth and a change of
    // force are compared after every step.
    for (DebugButton* press : {fire, fire, dark}) {
        press->OnClick();
        expected->Grow(press == fire ? GameDefine::ForceType::Fire : GameDefine::ForceType::Dark, 5);
        EXPECT_EQ(player->Exp()->Exp(), expected->Exp());
        EXPECT_EQ(player->Exp()->ForceType(), expected->ForceType());
        EXPECT_EQ(player->Exp()->Level(), expected->Level());
    }
    // Without this the comparisons would also pass if neither component had grown at all.
    EXPECT_GT(expected->Exp(), 0);
}

TEST_F(DebugOptionTest, TheAutoplaySwitchMakesAndStopsTheRealBot) {
    DebugOption& option = GameMenu();
    // Two entries carry the label "Autoplay", a switch and a policy slider. Only the type given to
    // the lookup tells them apart.
    DebugToggle* autoplay = FindByLabel<DebugToggle>(*option.Content(), "Autoplay");
    DebugIntSlider* policy = FindByLabel<DebugIntSlider>(*option.Content(), "Autoplay");
    ASSERT_NE(autoplay, nullptr);
    ASSERT_NE(policy, nullptr);
    EXPECT_EQ(AutoPlayer::Find(), nullptr) << "no bot until it is asked for";
    EXPECT_FALSE(autoplay->Toggle()->IsOn());

    // The policy is picked while there is no bot yet. The entry has to remember it, so that the
    // bot made by the switch starts as Random (2).
    policy->Slider()->SetValue(2.0f);
    autoplay->Toggle()->SetIsOn(true);
    AutoPlayer* bot = AutoPlayer::Find();
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->IsEnabled());
    EXPECT_EQ(bot->GetPolicy(), AutoPlayer::Policy::Random);
    EXPECT_EQ(bot->GetSceneObject().GetScene(), &engine::World::Current()->PersistentScene())
        << "it plays on across scene loads";

    policy->Slider()->SetValue(1.0f);
    EXPECT_EQ(bot->GetPolicy(), AutoPlayer::Policy::Worst);
    autoplay->Toggle()->SetIsOn(false);
    // Switching off disables the bot but does not destroy it, so it can still be found, and
    // switching on again wakes the same object.
    EXPECT_EQ(AutoPlayer::Find(), bot);
    EXPECT_FALSE(bot->IsEnabled());
    autoplay->Toggle()->SetIsOn(true);
    EXPECT_EQ(AutoPlayer::Find(), bot) << "the same bot again, not a second one";
    EXPECT_TRUE(bot->IsEnabled());
}

TEST_F(DebugOptionTest, TheMenuShowsABotMadeByTheCommandLineAndLeavesItsPolicyAlone) {
    // --autoplay=worst makes the bot at start-up, before the menu builds its entries (which pass
    // their values to their setters once).
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Worst);
    ASSERT_NE(bot, nullptr);
    DebugOption& option = GameMenu();
    Frame();
    // The entries pass their starting values to their setters as they are built. The policy slider
    // must therefore start from the bot's own policy, or it would overwrite Worst with its
    // default.
    EXPECT_EQ(bot->GetPolicy(), AutoPlayer::Policy::Worst);
    EXPECT_TRUE(bot->IsEnabled());
    EXPECT_TRUE(FindByLabel<DebugToggle>(*option.Content(), "Autoplay")->Toggle()->IsOn());
    EXPECT_EQ(FindByLabel<DebugIntSlider>(*option.Content(), "Autoplay")->Slider()->Value(), 1.0f);
}

TEST_F(DebugOptionTest, AFingerThatLandsOnTheOpenMenuNeverSteers) {
    DebugOption& option = GameMenu();
    // The game's own controller when the run made one at start-up, else one of the test's.
    TouchController* touch = engine::FindFirstObjectOfType<TouchController>();
    if (touch == nullptr)
        touch = engine::SceneObject::Create("TouchController")->AddComponent<TouchController>();
    // A frame may destroy the controller, and the bare pointer would not show it. The Ref does,
    // and the assertion after the frame guards every later use of that pointer.
    const engine::Ref<TouchController> alive(touch);
    Frame();
    ASSERT_TRUE(alive);
    option.OnClickDebugMenuButton();
    Frame();
    // A drag that starts on the open panel and goes on across the screen is the menu's.
    const engine::Vec2 start(m_Width * 0.5f, 40.0f);
    engine::Input::InjectFingerDown(0, start);
    Frame();
    for (int step = 1; step <= 4; ++step) {
        engine::Input::InjectFingerMove(0, start + engine::Vec2(40.0f * static_cast<float>(step), 0.0f));
        Frame();
        // Checked after each of the four steps, at 40, 80, 120 and 160 units from the start, so a
        // drag that begins to steer only after some distance is caught too.
        EXPECT_FALSE(touch->IsTouching());
        EXPECT_EQ(touch->GetSwipeDirection(), engine::Vec2(0.0f));
    }
    // The menu closes under the finger: still the menu's finger until it lifts.
    option.OnClickDebugMenuButton();
    // A finger belongs to whoever had the screen when it landed. If closing the menu handed it
    // over, the character would lurch by the whole 200 units already dragged.
    engine::Input::InjectFingerMove(0, start + engine::Vec2(200.0f, 0.0f));
    Frame();
    EXPECT_FALSE(touch->IsTouching());
    engine::Input::InjectFingerUp(0, start + engine::Vec2(200.0f, 0.0f));
    Frame();
    // The next finger, on the closed menu's open ground, steers.
    engine::Input::InjectFingerDown(0, start);
    Frame();
    engine::Input::InjectFingerMove(0, start + engine::Vec2(30.0f, 0.0f));
    Frame();
    EXPECT_TRUE(touch->IsTouching());
    // The swipe is measured from where this finger landed, so a 30 unit move gives exactly (30,
    // 0), with nothing left over from the earlier drag.
    EXPECT_EQ(touch->GetSwipeDirection(), engine::Vec2(30.0f, 0.0f));
}

}  // namespace
}  // namespace forcerun
