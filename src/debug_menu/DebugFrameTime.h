#pragma once
// A small readout of the frame time: milliseconds a frame and frames a second, averaged over
// the last half second of real time so the digits can be read.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/text/Text.h"

namespace forcerun {

class DebugFrameTime : public engine::Component {
public:
    /// Seconds of real time each shown figure averages over.
    static constexpr float kWindow = 0.5f;

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Text", m_Text);
    }

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    engine::Ref<engine::Text> m_Text;
    float m_Seconds = 0.0f;
    int m_Frames = 0;
};

}  // namespace forcerun
