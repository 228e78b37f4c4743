/*
 * Edits one line of text kept twice: as UTF-16, which the caret, the anchor and the limit count
 * in, and as UTF-8, which is shown, visited and handed to listeners. Focus adds a listener for SDL
 * events, and HandleEvent turns these into caret moves or edits. Edits end in Commit, which cuts
 * the text, renews both copies, clamps the indices and then notifies. UpdateDisplay hands the text
 * to the Text component and marks the caret graphic dirty, whose mesh is built from that Text's
 * layout. Losing focus, disabling or destruction removes the listener.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Screen.h"
#include "engine/core/SdlEvents.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"  // the text is shown by, and the caret placed from, a Text
#include "engine/core/Utf16.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(InputField)

using utf::ToUtf16;
using utf::ToUtf8;

namespace {
constexpr float kBlinkPeriod = 0.5f;  // seconds the caret shows, then hides
}

InputField::~InputField() {
    // A world torn down without disabling its objects must not leave the keyboard listener.
    if (m_Listening)
        SdlEvents().Remove(m_SdlListener);
}

// Only the settings and the UTF-8 text are visited. The UTF-16 copy and the caret are run-time
// state that OnEnable rebuilds from m_Text.
void InputField::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v("m_TextComponent", m_TextComponent);
    v("m_Placeholder", m_Placeholder);
    v("m_Text", m_Text);
    v("m_ContentType", m_ContentType);
    v("m_CharacterLimit", m_CharacterLimit);
    v("m_CaretColor", m_CaretColor);
    v("m_SelectionColor", m_SelectionColor);
}

// The reference can hold any Graphic, so the result is null both when nothing is set and when the
// graphic is not a Text; callers check for it.
Text* InputField::TextComponent() const {
    return dynamic_cast<Text*>(m_TextComponent.Get());
}

void InputField::SetTextComponent(Text* text) {
    m_TextComponent.Reset(text);
    UpdateDisplay();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_Placeholder.Reset(placeholder);
    UpdateDisplay();
}

// `current` is the text without the selection and `at` the index in it where the result will go.
// Refused characters are dropped one by one, not the whole input: "1.2.3" typed into an empty
// decimal field gives "1.23", and "a-5" into an empty integer field gives "-5".
std::u16string InputField::Filter(std::u16string_view typed, const std::u16string& current, int at) const {
    std::u16string out;
    // Both flags start from the existing text and are raised in the loop, so one paste cannot
    // bring in a second point or minus either.
    bool hasPoint = current.find(u'.') != std::u16string::npos;
    bool hasMinus = !current.empty() && current[0] == u'-';
    for (char16_t c : typed) {
        // Counts accepted characters only: a dropped leading letter leaves the position at 0,
        // where a minus is still allowed.
        const int position = at + static_cast<int>(out.size());
        // One line: line breaks and other control characters never enter the text.
        if (c < 0x20 || c == 0x7f)
            continue;
        switch (m_ContentType) {
        case ContentType::Standard:
            out.push_back(c);
            break;
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber:
            if (c >= u'0' && c <= u'9') {
                if (position == 0 && hasMinus)
                    continue;  // nothing goes before the minus
                out.push_back(c);
            } else if (c == u'-' && position == 0 && !hasMinus) {
                hasMinus = true;
                out.push_back(c);
            } else if (c == u'.' && m_ContentType == ContentType::DecimalNumber && !hasPoint &&
                       !(position == 0 && hasMinus)) {
                hasPoint = true;
                out.push_back(c);
            }
            break;
        }
    }
    return out;
}

// Expects text that is already filtered, since only the limit is applied here. Callers that move
// the caret set it before the call; the clamp below then just keeps it inside the new text.
void InputField::Commit(std::u16string text, bool notify) {
    if (m_CharacterLimit > 0 && static_cast<int>(text.size()) > m_CharacterLimit) {
        // With a limit of 3, two letters and a surrogate pair (4 units) are cut to 3, which leaves
        // a lone high half; dropping that too leaves 2 units.
        text.resize(static_cast<std::size_t>(m_CharacterLimit));
        // Never keep half of a surrogate pair.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.pop_back();
    }
    // Compared before the move below empties `text`. The event comes last, so a listener reads the
    // new text, caret and display.
    const bool changed = text != m_Utf16;
    m_Utf16 = std::move(text);
    m_Text = ToUtf8(m_Utf16);
    const int length = static_cast<int>(m_Utf16.size());
    m_Caret = std::clamp(m_Caret, 0, length);
    m_Anchor = std::clamp(m_Anchor, 0, length);
    UpdateDisplay();
    if (changed && notify)
        m_OnValueChanged.Invoke(m_Text);
}

// The whole text is replaced, so the filter runs against an empty string at index 0, not against
// the old content.
void InputField::SetText(std::string_view utf8) {
    const std::u16string typed = ToUtf16(utf8);
    Commit(Filter(typed, std::u16string(), 0), true);
}

void InputField::SetTextWithoutNotify(std::string_view utf8) {
    const std::u16string typed = ToUtf16(utf8);
    Commit(Filter(typed, std::u16string(), 0), false);
}

void InputField::SetContentType(ContentType type) {
    m_ContentType = type;
    // Runs the present text through the new filter: "1.5" becomes "15" when the type changes to
    // integer, and OnValueChanged is raised. SetText converts its argument into its own string
    // before Commit overwrites m_Text, which the argument views.
    SetText(m_Text);
}

void InputField::SetCharacterLimit(int limit) {
    // A negative limit becomes 0, which means no limit. Committing the current text applies a
    // shorter limit at once.
    m_CharacterLimit = std::max(limit, 0);
    Commit(m_Utf16, true);
}

// A position inside a surrogate pair is pushed forward, past the pair. Moving right by 1 therefore
// crosses a pair, but moving left by 1 would be pushed back to where it began, so the left key has
// to step by 2 itself.
void InputField::SetCaret(int position, bool extendSelection) {
    const int length = static_cast<int>(m_Utf16.size());
    m_Caret = std::clamp(position, 0, length);
    // Never between the halves of a surrogate pair.
    if (m_Caret > 0 && m_Caret < length && m_Utf16[static_cast<std::size_t>(m_Caret)] >= 0xDC00 &&
        m_Utf16[static_cast<std::size_t>(m_Caret)] <= 0xDFFF)
        ++m_Caret;
    if (!extendSelection)
        m_Anchor = m_Caret;
    // Restarts the blink period, so OnUpdate finds the caret in its visible half while it is being
    // moved.
    m_BlinkStart = Time::UnscaledTime();
    UpdateDisplay();
}

void InputField::SelectAll() {
    m_Anchor = 0;
    m_Caret = static_cast<int>(m_Utf16.size());
    UpdateDisplay();
}

void InputField::DeleteSelection() {
    if (m_Anchor == m_Caret)
        return;
    const int from = std::min(m_Anchor, m_Caret);
    const int to = std::max(m_Anchor, m_Caret);
    std::u16string text = m_Utf16;
    text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    // Collapsed before Commit, because Commit refreshes the display and raises the event with the
    // caret as it finds it.
    m_Caret = m_Anchor = from;
    Commit(std::move(text), true);
}

// Removes the selection first and filters against what is left: with "-5" fully selected, a typed
// minus is accepted because the old one is already gone from `rest`.
void InputField::Replace(std::u16string_view typed) {
    const int from = std::min(m_Anchor, m_Caret);
    const int to = std::max(m_Anchor, m_Caret);
    std::u16string rest = m_Utf16;
    rest.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    std::u16string add = Filter(typed, rest, from);
    if (m_CharacterLimit > 0) {
        // The limit cuts the typed part here; left to Commit it would cut the end of the old text.
        // With a limit of 5, "xyz" typed after the first letter of "abcd" has room for 1 unit and
        // gives "axbcd".
        const int room = std::max(0, m_CharacterLimit - static_cast<int>(rest.size()));
        if (static_cast<int>(add.size()) > room) {
            add.resize(static_cast<std::size_t>(room));
            if (!add.empty() && add.back() >= 0xD800 && add.back() <= 0xDBFF)
                add.pop_back();
        }
    }
    // With a selection the commit goes ahead even if nothing is added, since the selected text has
    // still been removed.
    if (add.empty() && from == to)
        return;
    rest.insert(static_cast<std::size_t>(from), add);
    m_Caret = m_Anchor = from + static_cast<int>(add.size());
    Commit(std::move(rest), true);
}

void InputField::Insert(std::string_view utf8) {
    Replace(ToUtf16(utf8));
}

// Without a selection, it selects the one character before or after the caret and lets
// DeleteSelection remove it, so both cases share one path to Commit.
void InputField::Backspace(bool forward) {
    if (m_Anchor != m_Caret) {
        DeleteSelection();
        return;
    }
    const int length = static_cast<int>(m_Utf16.size());
    int from = m_Caret, to = m_Caret;
    if (forward) {
        if (to >= length)
            return;
        // A high half at the caret takes its low half along, so that one key press removes the
        // whole character.
        to += (m_Utf16[static_cast<std::size_t>(to)] >= 0xD800 && m_Utf16[static_cast<std::size_t>(to)] <= 0xDBFF) ? 2 : 1;
    } else {
        if (from <= 0)
            return;
        from -= (from >= 2 && m_Utf16[static_cast<std::size_t>(from - 1)] >= 0xDC00 &&
                 m_Utf16[static_cast<std::size_t>(from - 1)] <= 0xDFFF)
                    ? 2
                    : 1;
    }
    m_Anchor = from;
    // A lone high half at the very end would make the step of 2 overshoot the text by one.
    m_Caret = std::min(to, length);
    DeleteSelection();
}

void InputField::HandleEvent(const SDL_Event& event) {
    if (!m_Focused)
        return;
    switch (event.type) {
    case SDL_TEXTINPUT:
        // Cleared before Insert, so that the display refreshed by the commit shows the typed text
        // without the composition.
        m_Composition.clear();
        Insert(event.text.text);
        break;
    case SDL_TEXTEDITING:
        m_Composition = event.edit.text;
        UpdateDisplay();
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        // The GUI modifier counts as Ctrl, which makes Cmd+A select everything on macOS.
        const bool ctrl = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        // While the IME composes, its own keys are its business.
        if (!m_Composition.empty())
            break;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            // This can remove the SDL listener from inside its own call, so SdlEvents has to bear
            // a removal while it dispatches.
            DeactivateInputField();
        } else if (key == SDLK_BACKSPACE) {
            Backspace(false);
        } else if (key == SDLK_DELETE) {
            Backspace(true);
        } else if (key == SDLK_LEFT) {
            // Steps over a whole pair; see SetCaret for why a step of 1 would not get past it.
            const bool pair = m_Caret >= 2 && m_Utf16[static_cast<std::size_t>(m_Caret - 1)] >= 0xDC00 &&
                              m_Utf16[static_cast<std::size_t>(m_Caret - 1)] <= 0xDFFF;
            // Without Shift a selection collapses to its near edge and the caret takes no further
            // step: anchor 2 and caret 5 give 2 for Left and 5 for Right.
            if (!shift && m_Anchor != m_Caret)
                SetCaret(std::min(m_Anchor, m_Caret));
            else
                SetCaret(m_Caret - (pair ? 2 : 1), shift);
        } else if (key == SDLK_RIGHT) {
            if (!shift && m_Anchor != m_Caret)
                SetCaret(std::max(m_Anchor, m_Caret));
            else
                SetCaret(m_Caret + 1, shift);
        } else if (key == SDLK_HOME) {
            SetCaret(0, shift);
        } else if (key == SDLK_END) {
            SetCaret(static_cast<int>(m_Utf16.size()), shift);
        } else if (ctrl && key == SDLK_a) {
            SelectAll();
        }
        break;
    }
    default:
        break;
    }
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    // Selecting the object comes first; OnSelect is called directly only if the field is still not
    // focused after that.
    if (UiSystem::Instance().Events().Selected() != &GetSceneObject())
        UiSystem::Instance().Events().SetSelected(&GetSceneObject());
    if (!m_Focused)
        OnSelect();
}

void InputField::DeactivateInputField() {
    if (!m_Focused)
        return;
    // Cleared before the selection is given up below: if that calls OnDeselect, the nested call
    // returns at the check above and OnEndEdit is raised only once.
    m_Focused = false;
    m_Composition.clear();
    if (m_Listening) {
        SdlEvents().Remove(m_SdlListener);
        m_Listening = false;
    }
    // The field can also be focused while SDL video is not running; text input is then neither
    // started nor stopped.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_StopTextInput();
    // When the focus has already moved to another object, its selection is left alone.
    if (UiSystem::Instance().Events().Selected() == &GetSceneObject())
        UiSystem::Instance().Events().SetSelected(nullptr);
    m_Anchor = m_Caret;
    UpdateDisplay();
    m_OnEndEdit.Invoke(m_Text);
}

void InputField::OnSelect() {
    if (m_Focused || !IsInteractable())
        return;
    m_Focused = true;
    m_Caret = m_Anchor = static_cast<int>(m_Utf16.size());
    if (!m_Listening) {
        // The listener captures `this`, so it must be removed before the field goes away;
        // m_Listening records that it is there.
        m_SdlListener = SdlEvents().Add([this](const SDL_Event& e) { HandleEvent(e); });
        m_Listening = true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // The IME's candidate list opens next to the field: window points, origin top-left.
        if (const RectTransform* rect = GetComponent<RectTransform>()) {
            // Corner 0 is the lower left, 1 the upper left and 2 the upper right, in pixels with y
            // up. With a screen height of 1000, 2 pixels per point and an upper-left corner at
            // (200, 300), the area starts at (100, 350).
            const auto corners = rect->GetWorldCorners();
            const float ppp = Screen::PixelsPerPoint() > 0.0f ? Screen::PixelsPerPoint() : 1.0f;
            SDL_Rect area{static_cast<int>(corners[1].x / ppp),
                          static_cast<int>((static_cast<float>(Screen::Height()) - corners[1].y) / ppp),
                          static_cast<int>((corners[2].x - corners[1].x) / ppp),
                          static_cast<int>((corners[1].y - corners[0].y) / ppp)};
            SDL_SetTextInputRect(&area);
        }
        SDL_StartTextInput();
    }
    m_BlinkStart = Time::UnscaledTime();
    UpdateDisplay();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

// Turns a screen point into a caret index through the Text's current layout. With no text rect it
// answers the end of the text, with an empty layout 0.
int InputField::IndexAt(Vec2 screenPoint) {
    Text* text = TextComponent();
    const RectTransform* rect = text != nullptr ? text->GetRectTransform() : nullptr;
    if (rect == nullptr)
        return static_cast<int>(m_Utf16.size());
    const Vec2 local = rect->WorldToLocal(screenPoint);
    const TextGenerator& gen = text->GetTextGenerator();
    const auto& lines = gen.Lines();
    const auto& chars = gen.Characters();
    if (lines.empty() || chars.empty())
        return 0;
    // The line under the point (the last one below it all).
    std::size_t line = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (local.y <= lines[i].top)
            line = i;
    const int start = lines[line].startCharIdx;
    // The last line's range reaches one past the text, so an entry standing at the end of the text
    // can be picked too.
    const int end = line + 1 < lines.size() ? lines[line + 1].startCharIdx : static_cast<int>(m_Utf16.size()) + 1;
    int best = start;
    float bestDistance = 1e30f;
    for (const TextCharacter& c : chars) {
        if (c.index < start || c.index >= end)
            continue;
        // The caret stands before the character; its right edge stands for the next index.
        const float d = std::abs(local.x - c.position.x);
        // The nearest left edge wins, and a tie keeps the earlier one. With edges at 0, 10 and 20,
        // a point at 6 is nearer to 10, so the caret goes after the first character.
        if (d < bestDistance) {
            bestDistance = d;
            best = c.index;
        }
    }
    // While the IME composes, the layout also holds the composition and can have more indices than
    // the text itself.
    return std::min(best, static_cast<int>(m_Utf16.size()));
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable())
        return;
    // Focus comes first because OnSelect puts the caret at the end; the position under the pointer
    // has to be set after that.
    if (!m_Focused)
        ActivateInputField();
    SetCaret(IndexAt(data.position));
}

// Extending keeps the anchor where the press put it, so the selection runs from there to the
// pointer.
void InputField::OnDrag(PointerEventData& data) {
    if (m_Focused)
        SetCaret(IndexAt(data.position), true);
}

// Creates the caret graphic on first need and returns the same one while it exists. The result is
// null without a Text or while the object is not live, so callers check it.
InputFieldCaret* InputField::Caret() {
    if (InputFieldCaret* c = m_CaretGraphic.Get())
        return c;
    Text* text = TextComponent();
    if (text == nullptr || !GetSceneObject().IsLive())
        return nullptr;
    // Beside the text, drawn under it, with the text's rect.
    SceneObject* parent = text->GetSceneObject().Parent();
    SceneObject* object = SceneObject::Create("Caret", parent);
    if (object == nullptr)
        return nullptr;
    object->GetTransform().SetLocalPosition(text->GetTransform().LocalPosition());
    auto* rect = object->AddComponent<RectTransform>();
    const RectTransform* textRect = text->GetRectTransform();
    if (textRect != nullptr) {
        // The caret's quads use the coordinates of the text's layout, so its rect needs the same
        // anchors, pivot, position and size to land on the characters.
        rect->SetAnchors(textRect->AnchorMin(), textRect->AnchorMax());
        rect->SetPivot(textRect->Pivot());
        rect->SetAnchoredPosition(textRect->AnchoredPosition());
        rect->SetSizeDelta(textRect->SizeDelta());
    }
    auto* caret = object->AddComponent<InputFieldCaret>();
    // A press on the caret has to reach the field and not stop at this graphic.
    caret->SetRaycastTarget(false);
    caret->SetField(this);
    m_CaretGraphic.Reset(caret);
    return caret;
}

// Shows the present state without changing the text. The placeholder is visible only while both
// the text and the composition are empty.
void InputField::UpdateDisplay() {
    if (Text* text = TextComponent()) {
        // Tags typed by the user must appear as plain characters, or the layout's indices would no
        // longer match those of m_Utf16.
        text->SetSupportRichText(false);
        if (m_Composition.empty()) {
            text->SetText(m_Text);
        } else {
            // Splices the composition in at the caret: "abcd" with the caret at 2 and "xy" being
            // composed shows "abxycd". The caret must not lie beyond the text, or the second
            // substr throws.
            const std::string before = ToUtf8(std::u16string_view(m_Utf16).substr(0, static_cast<std::size_t>(m_Caret)));
            const std::string after = ToUtf8(std::u16string_view(m_Utf16).substr(static_cast<std::size_t>(m_Caret)));
            text->SetText(before + m_Composition + after);
        }
    }
    if (Graphic* placeholder = m_Placeholder.Get())
        placeholder->GetSceneObject().SetActive(m_Text.empty() && m_Composition.empty());
    // An unfocused field creates no caret graphic, but an existing one is still rebuilt, which
    // clears it once the focus is gone.
    if (m_Focused || m_CaretGraphic.Get() != nullptr)
        if (InputFieldCaret* caret = Caret())
            caret->SetVerticesDirty();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // The visited UTF-8 text is the source here; the UTF-16 copy is derived from it without
    // raising OnValueChanged.
    m_Utf16 = ToUtf16(m_Text);
    m_Caret = m_Anchor = static_cast<int>(m_Utf16.size());
    UpdateDisplay();
}

void InputField::OnDisable() {
    // Ends a running edit first, so the listener is gone and OnEndEdit is raised before the base
    // class disables.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnUpdate() {
    Selectable::OnUpdate();
    if (!m_Focused)
        return;
    // The cycle lasts 1 second: 0.3 s after the start the caret shows, at 0.7 s it is hidden, at
    // 1.2 s it shows again. The mesh is rebuilt only when this state flips.
    const bool on = std::fmod(Time::UnscaledTime() - m_BlinkStart, 2.0f * kBlinkPeriod) < kBlinkPeriod;
    if (on != m_BlinkOn) {
        m_BlinkOn = on;
        if (InputFieldCaret* caret = Caret())
            caret->SetVerticesDirty();
    }
}

// Adds nothing while the field is not focused, which is how the caret vanishes. Otherwise it draws
// either the selection or the blinking caret, in the text's own layout coordinates.
void InputFieldCaret::OnPopulateMesh(UIVertexList& vertices) {
    InputField* field = m_Field.Get();
    if (field == nullptr || !field->m_Focused)
        return;
    Text* text = field->TextComponent();
    if (text == nullptr)
        return;
    const TextGenerator& gen = text->GetTextGenerator();
    const auto& chars = gen.Characters();
    const auto& lines = gen.Lines();
    if (lines.empty())
        return;
    // Where an index stands: the character's left edge, on its line.
    auto place = [&](int index, float& x, std::size_t& line) {
        // An index beyond the last entry falls back to that entry's left edge.
        x = chars.empty() ? 0.0f : chars.back().position.x;
        for (const TextCharacter& c : chars)
            if (c.index >= index) {
                x = c.position.x;
                break;
            }
        line = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].startCharIdx <= index)
                line = i;
    };
    const int from = std::min(field->m_Anchor, field->m_Caret);
    const int to = std::max(field->m_Anchor, field->m_Caret);
    if (from != to) {
        float x0 = 0, x1 = 0;
        std::size_t l0 = 0, l1 = 0;
        place(from, x0, l0);
        place(to, x1, l1);
        for (std::size_t l = l0; l <= l1; ++l) {
            // Lines inside the selection run edge to edge: the huge values are cut to the text's
            // rect below. For a rect from -50 to 50 and a selection starting at 20, the first of
            // several lines gets x 20 and width 30, a middle line x -50 and width 100.
            const float left = l == l0 ? x0 : -1e4f;
            const float right = l == l1 ? x1 : 1e4f;
            const TextLine& line = lines[l];
            const RectTransform* rt = text->GetRectTransform();
            const Rect r = rt != nullptr ? rt->GetRect() : Rect{};
            vertices.AddRect(Rect{std::max(left, r.x), line.top - line.height, std::min(right, r.x + r.width) - std::max(left, r.x),
                                  line.height},
                             field->m_SelectionColor);
        }
        return;
    }
    if (!field->m_BlinkOn)
        return;
    float x = 0;
    std::size_t l = 0;
    // The caret stands behind the composition, which the layout already contains: caret 2 with 3
    // composed units is placed at index 5.
    place(field->m_Caret + static_cast<int>(ToUtf16(field->m_Composition).size()), x, l);
    const TextLine& line = lines[l];
    vertices.AddRect(Rect{x, line.top - line.height, 2.0f, line.height}, field->m_CaretColor);
}

}  // namespace engine
