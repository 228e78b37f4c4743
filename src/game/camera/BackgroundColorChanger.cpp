#include "game/camera/BackgroundColorChanger.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(BackgroundColorChanger)

void BackgroundColorChanger::SetColor(engine::Rgba32 color) {
    if (!m_Material) {
        if (!m_ReportedMissing)
            engine::Log::Warning("BackgroundColorChanger '{}' has no m_Material", GetSceneObject().Path());
        m_ReportedMissing = true;
        return;
    }
    const engine::Vec4 c = color.ToVec4();
    m_Material->SetColor(c + (engine::Vec4(1.0f) - c) * kLighten);
    m_Material->SetColor(engine::Material::BackgroundColorId(), color);
}

}  // namespace forcerun
