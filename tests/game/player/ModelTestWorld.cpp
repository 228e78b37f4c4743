/*
 * Starts a headless application for each test and builds small figures inside it. The constructor
 * brings the application up on the shipped assets, and the figure builder depends on that, since
 * it loads its mesh, material and controller through the asset system.
 */
#include "ModelTestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"

#include <fstream>
#include <system_error>

#include <unistd.h>

namespace forcerun::test::models {

namespace fs = std::filesystem;

ModelWorld::ModelWorld() {
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = ShippedAssetsWithEmptyScene();
    m_App = std::make_unique<engine::Application>(settings);
    // ASSERT macros cannot be used in a constructor, so a failed start is only recorded here.
    EXPECT_TRUE(m_App->Start());
}

ModelWorld::~ModelWorld() = default;

PlayerModel& ModelWorld::BuildModel(const std::string& name, engine::SceneObject* parent) {
    engine::SceneObject* root = engine::SceneObject::Create(name, parent);
    auto addBox = [](engine::SceneObject& node) {
        node.AddComponent<engine::MeshFilter>()->SetMesh(engine::Assets::Load<engine::Mesh>("meshes/Box"));
        node.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
            engine::Assets::Load<engine::Material>("materials/Default"));
    };
    engine::SceneObject* body = engine::SceneObject::Create("Body", root);
    addBox(*body);
    for (const char* limb : {"Head", "ArmL", "ArmR"})
        addBox(*engine::SceneObject::Create(limb, body));
    for (const char* leg : {"LegL", "LegR"})
        addBox(*engine::SceneObject::Create(leg, root));
    // The root's components come last, the Animator first among them, so the limbs, renderers and
    // animator they gather from the tree already exist.
    root->AddComponent<engine::Animator>()->SetController(
        engine::Assets::Load<engine::AnimatorController>("animations/Runner"));
    root->AddComponent<PlayerAnimator>();
    return *root->AddComponent<PlayerModel>();
}

}  // namespace forcerun::test::models
