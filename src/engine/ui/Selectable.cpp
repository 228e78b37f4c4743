/*
 * Works out a widget's state from its own flag, the canvas groups above it and the number of
 * presses it holds, and fades its target graphic to the matching tint. Presses and setters change
 * those inputs and then call ApplyTransition, which does nothing while the state already shown is
 * still right. OnUpdate calls it as well, because a group can change without telling the widget.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Selectable::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Interactable", m_Interactable);
    v("m_TargetGraphic", m_TargetGraphic);
    v("m_Colors", m_Colors);
}

void Selectable::SetInteractable(bool interactable) {
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    // Presses held now are forgotten, so the widget does not come back pressed when it is made
    // interactable again.
    if (!interactable)
        m_PressCount = 0;
    ApplyTransition(false);
}

bool Selectable::IsInteractable() const {
    if (!m_Interactable)
        return false;
    // Asked every frame by every widget: walk the groups above only when something changed.
    if (m_GroupsGeneration != CanvasGroup::Generation() || m_GroupsStructure != UiSystem::StructureGeneration()) {
        m_GroupsAllow = CanvasGroup::AllowsInteraction(GetSceneObject());
        m_GroupsGeneration = CanvasGroup::Generation();
        m_GroupsStructure = UiSystem::StructureGeneration();
    }
    return m_GroupsAllow;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    m_TargetGraphic.Reset(graphic);
    // The new graphic has not been tinted yet, so the transition must run even if the state is
    // unchanged.
    m_HasShown = false;
    ApplyTransition(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_Colors = colors;
    m_HasShown = false;
    ApplyTransition(true);
}

Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable())
        return State::Disabled;
    // A count, not a flag: with two fingers down, lifting one leaves 1 and the widget stays
    // pressed.
    return m_PressCount > 0 ? State::Pressed : State::Normal;
}

void Selectable::ApplyTransition(bool instant) {
    const State state = CurrentState();
    if (m_HasShown && state == m_Shown)
        return;
    m_Shown = state;
    m_HasShown = true;
    Graphic* g = m_TargetGraphic.Get();
    if (g == nullptr)
        return;
    const Rgba32 tint = state == State::Pressed    ? m_Colors.m_PressedColor
                        : state == State::Disabled ? m_Colors.m_DisabledColor
                                                   : m_Colors.m_NormalColor;
    g->CrossFadeColor(tint, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    ++m_PressCount;
    ApplyTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // A release can arrive after SetInteractable has cleared the count, which must not go below
    // zero.
    if (m_PressCount > 0)
        --m_PressCount;
    ApplyTransition(false);
}

void Selectable::OnEnable() {
    m_PressCount = 0;
    m_HasShown = false;
    ApplyTransition(true);
}

void Selectable::OnDisable() {
    // A disabled widget forgets its presses and shows its normal colour when it comes back.
    m_PressCount = 0;
    // Set directly, since ApplyTransition would pick the tint of the current state.
    if (Graphic* g = m_TargetGraphic.Get())
        g->CrossFadeColor(m_Colors.m_NormalColor, 0.0f, true, true);
    m_HasShown = false;
}

void Selectable::OnUpdate() {
    ApplyTransition(false);
}

}  // namespace engine
