#pragma once
// Base of the widgets a finger works (Button, Toggle, Slider, InputField): whether it is
// interactable, and a colour-tint transition on its target graphic for the normal, pressed and
// disabled states. A widget is interactable when its own flag is set and every canvas group
// above it allows interaction; pointers on a widget that is not are ignored by the event system.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvents.h"

namespace engine {

/// The tints of a widget's states, multiplied over its target graphic's colour.
struct ColorBlock {
    Rgba32 m_NormalColor{255, 255, 255, 255};
    Rgba32 m_PressedColor{200, 200, 200, 255};
    Rgba32 m_DisabledColor{200, 200, 200, 128};
    /// Seconds of the fade between states, on the unscaled clock (menus work while paused).
    float m_FadeDuration = 0.1f;

    void VisitFields(FieldVisitor& v) {
        v("m_NormalColor", m_NormalColor);
        v("m_PressedColor", m_PressedColor);
        v("m_DisabledColor", m_DisabledColor);
        v("m_FadeDuration", m_FadeDuration);
    }
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    /// Its own flag and every canvas group above it.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return m_Colors; }
    void SetColors(const ColorBlock& colors);

    State CurrentState() const;
    bool IsPressed() const { return m_PressCount > 0; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Notices a canvas group above turning interaction off or on.
    void OnUpdate() override;
    void ApplyTransition(bool instant);

private:
    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    ColorBlock m_Colors;
    int m_PressCount = 0;
    State m_Shown = State::Normal;
    bool m_HasShown = false;
    // Whether the groups above allow interaction, as of a CanvasGroup generation (and of the
    // structure, since a move can change the groups above).
    mutable bool m_GroupsAllow = true;
    mutable std::uint64_t m_GroupsGeneration = 0;
    mutable std::uint64_t m_GroupsStructure = 0;
};

}  // namespace engine
