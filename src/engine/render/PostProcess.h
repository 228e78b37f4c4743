#pragma once
// Post-processing: a volume holds a profile (an asset, shared by the volumes that name it) whose
// effects run over the finished frame. The one effect is chromatic aberration: colour fringes
// that grow towards the screen's edges with the intensity. At intensity 0 (or with the effect
// off, or no volume) the frame is drawn straight to the screen with no extra pass.
//
// Profile JSON ("postprocess/Default.json"):
//   { "m_ChromaticAberration": { "m_Enabled": true, "m_Intensity": 0 } }

#include "engine/core/Component.h"
#include "engine/core/ParamAsset.h"

#include <memory>

namespace engine {

class ChromaticAberration {
public:
    /// Part of the profile; a profile without it has the effect off.
    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    /// 0 (nothing) to 1 (strongest); values outside are clamped.
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float intensity);

    void VisitFields(FieldVisitor& v) {
        v("m_Enabled", m_Enabled);
        v("m_Intensity", m_Intensity);
    }

private:
    bool m_Enabled = false;
    float m_Intensity = 0.0f;
};

class PostProcessProfile final : public ParamAsset {
public:
    /// The chromatic-aberration effect when the profile has it, else nullptr.
    ChromaticAberration* TryGetChromaticAberration() {
        return m_ChromaticAberration.IsEnabled() ? &m_ChromaticAberration : nullptr;
    }
    ChromaticAberration& GetOrAddChromaticAberration() {
        m_ChromaticAberration.SetEnabled(true);
        return m_ChromaticAberration;
    }

    void VisitFields(FieldVisitor& v) override {
        ParamAsset::VisitFields(v);
        v("m_ChromaticAberration", m_ChromaticAberration);
    }

private:
    ChromaticAberration m_ChromaticAberration;
};

/// A global volume: while enabled, its profile's effects apply to every camera's frame. With
/// several, the first enabled one with a profile counts.
class PostProcessVolume : public Component {
public:
    static PostProcessVolume* Active();

    const std::shared_ptr<PostProcessProfile>& Profile() const { return m_Profile; }
    void SetProfile(std::shared_ptr<PostProcessProfile> profile) { m_Profile = std::move(profile); }

    /// Chromatic-aberration intensity the frame gets from the active volume (0 when none).
    static float ChromaticAberrationIntensity();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PostProcessProfile> m_Profile;
};

}  // namespace engine
