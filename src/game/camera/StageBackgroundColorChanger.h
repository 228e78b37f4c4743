#pragma once
// The stage colour: one colour fanned out to the camera, the course materials and the
// background models, set at once or faded over time. The fade runs from this component's own
// per-frame update, so it goes on whatever state the game flow is in.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/GameInterfaces.h"
#include "game/camera/BackgroundColorChanger.h"
#include "game/camera/CameraBackgroundColorChanger.h"
#include "game/camera/CourseBackgroundColorChanger.h"

namespace forcerun {

class StageBackgroundColorChanger : public engine::Component, public ISettableColor {
public:
    /// Applies `color` now: the camera, the course and the background receivers, in that order.
    void SetColor(engine::Rgba32 color) override;
    /// Fades from the colour applied last to `color` over `duration` seconds of scaled time;
    /// nothing changes until the next frame. A duration of 0 or less lands on the next frame.
    void SetColor(engine::Rgba32 color, float duration);

    /// The colour applied last.
    engine::Rgba32 Color() const { return m_Color; }
    bool IsChangingColor() const { return m_IsChangingColor; }

    void SetReceivers(CameraBackgroundColorChanger* camera, CourseBackgroundColorChanger* course,
                      BackgroundColorChanger* background);

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_CameraColorChanger", m_CameraColorChanger);
        v("m_CourseColorChanger", m_CourseColorChanger);
        v("m_BackgroundColorChanger", m_BackgroundColorChanger);
        v("m_Color", m_Color);
    }

protected:
    void OnUpdate() override;

private:
    engine::Ref<CameraBackgroundColorChanger> m_CameraColorChanger;
    engine::Ref<CourseBackgroundColorChanger> m_CourseColorChanger;
    engine::Ref<BackgroundColorChanger> m_BackgroundColorChanger;
    engine::Rgba32 m_Color;
    // The fade: runtime state, never copied.
    bool m_IsChangingColor = false;
    engine::Rgba32 m_StartColor;
    engine::Rgba32 m_TargetColor;
    float m_ElapsedTime = 0.0f;
    float m_Duration = 0.0f;
};

}  // namespace forcerun
