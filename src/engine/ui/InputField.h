#pragma once
// A one-line entry field. A press focuses it (SDL text input starts, so the IME can compose) and
// puts the caret under the finger; a drag selects. Typed text replaces the selection, filtered by
// the content type (standard: anything printable; integer: digits and a leading minus; decimal:
// those and one point) and cut at the character limit. Enter, or focus moving elsewhere, ends the
// edit (OnEndEdit). While the IME composes, the composition shows at the caret without being
// part of the text.
//
// Indices (caret, selection, limit) count UTF-16 code units, as the text component's layout does.
// The text is shown by m_TextComponent (a Text child, rich text off); the caret and selection are
// drawn by a graphic the field adds beside it at run time.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <SDL.h>

#include <array>
#include <string>

namespace engine {

class Text;
class InputFieldCaret;

class InputField : public Selectable,
                   public IDragHandler,
                   public ISelectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    ~InputField() override;

    const std::string& GetText() const { return m_Text; }
    /// Filtered and cut like typing; raises OnValueChanged when the text changes.
    void SetText(std::string_view utf8);
    void SetTextWithoutNotify(std::string_view utf8);
    ContentType GetContentType() const { return m_ContentType; }
    void SetContentType(ContentType type);
    /// UTF-16 units; 0: no limit.
    int CharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);

    Event<const std::string&>& OnValueChanged() { return m_OnValueChanged; }
    Event<const std::string&>& OnEndEdit() { return m_OnEndEdit; }

    bool IsFocused() const { return m_Focused; }
    /// Focuses the field (as a press does), the caret at the end.
    void ActivateInputField();
    /// Ends the edit (OnEndEdit) and gives the focus up.
    void DeactivateInputField();

    int CaretPosition() const { return m_Caret; }
    /// The selection runs between the anchor and the caret; equal: none.
    int SelectionAnchor() const { return m_Anchor; }
    void SetCaret(int position, bool extendSelection = false);
    void SelectAll();
    /// The IME's text being composed (UTF-8), shown at the caret.
    const std::string& Composition() const { return m_Composition; }

    /// Types `utf8` at the caret, replacing the selection.
    void Insert(std::string_view utf8);
    /// SDL keyboard and text events while focused (the field listens to the window's events).
    void HandleEvent(const SDL_Event& event);

    Text* TextComponent() const;
    void SetTextComponent(Text* text);
    void SetPlaceholder(Graphic* placeholder);

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    friend class InputFieldCaret;

    std::u16string Filter(std::u16string_view typed, const std::u16string& current, int at) const;
    void Replace(std::u16string_view typed);
    void Commit(std::u16string text, bool notify);
    void DeleteSelection();
    void Backspace(bool forward);
    void UpdateDisplay();
    int IndexAt(Vec2 screenPoint);
    InputFieldCaret* Caret();

    Ref<Graphic> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    std::string m_Text;
    ContentType m_ContentType = ContentType::Standard;
    int m_CharacterLimit = 0;
    Rgba32 m_CaretColor{50, 50, 50, 255};
    Rgba32 m_SelectionColor{168, 206, 255, 192};

    std::u16string m_Utf16;
    int m_Caret = 0;
    int m_Anchor = 0;
    bool m_Focused = false;
    std::string m_Composition;
    EventToken m_SdlListener;
    bool m_Listening = false;
    Ref<InputFieldCaret> m_CaretGraphic;
    float m_BlinkStart = 0.0f;
    bool m_BlinkOn = true;

    Event<const std::string&> m_OnValueChanged;
    Event<const std::string&> m_OnEndEdit;
};

/// Draws an input field's caret and selection from its text's layout.
class InputFieldCaret : public Graphic {
public:
    void SetField(InputField* field) { m_Field.Reset(field); }
    void VisitFields(FieldVisitor& v) override { Graphic::VisitFields(v); }

protected:
    void OnPopulateMesh(UIVertexList& vertices) override;

private:
    Ref<InputField> m_Field;
};

template <>
struct EnumNames<InputField::ContentType> {
    static constexpr std::array<EnumEntry<InputField::ContentType>, 3> Entries{{
        {InputField::ContentType::Standard, "Standard"},
        {InputField::ContentType::IntegerNumber, "IntegerNumber"},
        {InputField::ContentType::DecimalNumber, "DecimalNumber"},
    }};
};

}  // namespace engine
