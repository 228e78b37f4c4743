#pragma once
// Stage colour receiver: the main colour of the background models' shared material, lightened
// 30% of the way to white so the scenery stands out from the sky behind it, and the colour its
// distance fog fades to, the stage colour itself: far scenery melts into the very sky the camera
// clears to, so no band of an old colour is left along the horizon.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/GameInterfaces.h"

#include <memory>

namespace forcerun {

class BackgroundColorChanger : public engine::Component, public ISettableColor {
public:
    /// How far towards white the stage colour is taken, per channel including alpha.
    static constexpr float kLighten = 0.3f;

    void SetColor(engine::Rgba32 color) override;

    const std::shared_ptr<engine::Material>& GetMaterial() const { return m_Material; }
    void SetMaterial(std::shared_ptr<engine::Material> material) { m_Material = std::move(material); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Material", m_Material);
    }

private:
    std::shared_ptr<engine::Material> m_Material;
    bool m_ReportedMissing = false;  // runtime state: a fade asks every frame, one line is enough
};

}  // namespace forcerun
