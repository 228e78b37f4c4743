#pragma once
// A widget that reports a click: a press and its release over it, while it is interactable.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<>& OnClick() { return m_OnClick; }
    void OnPointerClick(PointerEventData& data) override;
    void VisitFields(FieldVisitor& v) override { Selectable::VisitFields(v); }

private:
    Event<> m_OnClick;
};

}  // namespace engine
