// Particles drawn offscreen over the Particles test scene: a camera at z = -10 looking along +z
// with a dark blue clear colour and nothing else in view.

#include "RenderTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace engine::test {
namespace {

// Has to equal the clear colour of the Particles scene's camera, since the expected sums start
// from it.
constexpr Rgba32 kClear{10, 20, 30, 255};

// Fixture that adds the scene's main camera, a builder for motionless heaps of particles and pixel
// lookup by world position to the shared render scene.
class ParticleRender : public RenderScene {
protected:
    // Set in the constructor because it runs before SetUp, where the base class needs the scene
    // name.
    ParticleRender() { m_InitialScene = "Particles"; }
    void SetUp() override {
        RenderScene::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the camera lookup would go on after a failed start.
        if (HasFatalFailure())
            return;
        m_Camera = Camera::Main();
        ASSERT_NE(m_Camera, nullptr);
    }

    /// Still particles of one colour heaped at `position`, drawn with `material` (nullptr: the
    /// default glow).
    ParticleSystem& Heap(const Vec3& position, int count, Rgba32 color, const char* material,
                         float size = 1.0f) {
        SceneObject* object = SceneObject::Create("Heap");
        // Activation starts the system, so it is held back until the burst, shape and material are
        // in place.
        object->SetActive(false);
        object->GetTransform().SetPosition(position);
        auto* system = object->AddComponent<ParticleSystem>();
        system->SetDuration(10.0f);
        // Ten seconds far outlasts the few frames a test steps, so no particle expires before its
        // pixel is read.
        system->SetStartLifetime(10.0f);
        system->SetStartSpeed(0.0f);
        system->SetStartSize(size);
        system->SetStartColor(color);
        system->SetRateOverTime(0.0f);
        // With the rate at 0 this burst is the sole source, which makes the particle count exact.
        system->Bursts() = {{0.0f, count}};
        // A sphere of radius 0 together with a start speed of 0 keeps the whole heap on one point.
        system->GetShape() = {ParticleSystem::ShapeType::Sphere, 0.0f, 0.0f};
        if (material != nullptr) {
            std::string error;
            auto loaded = m_App->GetWorld().Assets().Load<Material>(material, &error);
            EXPECT_TRUE(loaded) << error;
            system->SetMaterial(loaded);
        }
        object->SetActive(true);
        return *system;
    }
    // Goes through the camera's projection, so tests name world positions and stay independent of
    // the image size.
    Rgba32 At(const Vec3& world) const { return PixelAt(m_Camera->WorldToScreenPoint(world)); }

    Camera* m_Camera = nullptr;
};

TEST_F(ParticleRender, AdditiveParticlesAddUpAndAlphaParticlesCoverWhatIsBehind) {
    // Two additive layers give 10 + 2 × 100 = 210 red and 20 + 2 × 50 = 120 green; blue stays at
    // 30. The heaps are 4 units apart with quads 1 wide, so they never overlap.
    Heap({-2, 0, 0}, 2, Rgba32{100, 50, 0, 255}, "materials/ParticleAdd");
    Heap({2, 0, 0}, 2, Rgba32{100, 50, 0, 255}, "materials/ParticleAlpha");
    m_App->Step();

    // Two on top of each other over the clear colour: clear + 2 × colour. Alpha blending would
    // show the colour alone.
    EXPECT_TRUE(Near(At({-2, 0, 0}), Rgba32{210, 120, 30, 255})) << "additive";
    EXPECT_TRUE(Near(At({2, 0, 0}), Rgba32{100, 50, 0, 255})) << "alpha";
    // Unit quads facing the camera: 0.4 from the centre is inside, 0.6 is outside.
    EXPECT_TRUE(Near(At({-2.4f, 0.4f, 0}), Rgba32{210, 120, 30, 255}));
    EXPECT_TRUE(Near(At({-2.6f, 0, 0}), kClear));
    EXPECT_TRUE(Near(At({-2, 0.6f, 0}), kClear));
    EXPECT_TRUE(Near(At({0, 0, 0}), kClear));

    const RenderStats& stats = RenderSystem::Instance().LastFrameStats();
    // Two particles in each of two systems.
    EXPECT_EQ(stats.drawn, 4);
    EXPECT_EQ(stats.drawCalls, 2) << "one instanced call per system";
}

TEST_F(ParticleRender, DefaultGlowIsSoftAndParticlesHonourLayersAndLeaveWithTheirSystem) {
    // No material is passed, so the default glow is drawn, on a quad 2 wide that reaches 1 from
    // its centre.
    ParticleSystem& glow = Heap({0, -2, 0}, 1, Rgba32{0, 0, 200, 255}, nullptr, 2.0f);
    m_App->Step();
    EXPECT_TRUE(Near(At({0, -2, 0}), Rgba32{10, 20, 229, 255}, 4)) << "full in the middle";
    // The quad's corner is at (1, -3), so this point is inside it, about 1.34 from the centre: the
    // glow has faded out before reaching there.
    EXPECT_TRUE(Near(At({0.95f, -2.95f, 0}), kClear)) << "nothing in the quad's corner";
    // Halfway to the rim blue must lie clearly between the clear colour's 30 and the centre's 229.
    const Rgba32 between = At({0.5f, -2, 0});
    EXPECT_GT(between.b, 60);
    EXPECT_LT(between.b, 200) << "fading towards the rim";

    glow.GetSceneObject().SetLayer(5);
    // The mask has one bit per layer; this one sees all layers but 5.
    m_Camera->SetCullingMask(~(1u << 5));
    m_App->Step();
    EXPECT_TRUE(Near(At({0, -2, 0}), kClear)) << "on a layer the camera does not see";
    // With the full mask the same particle shows again: it was skipped while hidden, not removed.
    m_Camera->SetCullingMask(0xffffffffu);
    m_App->Step();
    EXPECT_FALSE(Near(At({0, -2, 0}), kClear));

    glow.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    m_App->Step();
    EXPECT_TRUE(Near(At({0, -2, 0}), kClear)) << "cleared particles are not drawn";
}

TEST_F(ParticleRender, OneFrameDrawsOfFramesThatWereNotDrawnDoNotPileUp) {
    const auto quad = primitives::Quad(Vec2(1.0f));
    Material glow(Shader::Find("Particle"));
    glow.SetBlendMode(BlendMode::Additive);
    glow.SetColor(Rgba32{100, 100, 100, 255});
    const Mat4 model = glm::translate(Mat4(1.0f), Vec3(0, 2, 0));
    // Frames that draw nothing (as a screenshot run's frames before its own) still use up the
    // requests made for them.
    m_Host->SetRenderEveryFrame(false);
    for (int i = 0; i < 3; ++i) {
        // Asked for anew before each step, as a request serves a single frame.
        RenderSystem::Instance().DrawMesh(*quad, glow, model);
        m_App->Step();
    }
    m_Host->SetRenderEveryFrame(true);
    // No new request precedes this step. Had the three earlier ones been kept, they would add up
    // to 300 per channel here.
    m_App->Step();
    EXPECT_TRUE(Near(At({0, 2, 0}), kClear)) << "requests of undrawn frames are gone";
    RenderSystem::Instance().DrawMesh(*quad, glow, model);
    m_App->Step();
    EXPECT_TRUE(Near(At({0, 2, 0}), Rgba32{110, 120, 130, 255})) << "drawn once, additively";
}

TEST(ParticleMaterials, BlendModeComesFromJsonAndMustAgreeWithTransparent) {
    struct Case {
        const char* json;
        BlendMode blend;
    };
    // "blend" alone also decides transparency, "transparent" alone means Alpha, and neither means
    // Opaque. Where both are given they must agree.
    const Case good[] = {
        {R"({"shader": "Particle", "blend": "Additive"})", BlendMode::Additive},
        {R"({"shader": "Particle", "transparent": true, "blend": "Additive"})", BlendMode::Additive},
        {R"({"shader": "Particle", "transparent": true})", BlendMode::Alpha},
        {R"({"shader": "Particle", "transparent": false, "blend": "Opaque"})", BlendMode::Opaque},
        {R"({"shader": "Particle"})", BlendMode::Opaque},
    };
    for (const Case& c : good) {
        std::string error;
        const auto m = Material::FromJson(nlohmann::json::parse(c.json), "Spark.json", &error);
        ASSERT_TRUE(m) << c.json << ": " << error;
        EXPECT_EQ(m->GetBlendMode(), c.blend) << c.json;
        EXPECT_EQ(m->IsTransparent(), c.blend != BlendMode::Opaque) << c.json;
        EXPECT_EQ(Material(*m).GetBlendMode(), c.blend) << "a renderer's copy keeps it";
    }
    // The first two contradict themselves, so the loader refuses them instead of letting one key
    // win; the last names a mode that does not exist.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"transparent": false, "blend": "Additive"})", "disagrees"},
        {R"({"transparent": true, "blend": "Opaque"})", "disagrees"},
        {R"({"blend": "Glow"})", "Glow"},
    };
    for (const auto& [json, message] : bad) {
        std::string error;
        EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(json), "Bad.json", &error)) << json;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }

    Material additive;
    additive.SetBlendMode(BlendMode::Additive);
    additive.SetTransparent(true);
    EXPECT_EQ(additive.GetBlendMode(), BlendMode::Additive) << "transparent already";
    // Turning transparency off resets the blend mode too, which keeps the pair consistent; the
    // additive choice is lost.
    additive.SetTransparent(false);
    EXPECT_EQ(additive.GetBlendMode(), BlendMode::Opaque);
}

}  // namespace
}  // namespace engine::test
