#pragma once
// An on/off widget: a click flips it, its graphic (a check mark) shows while it is on. In a
// ToggleGroup at most one is on; without m_AllowSwitchOff one always stays on.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return m_IsOn; }
    /// Raises OnValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Event<bool>& OnValueChanged() { return m_OnValueChanged; }

    ToggleGroup* Group() const { return m_Group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* CheckGraphic() const { return m_Graphic.Get(); }

    void OnPointerClick(PointerEventData& data) override;
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool on, bool notify);
    void ShowCheck(bool instant);

    bool m_IsOn = true;
    Ref<Graphic> m_Graphic;
    Ref<ToggleGroup> m_Group;
    Event<bool> m_OnValueChanged;
};

class ToggleGroup : public Component {
public:
    bool AllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { m_AllowSwitchOff = allow; }
    /// Toggles of the group that are on.
    std::vector<Toggle*> ActiveToggles() const;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    /// Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle& toggle);

    void VisitFields(FieldVisitor& v) override;

private:
    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> m_Toggles;
};

}  // namespace engine
