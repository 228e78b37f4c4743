/*
 * Supplies the frame's chromatic-aberration intensity: volumes join the render system's list while
 * enabled, the first with a profile is picked, and its effect's value is clamped before the
 * renderer reads it.
 */
#include "engine/render/PostProcess.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(PostProcessVolume)

void ChromaticAberration::SetIntensity(float intensity) {
    // clamp would let NaN through, so NaN and both infinities become 0 instead.
    m_Intensity = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
}

PostProcessVolume* PostProcessVolume::Active() {
    for (PostProcessVolume* v : RenderSystem::Instance().Volumes())
        if (v->m_Profile)
            return v;
    return nullptr;
}

float PostProcessVolume::ChromaticAberrationIntensity() {
    PostProcessVolume* volume = Active();
    if (volume == nullptr)
        return 0.0f;
    // Active() guarantees the profile. An effect that is switched off gives 0, without trying
    // later volumes.
    ChromaticAberration* effect = volume->m_Profile->TryGetChromaticAberration();
    // A designer file may hold any number; the effect reads it clamped, as the setter would.
    return effect != nullptr ? std::clamp(effect->Intensity(), 0.0f, 1.0f) : 0.0f;
}

void PostProcessVolume::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Profile", m_Profile);
}

void PostProcessVolume::OnEnable() {
    RenderSystem::Instance().AddVolume(*this);
}

void PostProcessVolume::OnDisable() {
    RenderSystem::Instance().RemoveVolume(*this);
}

}  // namespace engine
