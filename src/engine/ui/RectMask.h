#pragma once
// Clips every graphic below it to its rect (axis-aligned in the canvas): a scroll view's
// viewport. Clipping is per vertex in the shader, so masked graphics still share draw calls, and
// the event system ignores hits outside the mask.

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {
public:
    void VisitFields(FieldVisitor& v) override { Component::VisitFields(v); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
