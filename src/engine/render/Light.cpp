/*
 * Lights add themselves to the RenderSystem when enabled and remove themselves when disabled. Main
 * reads the front of that list on each call, so its result should not be kept across such changes.
 */
#include "engine/render/Light.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light)

Light* Light::Main() {
    const auto& lights = RenderSystem::Instance().Lights();
    return lights.empty() ? nullptr : lights.front();
}

void Light::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Color", m_Color);
    v("m_Intensity", m_Intensity);
    v("m_AmbientColor", m_AmbientColor);
}

void Light::OnEnable() {
    RenderSystem::Instance().AddLight(*this);
}

void Light::OnDisable() {
    RenderSystem::Instance().RemoveLight(*this);
}

}  // namespace engine
