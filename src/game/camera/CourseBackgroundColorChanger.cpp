#include "game/camera/CourseBackgroundColorChanger.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Shader.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(CourseBackgroundColorChanger)

void CourseBackgroundColorChanger::OnCreate() {
    BACKGROUND_COLOR_ID = engine::Shader::PropertyToID("_BackgroundColor");
}

void CourseBackgroundColorChanger::SetColor(engine::Rgba32 color) {
    for (const auto& material : m_Materials) {
        if (material)  // an empty slot in the designer's list is skipped, not fatal
            material->SetColor(BACKGROUND_COLOR_ID, color);
    }
}

}  // namespace forcerun
