#pragma once
// A fill gauge that eases towards its target at m_Amount a second instead of jumping, so a gain
// of experience reads as the bar growing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace forcerun {

class GaugeUI : public engine::Component {
public:
    /// Shows `value` at once.
    void Init(float value);
    /// The value to move towards.
    void SetValue(float value) { m_Value = value; }
    void ManagedUpdate();
    /// Draws the shown value as the image's fill.
    void UpdateGauge();

    float Value() const { return m_Value; }
    float GaugeValue() const { return m_GaugeValue; }
    float Amount() const { return m_Amount; }
    void SetAmount(float amount) { m_Amount = amount; }
    engine::Image* GetImage() const { return m_Image.Get(); }
    void SetImage(engine::Image* image) { m_Image.Reset(image); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Image", m_Image);
        v("m_Amount", m_Amount);
    }

private:
    engine::Ref<engine::Image> m_Image;
    float m_Amount = 0.05f;
    float m_Value = 0.0f;
    float m_GaugeValue = 0.0f;
};

}  // namespace forcerun
