#pragma once
// The shipped assets in a headless application whose scene list holds one empty scene, and small
// figures built in code on the runner skeleton, for the model and animation tests.

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"

#include "ShippedAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace forcerun {
class PlayerModel;
}

namespace forcerun::test::models {

using forcerun::test::ShippedAssetsWithEmptyScene;

class ModelWorld : public ::testing::Test {
protected:
    ModelWorld();
    ~ModelWorld() override;

    engine::Application& App() { return *m_App; }

    /// A figure on the runner skeleton (Body with Head, ArmL, ArmR; LegL, LegR), one box renderer
    /// per node, the shipped runner controller, and its PlayerAnimator and PlayerModel gathered
    /// from the tree as the components do it.
    static PlayerModel& BuildModel(const std::string& name, engine::SceneObject* parent = nullptr);

private:
    std::unique_ptr<engine::Application> m_App;
};

}  // namespace forcerun::test::models
