#pragma once
// A gate's hint picture: chosen by the gate type's first passage step, shown while the shared
// hint switch (GimmickParam::IsDispHint) is on. It tells the choice from afar and fades out as
// the runner closes in, so up close it never sits over the doorways' labels; and it fades out
// before the screen's edge could cut it (a far gate swinging past the edge on a curve), so it
// only ever shows whole.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "game/GameInterfaces.h"
#include "game/gimmicks/GimmickParam.h"

#include <memory>

namespace forcerun {

class GimmickHint : public engine::Component, public IInitializable {
public:
    /// Shows the picture, follows the switch from now until destroyed.
    void Init() override;
    /// Activates or deactivates the hint's own object.
    void ChangeDisp(bool isDispHint);
    void OnChangedDispHint(bool isDispHint) { ChangeDisp(isDispHint); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_GimmickParam", m_GimmickParam);
        v("m_GimmickType", m_GimmickType);
        v("m_SpriteRenderer", m_SpriteRenderer);
        v("m_FadeStartDistance", m_FadeStartDistance);
        v("m_FadeEndDistance", m_FadeEndDistance);
        v("m_EdgeFade", m_EdgeFade);
    }

    /// The hint's opacity with the runner `distance` ahead of the gate (world units).
    float AlphaAt(float distance) const;
    /// Its opacity for how close to the screen's edges it is drawn now (1 well inside).
    float EdgeAlpha() const;

protected:
    void OnDestroy() override;
    void OnLateUpdate() override;

private:
    std::shared_ptr<GimmickParam> m_GimmickParam;
    GimmickParam::GimmickType m_GimmickType = GimmickParam::GimmickType::None;
    engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
    /// World units between the runner and the gate where the fade begins, and where it is gone.
    float m_FadeStartDistance = 22.0f;
    float m_FadeEndDistance = 12.0f;
    /// Share of the screen's height over which it fades as it nears an edge; it is gone a third
    /// of that short of the edge, so a frame's movement never carries it over.
    float m_EdgeFade = 0.03f;
    // The asset the handler was added to, so the one that goes is the one that came.
    std::shared_ptr<GimmickParam> m_Subscribed;
};

}  // namespace forcerun
