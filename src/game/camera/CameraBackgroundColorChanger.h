#pragma once
// Stage colour receiver: the scene camera's clear colour.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "game/GameInterfaces.h"

namespace forcerun {

class CameraBackgroundColorChanger : public engine::Component, public ISettableColor {
public:
    void SetColor(engine::Rgba32 color) override;

    engine::Camera* GetCamera() const { return m_Camera.Get(); }
    void SetCamera(engine::Camera* camera) { m_Camera = camera; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_Camera", m_Camera);
    }

private:
    engine::Ref<engine::Camera> m_Camera;
    bool m_ReportedMissing = false;  // runtime state: a fade asks every frame, one line is enough
};

}  // namespace forcerun
