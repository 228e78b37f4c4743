/*
 * Moves the shown value towards the target by a frame-time step and writes it to the image as its
 * fill.
 */
#include "game/ui/GaugeUI.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GaugeUI)

void GaugeUI::Init(float value) {
    m_Value = value;
    m_GaugeValue = value;
    UpdateGauge();
}

void GaugeUI::ManagedUpdate() {
    if (m_Value == m_GaugeValue)
        return;
    const float step = m_Value > m_GaugeValue ? m_Amount : -m_Amount;
    float g = std::clamp(m_GaugeValue + step * engine::Time::DeltaTime(), 0.0f, 1.0f);
    // Stops an overshoot: from 0.49 towards 0.5, a step of 0.02 gives 0.51, which is set back to
    // 0.5, so the equality test above ends the motion.
    if ((step > 0.0f && g > m_Value) || (step < 0.0f && g < m_Value))
        g = m_Value;
    m_GaugeValue = g;
    UpdateGauge();
}

void GaugeUI::UpdateGauge() {
    if (engine::Image* image = m_Image.Get())
        image->SetFillAmount(m_GaugeValue);
}

}  // namespace forcerun
