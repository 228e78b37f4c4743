#pragma once
// Fits its UI rectangle to the screen's safe area (the part no notch or rounded corner covers),
// by anchors, so what sits inside follows. The parent is meant to span the whole screen.

#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"

namespace forcerun {

class SafeAreaUI : public engine::Component {
public:
    /// Refits when the orientation differs from the last one seen (or none is reported), or
    /// the screen changed since the last fit.
    void CheckSafeArea();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void OnScreenChanged() { m_IsScreenChanged = true; }
    void Fit();

    engine::Ref<engine::RectTransform> m_Rect;
    engine::ScreenOrientation m_PrevOrientation = engine::ScreenOrientation::Unknown;
    bool m_IsScreenChanged = true;
};

}  // namespace forcerun
