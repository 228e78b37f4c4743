// Toggles and sliders on the shipped templates: values go into their setters and follow their
// getters, typed values are parsed and kept in range, and a failing getter costs nothing else.

#include "DebugMenuTestSupport.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace forcerun {
namespace {

using engine::LogLevel;

// Gives each test a menu without the game's own entries, so the elements a test adds are the ones
// it observes.
class DebugElementTest : public test::DebugMenuWorld {
protected:
    // The base has to run first: BareMenu works on the menu root that it installs.
    void SetUp() override {
        DebugMenuWorld::SetUp();
        m_Menu = &BareMenu();
    }
    DebugMenu* m_Menu = nullptr;
};

// The setter has to run once on creation for both values. Relying on the toggle's change event
// alone would miss false, because the template is already off and nothing changes.
TEST_F(DebugElementTest, ToggleInitPassesTheGameValueOnceEvenWhenItAlreadyShows) {
    for (const bool gameValue : {false, true}) {
        std::vector<bool> calls;
        DebugToggle* toggle = m_Menu->AddToggle("flag", [&] { return gameValue; }, [&](bool v) { calls.push_back(v); });
        ASSERT_NE(toggle, nullptr);
        // The template starts off: false is already shown, true is not; each is passed once.
        EXPECT_EQ(calls, std::vector<bool>{gameValue}) << gameValue;
        EXPECT_EQ(toggle->Toggle()->IsOn(), gameValue);
        EXPECT_EQ(toggle->Label()->GetText(), "flag");
        const engine::Rgba32 on{158, 219, 168, 255}, off{219, 224, 235, 255};
        EXPECT_EQ(toggle->StateImage()->Color(), gameValue ? on : off);
    }
}

TEST_F(DebugElementTest, ToggleFollowsItsGetterAndForcedUpdatesRepeatTheSetter) {
    bool game = false;
    int calls = 0;
    DebugToggle* toggle = m_Menu->AddToggle("flag", [&] { return game; }, [&](bool v) {
        ++calls;
        game = v;
    });
    ASSERT_NE(toggle, nullptr);
    // Creation has already called the setter once, so counting starts again here.
    calls = 0;
    // With false, UpdateValue calls the setter just when the getter's value differs from the shown
    // one; with true it calls the setter regardless. That is why the count goes 0, 1, 2 below.
    toggle->UpdateValue(false);  // nothing changed
    EXPECT_EQ(calls, 0);
    game = true;  // changed behind the menu's back
    toggle->UpdateValue(false);
    EXPECT_TRUE(toggle->Toggle()->IsOn());
    EXPECT_EQ(calls, 1);
    toggle->UpdateValue(true);
    EXPECT_EQ(calls, 2);
    // A tap flips it and tells the game.
    Frame();
    Tap(CenterOnScreen(toggle->GetSceneObject()));
    EXPECT_FALSE(game);
    EXPECT_FALSE(toggle->Toggle()->IsOn());
}

TEST_F(DebugElementTest, SlidersFollowTheirGettersAndLabelTheValue) {
    // The setters here record values without writing them back, so level and speed change only
    // where the test assigns them and each recorded entry is one setter call.
    int level = 3;
    std::vector<int> levels;
    DebugIntSlider* ints = m_Menu->AddIntSlider("Level", [&] { return level; }, [&](int v) { levels.push_back(v); }, 1, 5);
    float speed = 2.5f;
    std::vector<float> speeds;
    DebugFloatSlider* floats =
        m_Menu->AddFloatSlider("Speed", [&] { return speed; }, [&](float v) { speeds.push_back(v); }, 0.0f, 4.0f);
    ASSERT_NE(ints, nullptr);
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(levels, std::vector<int>{3});
    EXPECT_EQ(speeds, std::vector<float>{2.5f});
    EXPECT_EQ(ints->Label()->GetText(), "Level: 3");
    EXPECT_EQ(floats->Label()->GetText(), "Speed: 2.5");
    EXPECT_EQ(ints->InputField()->GetText(), "3");
    EXPECT_EQ(floats->Slider()->MinValue(), 0.0f);
    EXPECT_EQ(floats->Slider()->MaxValue(), 4.0f);
    // The integer slider moves in whole steps, so dragging cannot produce a fraction that the int
    // setter would have to round.
    EXPECT_TRUE(ints->Slider()->WholeNumbers());

    ints->UpdateValue(false);
    floats->UpdateValue(false);
    EXPECT_EQ(levels.size(), 1u);
    EXPECT_EQ(speeds.size(), 1u);
    level = 4;
    speed = 0.1f;
    ints->UpdateValue(false);
    floats->UpdateValue(false);
    EXPECT_EQ(levels, (std::vector<int>{3, 4}));
    EXPECT_EQ(speeds, (std::vector<float>{2.5f, 0.1f}));
    EXPECT_EQ(floats->Label()->GetText(), "Speed: 0.1");
    // The value is still 4, and the forced update passes it a second time.
    ints->UpdateValue(true);
    EXPECT_EQ(levels, (std::vector<int>{3, 4, 4}));
}

TEST_F(DebugElementTest, IntegerEntryParsesAndClamps) {
    struct Case {
        const char* text;
        int shown;
    };
    // The game's value is 2: what is ignored shows 2, so text whose leading digits would read as
    // another number ("4x", "3.5") tells an ignored entry from a half-read one.
    const Case cases[] = {
        {"9", 5}, {"abc", 2}, {"-3", 0}, {" 4 ", 4}, {"+1", 1}, {"", 2}, {"3.5", 2}, {"4x", 2}, {"1 2", 2},
        {"99999999999999999999", 5},
    };
    for (const Case& c : cases) {
        int game = 2;
        DebugIntSlider* slider = m_Menu->AddIntSlider("n", [&] { return game; }, [&](int v) { game = v; }, 0, 5);
        ASSERT_NE(slider, nullptr);
        slider->OnEndEdit(c.text);
        EXPECT_EQ(game, c.shown) << c.text;
        EXPECT_EQ(static_cast<int>(slider->Slider()->Value()), c.shown) << c.text;
        EXPECT_EQ(slider->Label()->GetText(), "n: " + std::to_string(c.shown)) << c.text;
        EXPECT_EQ(slider->InputField()->GetText(), std::to_string(c.shown)) << c.text;
    }
}

TEST_F(DebugElementTest, TheEntryFieldsEndOfEditReachesTheSlider) {
    int game = 2;
    DebugIntSlider* slider = m_Menu->AddIntSlider("n", [&] { return game; }, [&](int v) { game = v; }, 0, 5);
    ASSERT_NE(slider, nullptr);
    slider->InputField()->ActivateInputField();
    slider->InputField()->SetText("9");
    // Leaving the field is what ends the edit. The typed 9 is clamped to 5, and the field is
    // rewritten so that it shows the stored value and not the typed one.
    slider->InputField()->DeactivateInputField();
    EXPECT_EQ(game, 5);
    EXPECT_EQ(slider->InputField()->GetText(), "5");
}

TEST_F(DebugElementTest, DecimalEntryParsesAndClampsAndRefusesWhatIsNotANumber) {
    struct Case {
        const char* text;
        float shown;
    };
    // The game value starts at 1, which is what refused text leaves behind. 1e9 is a number and is
    // clamped to 4, while inf is refused and not clamped. 1.2.3 is refused as a whole; reading its
    // valid beginning would give 1.2.
    const Case cases[] = {{"2.25", 2.25f}, {"1e9", 4.0f}, {"-7", 0.0f}, {".5", 0.5f}, {"nan", 1.0f}, {"inf", 1.0f},
                          {"1.2.3", 1.0f}};
    for (const Case& c : cases) {
        float game = 1.0f;
        DebugFloatSlider* slider =
            m_Menu->AddFloatSlider("x", [&] { return game; }, [&](float v) { game = v; }, 0.0f, 4.0f);
        ASSERT_NE(slider, nullptr);
        slider->OnEndEdit(c.text);
        EXPECT_EQ(game, c.shown) << c.text;
        EXPECT_EQ(slider->Slider()->Value(), c.shown) << c.text;
    }
}

TEST_F(DebugElementTest, SettingTheRangeNeverHandsTheTemplateValueToTheSetter) {
    // The template's slider sits at 0; a range of [5, 10] would move it to 5 and report that
    // before the game's 7 is known.
    std::vector<int> seen;
    // The single 7 shows that neither the template's 0 nor the lower bound 5 was reported first. A
    // stray call would overwrite the game's value before the getter had been asked.
    m_Menu->AddIntSlider("n", [] { return 7; }, [&](int v) { seen.push_back(v); }, 5, 10);
    EXPECT_EQ(seen, std::vector<int>{7});
    std::vector<float> seenF;
    engine::LogCapture log;
    m_Menu->AddFloatSlider("f", [] { return 30.0f; }, [&](float v) { seenF.push_back(v); }, 20.0f, 40.0f);
    EXPECT_EQ(seenF, std::vector<float>{30.0f});
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());  // no minimum above a maximum on the way
}

// -5 is clamped to 0, which is where the template's slider already sits, so no change event would
// fire. Creation must call the setter itself, and game becomes 0 through it.
TEST_F(DebugElementTest, AGetterOutsideTheRangeStillLabelsAndSetsOnInit) {
    float game = -5.0f;
    DebugFloatSlider* slider =
        m_Menu->AddFloatSlider("low", [&] { return game; }, [&](float v) { game = v; }, 0.0f, 1.0f);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Label()->GetText(), "low: 0");
    EXPECT_EQ(game, 0.0f);
}

TEST_F(DebugElementTest, AThrowingGetterIsLoggedOnceAndTheMenuStaysUsable) {
    bool fail = true;
    int good = 0;
    // Capturing starts before the slider is added because creation already calls the getter, and
    // that first failure is the one that gets logged.
    engine::LogCapture log;
    DebugIntSlider* flaky = m_Menu->AddIntSlider(
        "flaky",
        [&]() -> int {
            if (fail)
                throw std::runtime_error("no player yet");
            return 3;
        },
        {}, 0, 5);
    DebugToggle* other = m_Menu->AddToggle("other", [&] { return good > 0; }, [&](bool v) { good = v ? 1 : 0; });
    ASSERT_NE(flaky, nullptr);
    ASSERT_NE(other, nullptr);

    m_Menu->ToggleOpen();
    // The getter goes on failing in these frames, yet the count stays at one.
    Frame(5);  // the open menu refreshes every frame
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "debug menu 'flaky': its getter failed (no player yet); the shown value is kept");
    EXPECT_EQ(flaky->Slider()->Value(), 0.0f);
    // The toggle was added after the failing slider, so its following the getter shows that the
    // exception did not cut the refresh short.
    good = 1;
    Frame();
    EXPECT_TRUE(other->Toggle()->IsOn());
    // Once the getter works the slider follows it; a later failure is reported again.
    fail = false;
    Frame();
    EXPECT_EQ(flaky->Slider()->Value(), 3.0f);
    // The success in between ended the silence: three more failing frames add one line, making
    // two.
    fail = true;
    Frame(3);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST_F(DebugElementTest, AClosedMenuLeavesItsValuesAlone) {
    int game = 1;
    DebugIntSlider* slider = m_Menu->AddIntSlider("n", [&] { return game; }, {}, 0, 5);
    ASSERT_NE(slider, nullptr);
    // Two frames with the menu closed leave the slider at the 1 it got on creation. Opening the
    // menu makes the next frame fetch the 4.
    game = 4;
    Frame(2);
    EXPECT_EQ(slider->Slider()->Value(), 1.0f);
    m_Menu->ToggleOpen();
    Frame();
    EXPECT_EQ(slider->Slider()->Value(), 4.0f);
}

}  // namespace
}  // namespace forcerun
