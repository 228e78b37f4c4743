/*
 * Handles clicks on buttons and the on/off state of toggles, which may share a group. A click on a
 * toggle goes through Set, which stores the state, lets the group turn the others off, fades the
 * check graphic and then raises the event. Toggles are registered with their group while enabled,
 * and the group holds them by Ref, so one that has gone reads as null.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(Button)
ENGINE_REGISTER_COMPONENT(Toggle)
ENGINE_REGISTER_COMPONENT(ToggleGroup)

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    m_OnClick.Invoke();
}

// ---------------------------------------------------------------------------------------------
// Toggle

void Toggle::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v("m_IsOn", m_IsOn);
    v("m_Graphic", m_Graphic);
    v("m_Group", m_Group);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == m_IsOn)
        return;
    ToggleGroup* group = m_Group.Get();
    // The last one on in a group that must keep one stays on.
    if (!on && group != nullptr && !group->AllowSwitchOff() && IsActiveAndEnabled()) {
        // With A on and B off, switching A off is refused here. Switching B on works: B counts as
        // on by the time the group turns A off.
        const auto active = group->ActiveToggles();
        if (active.size() == 1 && active[0] == this)
            return;
    }
    // Must come before NotifyToggleOn, or the others would still see themselves as the last one
    // on. Their off events go out before this toggle's own on event.
    m_IsOn = on;
    if (on && group != nullptr)
        group->NotifyToggleOn(*this);
    ShowCheck(false);
    if (notify)
        m_OnValueChanged.Invoke(on);
}

void Toggle::ShowCheck(bool instant) {
    if (Graphic* g = m_Graphic.Get())
        g->CrossFadeColor(Rgba32{255, 255, 255, static_cast<std::uint8_t>(m_IsOn ? 255 : 0)},
                          instant ? 0.0f : Colors().m_FadeDuration, true, true);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_Group.Get())
        old->Unregister(*this);
    m_Group.Reset(group);
    // A disabled toggle just keeps the reference; OnEnable registers it later.
    if (group != nullptr && IsActiveAndEnabled()) {
        group->Register(*this);
        if (m_IsOn)
            group->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!m_IsOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = m_Group.Get()) {
        group->Register(*this);
        // If two toggles of a group are saved as on, the one enabled later turns the earlier one
        // off.
        if (m_IsOn)
            group->NotifyToggleOn(*this);
    }
    ShowCheck(true);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* group = m_Group.Get())
        group->Unregister(*this);
}

void ToggleGroup::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_AllowSwitchOff", m_AllowSwitchOff);
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : m_Toggles)
        if (Toggle* toggle = t.Get(); toggle != nullptr && toggle->IsOn())
            out.push_back(toggle);
    return out;
}

void ToggleGroup::Register(Toggle& toggle) {
    // A toggle is listed once, which the count of active toggles in Set depends on.
    for (const Ref<Toggle>& t : m_Toggles)
        if (t.Get() == &toggle)
            return;
    m_Toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Also clears out references whose toggle no longer exists.
    std::erase_if(m_Toggles, [&](const Ref<Toggle>& t) { return t.Get() == &toggle || !t; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    const auto toggles = m_Toggles;  // turning one off may touch the list
    for (const Ref<Toggle>& t : toggles)
        if (Toggle* other = t.Get(); other != nullptr && other != &toggle && other->IsOn()) {
            // Off without the keep-one rule: the new one is on already.
            other->SetIsOnWithoutNotify(false);
            other->OnValueChanged().Invoke(false);
        }
}

}  // namespace engine
