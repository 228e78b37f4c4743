/*
 * Passes the stage colour to the referenced camera unchanged; without a camera it warns on the
 * first call only and drops the colour, so a fade can keep calling it.
 */
#include "game/camera/CameraBackgroundColorChanger.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CameraBackgroundColorChanger)

void CameraBackgroundColorChanger::SetColor(engine::Rgba32 color) {
    engine::Camera* camera = m_Camera.Get();
    if (camera == nullptr) {
        if (!m_ReportedMissing)
            engine::Log::Warning("CameraBackgroundColorChanger '{}' has no m_Camera",
                                 GetSceneObject().Path());
        m_ReportedMissing = true;
        return;
    }
    camera->SetBackgroundColor(color);
}

}  // namespace forcerun
