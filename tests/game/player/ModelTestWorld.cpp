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

const fs::path& ShippedAssetsWithEmptyScene() {
    // Removed again when the test program ends.
    struct Copy {
        fs::path dir = fs::temp_directory_path() / ("forcerun-model-assets-" + std::to_string(::getpid()));
        Copy() {
            fs::remove_all(dir);
            fs::copy(engine::Application::DefaultAssetsRoot(), dir, fs::copy_options::recursive);
            std::ofstream(dir / "scenes" / "scenes.json", std::ios::trunc) << R"({ "scenes": ["Empty"] })";
            std::ofstream(dir / "scenes" / "Empty.json", std::ios::trunc) << R"({ "objects": [] })";
        }
        ~Copy() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    static const Copy copy;
    return copy.dir;
}

ModelWorld::ModelWorld() {
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = ShippedAssetsWithEmptyScene();
    m_App = std::make_unique<engine::Application>(settings);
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
    root->AddComponent<engine::Animator>()->SetController(
        engine::Assets::Load<engine::AnimatorController>("animations/Runner"));
    root->AddComponent<PlayerAnimator>();
    return *root->AddComponent<PlayerModel>();
}

}  // namespace forcerun::test::models
