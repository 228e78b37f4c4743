#pragma once
// Where the boot scene goes when it is done (assets/params/BootOption.json).

#include "app/SceneDefine.h"

#include "engine/core/ParamAsset.h"

namespace forcerun {

class BootOption : public engine::ParamAsset {
public:
    SceneName ReleaseScene() const { return m_ReleaseScene; }
    /// Kept for designers' debug builds; the boot itself never reads it.
    SceneName DebugScene() const { return m_DebugScene; }
    SceneName GetFirstSceneTransitionDestination() const { return m_ReleaseScene; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::ParamAsset::VisitFields(v);
        v("m_ReleaseScene", m_ReleaseScene);
        v("m_DebugScene", m_DebugScene);
    }

private:
    SceneName m_ReleaseScene = SceneName::MainGame;
    SceneName m_DebugScene = SceneName::MainGame;
};

}  // namespace forcerun
