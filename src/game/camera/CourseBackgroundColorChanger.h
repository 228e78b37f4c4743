#pragma once
// Stage colour receiver: the "_BackgroundColor" property of the course materials. The colour is
// written into the shared material assets, so every piece drawn with them follows at once.

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/GameInterfaces.h"

#include <memory>
#include <vector>

namespace forcerun {

class CourseBackgroundColorChanger : public engine::Component, public ISettableColor {
public:
    void SetColor(engine::Rgba32 color) override;

    std::vector<std::shared_ptr<engine::Material>>& Materials() { return m_Materials; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Materials", m_Materials);
    }

protected:
    void OnCreate() override;

private:
    int BACKGROUND_COLOR_ID = -1;  // the property id of "_BackgroundColor", taken at creation
    std::vector<std::shared_ptr<engine::Material>> m_Materials;
};

}  // namespace forcerun
