#pragma once
// The scene's light: one directional light, shining along its object's +z, and the ambient light
// that comes with it. With several lights the first enabled one lights the scene; with none, lit
// surfaces show their own colours under a white ambient light, so that nothing turns black.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
public:
    /// The light the scene is lit by, or nullptr.
    static Light* Main();

    Rgba32 Color() const { return m_Color; }
    void SetColor(Rgba32 color) { m_Color = color; }
    float Intensity() const { return m_Intensity; }
    void SetIntensity(float intensity) { m_Intensity = intensity; }
    Rgba32 AmbientColor() const { return m_AmbientColor; }
    void SetAmbientColor(Rgba32 color) { m_AmbientColor = color; }

    /// World direction the light travels in.
    Vec3 Direction() const { return GetTransform().Forward(); }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Rgba32 m_Color{255, 244, 214, 255};
    float m_Intensity = 1.0f;
    Rgba32 m_AmbientColor{90, 96, 110, 255};
};

}  // namespace engine
