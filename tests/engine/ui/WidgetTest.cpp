// Sliders, toggles and entry fields, driven by fingers and keys as a player would.

#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/SdlEvents.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"

#include <cstring>

namespace engine::test {
namespace {

class WidgetTest : public UiWorld {
protected:
    /// A 400 × 40 slider at (100, 100) units with a fill and a handle.
    Slider& MakeSlider(SceneObject& canvas) {
        // The track runs from x 100 to 500, and one unit is one pixel on the 720-wide screen, so a
        // press at x maps to (x - 100) / 400 of the range.
        SceneObject& o = MakeRect("Slider", canvas, Vec2(0), Vec2(0), Vec2(100, 100), Vec2(400, 40), Vec2(0));
        o.AddComponent<Image>();
        // The fill has no size of its own: its edges are its anchors, and the slider shows a value
        // by moving them. The handle below keeps a width of 20 around a single x anchor, which the
        // slider shifts in the same way.
        SceneObject& fill = MakeRect("Fill", o, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
        fill.AddComponent<Image>();
        SceneObject& handle = MakeRect("Handle", o, Vec2(0), Vec2(0, 1), Vec2(0), Vec2(20, 0));
        handle.AddComponent<Image>();
        auto* slider = o.AddComponent<Slider>();
        slider->SetFillRect(&RectOf(fill));
        slider->SetHandleRect(&RectOf(handle));
        return *slider;
    }
};

TEST_F(WidgetTest, SliderSnapsToWholeNumbersAndStaysInBounds) {
    SceneObject& canvas = MakeCanvas();
    Slider& slider = MakeSlider(canvas);
    slider.SetMaxValue(5.0f);
    slider.SetWholeNumbers(true);
    std::vector<float> reported;
    slider.OnValueChanged().Add([&](float v) { reported.push_back(v); });
    struct Case {
        float asked, shown;
    };
    // The order counts, because each case starts from the value before it. 2.4 and 2.6 round to 2
    // and 3, 9 is cut to the maximum 5, and -3 to the minimum, which is left at its default of 0.
    for (const Case c : {Case{2.4f, 2}, Case{2.6f, 3}, Case{9.0f, 5}, Case{-3.0f, 0}, Case{0.4f, 0}}) {
        slider.SetValue(c.asked);
        EXPECT_EQ(slider.Value(), c.shown) << "asked " << c.asked;
    }
    // 0.4 rounds to the 0 already shown: no report.
    EXPECT_EQ(reported, (std::vector<float>{2, 3, 5, 0}));
}

TEST_F(WidgetTest, SliderFollowsAPressAndADrag) {
    SceneObject& canvas = MakeCanvas();
    Slider& slider = MakeSlider(canvas);
    slider.SetMaxValue(10.0f);
    slider.SetWholeNumbers(true);
    Frame();
    // A press at a quarter of the track sets the value at once.
    Input::InjectFingerDown(0, Vec2(200, 120));
    Frame();
    EXPECT_EQ(slider.Value(), 3.0f);  // 2.5 rounds up
    Input::InjectFingerMove(0, Vec2(460, 120));
    Frame();
    EXPECT_EQ(slider.Value(), 9.0f);
    // The finger is now off the slider and the 720-wide screen, yet the press still owns the drag;
    // the value stops at the maximum.
    Input::InjectFingerMove(0, Vec2(900, 120));  // past the end
    Frame();
    EXPECT_EQ(slider.Value(), 10.0f);
    Input::InjectFingerUp(0, Vec2(900, 120));
    Frame();
    // The fill spans the value's part and the handle sits at it.
    EXPECT_EQ(slider.FillRect()->AnchorMax().x, 1.0f);
    EXPECT_EQ(slider.HandleRect()->AnchorMin().x, 1.0f);
}

TEST_F(WidgetTest, SliderDirectionsMapThePressAlongTheirAxis) {
    SceneObject& canvas = MakeCanvas();
    // 40 × 400 at (100, 100): pressing a quarter of the way up.
    struct Case {
        Slider::Direction direction;
        float expected;
    };
    // A press at y 200 is (200 - 100) / 400 = 0.25 up the column: 2.5 of 10 when the slider starts
    // at the bottom, 0.75 or 7.5 when it starts at the top. In the second case the fill covers the
    // upper three quarters, so its lower anchor is at 0.25.
    for (const Case c : {Case{Slider::Direction::BottomToTop, 2.5f}, Case{Slider::Direction::TopToBottom, 7.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        SceneObject& o = MakeRect("Column", canvas, Vec2(0), Vec2(0), Vec2(100, 100), Vec2(40, 400), Vec2(0));
        o.AddComponent<Image>();
        SceneObject& fill = MakeRect("Fill", o, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
        auto* slider = o.AddComponent<Slider>();
        slider->SetDirection(c.direction);
        slider->SetMaxValue(10.0f);
        slider->SetFillRect(&RectOf(fill));
        Frame();
        Tap(0, Vec2(120, 200));
        EXPECT_NEAR(slider->Value(), c.expected, 1e-3f);
        // The fill grows from the slider's start: the bottom, or the top.
        if (c.direction == Slider::Direction::BottomToTop)
            EXPECT_EQ(RectOf(fill).AnchorMax().y, 0.25f);
        else
            EXPECT_EQ(RectOf(fill).AnchorMin().y, 0.25f);
        // Across the axis the designer's anchors stay.
        EXPECT_EQ(RectOf(fill).AnchorMin().x, 0.0f);
        EXPECT_EQ(RectOf(fill).AnchorMax().x, 1.0f);
        // Both rounds build their column in the same place, so the first must go inactive or it
        // could take the second one's tap.
        o.SetActive(false);
    }
}

TEST_F(WidgetTest, SliderWithMinimumAboveMaximumIsClampedWithAWarning) {
    SceneObject& canvas = MakeCanvas();
    Slider& slider = MakeSlider(canvas);
    LogCapture log;
    slider.SetMinValue(8.0f);
    // The maximum gives way to the minimum: 3 is raised to 8, the range shrinks to one point, and
    // the value has nowhere else to be.
    slider.SetMaxValue(3.0f);
    EXPECT_EQ(slider.MaxValue(), 8.0f);
    EXPECT_EQ(slider.Value(), 8.0f);
    bool warned = false;
    for (const LogLine& line : log.Lines())
        warned = warned || (line.level == LogLevel::Warning && line.text.find("Slider 'Canvas/Slider'") != std::string::npos);
    EXPECT_TRUE(warned);
}

TEST_F(WidgetTest, TogglesInAGroupKeepOneOn) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& groupObject = MakeRect("Group", canvas, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    auto* group = groupObject.AddComponent<ToggleGroup>();
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = MakeRect("Toggle" + std::to_string(i), groupObject, Vec2(0), Vec2(0), Vec2(i * 200.0f, 0),
                                  Vec2(100), Vec2(0));
        o.AddComponent<Image>();
        toggles[i] = o.AddComponent<Toggle>();
        // States are set silently and before joining, so the group receives exactly one toggle
        // that is on. Listeners come later still, which keeps the setup out of the recorded
        // changes.
        toggles[i]->SetIsOnWithoutNotify(i == 0);
        toggles[i]->SetGroup(group);
    }
    Frame();
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i)
        toggles[i]->OnValueChanged().Add([&, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
    Tap(0, Vec2(250, 50));  // the second
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());
    // The old toggle reports off before the new one reports on, and this comparison pins that
    // order as well as the count.
    EXPECT_EQ(changes, (std::vector<std::string>{"0 off", "1 on"}));
    Tap(0, Vec2(250, 50));  // again: the last one on stays on
    EXPECT_TRUE(toggles[1]->IsOn());
    group->SetAllowSwitchOff(true);
    Tap(0, Vec2(250, 50));
    EXPECT_FALSE(toggles[1]->IsOn());
}

TEST_F(WidgetTest, ButtonTintsWhilePressedAndWhenDisabled) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& o = MakeRect("Button", canvas, Vec2(0), Vec2(0), Vec2(0), Vec2(200), Vec2(0));
    auto* image = o.AddComponent<Image>();
    auto* button = o.AddComponent<Button>();
    ColorBlock colors;
    // Without a fade the tint is reached within the next frame; with one, CanvasTint could be read
    // partway between two colours.
    colors.m_FadeDuration = 0.0f;
    button->SetTargetGraphic(image);
    button->SetColors(colors);
    Frame();
    EXPECT_EQ(Rgba32::FromVec4(image->CanvasTint()), colors.m_NormalColor);
    Input::InjectFingerDown(0, Vec2(100, 100));
    Frame();
    EXPECT_EQ(Rgba32::FromVec4(image->CanvasTint()), colors.m_PressedColor);
    Input::InjectFingerUp(0, Vec2(100, 100));
    Frame();
    button->SetInteractable(false);
    Frame();
    EXPECT_EQ(Rgba32::FromVec4(image->CanvasTint()), colors.m_DisabledColor);
}

// ---------------------------------------------------------------------------------------------
// Entry fields

SDL_Event TextEvent(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed and the copy stops one byte short of the buffer, so the text ends in a
    // zero byte. Longer text is cut, perhaps inside a UTF-8 character, so test strings must fit.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event KeyEvent(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    // Only the key going down is sent. Modifiers travel in the event, so Shift is given here and
    // not as a press of its own.
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

class InputFieldTest : public UiWorld {
protected:
    InputField& MakeField(SceneObject& canvas, Vec2 position = Vec2(100, 100)) {
        SceneObject& o = MakeRect("Field", canvas, Vec2(0), Vec2(0), position, Vec2(400, 60), Vec2(0));
        o.AddComponent<Image>();
        SceneObject& label = MakeRect("Text", o, Vec2(0), Vec2(1), Vec2(0), Vec2(-20, 0));
        auto* text = label.AddComponent<Text>();
        // The label lies over the field's image; left as a target it would be what the finger
        // hits.
        text->SetRaycastTarget(false);
        auto* field = o.AddComponent<InputField>();
        field->SetTextComponent(text);
        return *field;
    }
    // Listeners run inside Invoke, so the tests can check the text straight after a key without
    // stepping a frame.
    static void Type(const SDL_Event& e) { SdlEvents().Invoke(e); }

};

TEST_F(InputFieldTest, TypingReplacesTheSelectionAndEnterEndsTheEdit) {
    SceneObject& canvas = MakeCanvas();
    InputField& field = MakeField(canvas);
    std::vector<std::string> changed, ended;
    field.OnValueChanged().Add([&](const std::string& s) { changed.push_back(s); });
    field.OnEndEdit().Add([&](const std::string& s) { ended.push_back(s); });
    Frame();
    Tap(0, Vec2(300, 130));
    ASSERT_TRUE(field.IsFocused());
    Type(TextEvent("abc"));
    Type(KeyEvent(SDLK_LEFT, KMOD_LSHIFT));  // select "c"
    Type(TextEvent("日本"));
    // Backspace takes a whole character, all three UTF-8 bytes of 本. The caret counts the same
    // way: after a, b and 日 it is 3, where bytes would give 5.
    Type(KeyEvent(SDLK_BACKSPACE));
    EXPECT_EQ(field.GetText(), "ab日");
    EXPECT_EQ(field.CaretPosition(), 3);
    Type(KeyEvent(SDLK_RETURN));
    EXPECT_FALSE(field.IsFocused());
    // Replacing the selection is one report, not a removal and then an insertion, and selecting
    // reports nothing.
    EXPECT_EQ(changed, (std::vector<std::string>{"abc", "ab日本", "ab日"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"ab日"}));
    // Typing after the edit ended changes nothing.
    Type(TextEvent("x"));
    EXPECT_EQ(field.GetText(), "ab日");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
    SceneObject& canvas = MakeCanvas();
    InputField& field = MakeField(canvas);
    int ends = 0;
    field.OnEndEdit().Add([&](const std::string&) { ++ends; });
    Frame();
    Tap(0, Vec2(300, 130));
    Type(TextEvent("42"));
    Tap(0, Vec2(600, 900));  // on nothing
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ends, 1);
}

TEST_F(InputFieldTest, ContentTypesAndTheLimitFilterWhatIsTyped) {
    SceneObject& canvas = MakeCanvas();
    InputField& field = MakeField(canvas);
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, 0, "-12a.5-", "-125"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
        {InputField::ContentType::DecimalNumber, 0, "--.5.", "-.5"},
        {InputField::ContentType::Standard, 4, "abcdef", "abcd"},
        // Exactly at the limit everything typed stays, the emoji's 2 units filling the last 2.
        {InputField::ContentType::Standard, 4, "abcd", "abcd"},
        {InputField::ContentType::Standard, 4, "ab\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80"},
        // The limit counts UTF-16 units: the emoji takes 2 and does not fit in the last 1.
        {InputField::ContentType::Standard, 3, "ab\xF0\x9F\x98\x80", "ab"},
        {InputField::ContentType::Standard, 0, "line\nbreak", "linebreak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field.SetContentType(c.type);
        field.SetCharacterLimit(c.limit);
        field.SetText("");
        field.ActivateInputField();
        Type(TextEvent(c.typed));
        EXPECT_EQ(field.GetText(), c.kept);
        field.DeactivateInputField();
    }
}

TEST_F(InputFieldTest, TheCompositionShowsAtTheCaretWithoutBeingText) {
    SceneObject& canvas = MakeCanvas();
    InputField& field = MakeField(canvas);
    field.ActivateInputField();
    Type(TextEvent("ab"));
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::strncpy(edit.edit.text, "にほ", sizeof(edit.edit.text) - 1);
    Type(edit);
    EXPECT_EQ(field.GetText(), "ab");
    EXPECT_EQ(field.TextComponent()->GetText(), "abにほ");
    // The commit takes the composition's place: the result is the two committed characters after
    // ab, with にほ gone.
    Type(TextEvent("日本"));
    EXPECT_EQ(field.GetText(), "ab日本");
    EXPECT_EQ(field.Composition(), "");
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(WidgetTest, AWidgetTemplateLoadsItsDesignerFieldsAndKeepsItsReferencesInTheCopy) {
    SceneObject& canvas = MakeCanvas();
    auto source = Resources::LoadTemplate("SliderRow");
    ASSERT_TRUE(source);
    // Two copies are made from one template so that a reference pointing into the wrong copy would
    // show up in the fill check below.
    SceneObject* first = Instantiate(*source, &canvas);
    SceneObject* second = Instantiate(*source, &canvas);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The slider's width below comes from the row's layout group, which has not run until a frame
    // is stepped.
    Frame();
    auto* slider = first->FindByPath("Slider")->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->MaxValue(), 5.0f);
    EXPECT_TRUE(slider->WholeNumbers());
    EXPECT_EQ(slider->Value(), 2.0f);
    // The fill is the copy's own, not the other copy's or the prototype's.
    EXPECT_EQ(slider->FillRect(), first->FindByPath("Slider/Fill")->GetComponent<RectTransform>());
    // Value 2 on a range of 0 to 5 is 0.4 of the track.
    EXPECT_EQ(slider->FillRect()->AnchorMax().x, 0.4f);
    // The group laid the row out: the slider takes what the value field leaves.
    EXPECT_FLOAT_EQ(RectOf(*first->FindByPath("Slider")).GetRect().width, 310.0f);
    auto* field = first->FindByPath("Value")->GetComponent<InputField>();
    EXPECT_EQ(field->GetContentType(), InputField::ContentType::IntegerNumber);
    EXPECT_EQ(field->CharacterLimit(), 3);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

TEST_F(InputFieldTest, TheCaretStandsAfterWhatWasTypedAndASelectionCoversIt) {
    SceneObject& canvas = MakeCanvas();
    InputField& field = MakeField(canvas);
    field.ActivateInputField();
    Type(TextEvent("WWW"));
    Frame();
    SceneObject* caretObject = field.GetSceneObject().FindChild("Caret");
    ASSERT_NE(caretObject, nullptr);
    auto* caret = caretObject->GetComponent<InputFieldCaret>();
    // This refers to the live mesh, which the next caret move rebuilds. The x is therefore copied
    // to end before SetCaret runs.
    const auto& after = caret->Mesh().Vertices();
    ASSERT_EQ(after.size(), 4u);
    const float end = after[0].position.x;
    field.SetCaret(0);
    const float start = caret->Mesh().Vertices()[0].position.x;
    EXPECT_GT(end - start, 30.0f);  // three wide letters at 36 units
    // Selecting all draws one band from the start to the end instead of the caret.
    field.SelectAll();
    const auto& band = caret->Mesh().Vertices();
    ASSERT_EQ(band.size(), 4u);
    // Vertices 0 and 2 are opposite corners of the quad, so their x values are the band's left and
    // right edges.
    EXPECT_NEAR(band[0].position.x, start, 0.5f);
    EXPECT_NEAR(band[2].position.x, end, 0.5f);
    // Dropping the focus hides both.
    field.DeactivateInputField();
    // A hidden caret is an empty mesh; the child object stays.
    EXPECT_TRUE(caret->Mesh().Empty());
}

}  // namespace
}  // namespace engine::test
