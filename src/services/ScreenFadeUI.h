#pragma once
// The full-screen cover that shows FadeManager's progress as its alpha. While the screen is not
// clear the cover also catches touches (when m_IsBlockTouch), so nothing beneath it reacts to a
// finger during a fade. The cover needs a raycast-target graphic (an Image) for that.

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace forcerun {

class FadeManager;

class ScreenFadeUI : public engine::Component {
public:
    engine::CanvasGroup* GetCanvasGroup() const { return m_CanvasGroup.Get(); }
    bool IsBlockTouch() const { return m_IsBlockTouch; }
    void SetBlockTouch(bool block) { m_IsBlockTouch = block; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_CanvasGroup", m_CanvasGroup);
        v("m_IsBlockTouch", m_IsBlockTouch);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    bool m_IsBlockTouch = false;
    engine::Ref<FadeManager> m_FadeManager;
    bool m_IsMissingReported = false;
};

}  // namespace forcerun
