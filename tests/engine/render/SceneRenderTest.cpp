// The test scene (assets/scenes/RenderTest.json), drawn offscreen and read back pixel by pixel:
// a camera at z = -10 with a dark blue clear colour, a light at 60 degrees to the boxes' front
// faces (so diffuse 0.5) with ambient 0.2, two boxes sharing one red material, a box far off
// screen, a tinted sprite and two half-transparent glass quads, the red one in front.

#include "RenderTestSupport.h"

#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcess.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::test {
namespace {

constexpr Rgba32 kClear{10, 20, 30, 255};
// (200, 100, 50) × (ambient 0.2 + light 1 × cos 60°).
constexpr Rgba32 kLitRed{140, 70, 35, 255};

Camera& MainCamera() {
    Camera* camera = Camera::Main();
    if (camera == nullptr)
        throw std::runtime_error("no main camera");
    return *camera;
}

TEST_F(RenderScene, PixelsShowClearColourLitBoxSpriteAndGlassInDepthOrder) {
    Frame();
    Camera& camera = MainCamera();
    EXPECT_TRUE(Near(Pixel(0, 0), kClear)) << "bottom-left corner";
    EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 1), kClear)) << "top-right corner";
    EXPECT_TRUE(Near(PixelAt(camera.WorldToScreenPoint({0, 0, -1})), kLitRed)) << "box centre";
    // Texture (0, 200, 100) tinted by (1, 128/255, 1).
    EXPECT_TRUE(Near(PixelAt(camera.WorldToScreenPoint({-2, -3, 0})), Rgba32{0, 100, 100, 255})) << "sprite";
    // Blue glass over the clear colour, then red glass over that: back to front. The other
    // order would give (66, 5, 135).
    EXPECT_TRUE(Near(PixelAt(camera.WorldToScreenPoint({2, -3, 0})), Rgba32{130, 5, 71, 255})) << "glass";

    const RenderStats& stats = RenderSystem::Instance().LastFrameStats();
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_EQ(stats.culled, 1) << "the far box lies outside the view";
    EXPECT_EQ(stats.drawn, 5);
    // Both boxes share mesh and material: one instanced call; sprite and glass one call each.
    EXPECT_EQ(stats.drawCalls, 4);
}

TEST_F(RenderScene, WorldToScreenPointLandsOnThePixelWhereThePointIsDrawn) {
    Frame();
    Camera& camera = MainCamera();
    // The corners of the box's front face: just inside each is box, just outside is clear colour.
    struct Corner {
        Vec3 world;
        Vec2 inward;
    };
    const Corner corners[] = {{{1, 1, -1}, {-1, -1}}, {{-1, -1, -1}, {1, 1}}, {{1, -1, -1}, {-1, 1}}};
    for (const Corner& c : corners) {
        const Vec3 s = camera.WorldToScreenPoint(c.world);
        SCOPED_TRACE(testing::Message() << "corner (" << c.world.x << ", " << c.world.y << ") at (" << s.x
                                        << ", " << s.y << ")");
        EXPECT_NEAR(s.z, 9.0f, 1e-4f) << "depth in front of the camera";
        EXPECT_TRUE(Near(PixelAt(s + Vec3(c.inward * 1.5f, 0.0f)), kLitRed));
        EXPECT_TRUE(Near(PixelAt(s - Vec3(c.inward * 1.5f, 0.0f)), kClear));
    }
}

TEST_F(RenderScene, OwnMaterialChangesOneRendererSharedMaterialChangesAllAndWhatTheOwnNeverSet) {
    Frame();
    Camera& camera = MainCamera();
    const Vec3 box = camera.WorldToScreenPoint({0, 0, -1});
    const Vec3 twin = camera.WorldToScreenPoint({0, 3.5f, -1});
    auto& boxRenderer = *Find("Box").GetComponent<MeshRenderer>();
    auto& twinRenderer = *Find("TwinBox").GetComponent<MeshRenderer>();
    const auto shared = boxRenderer.GetSharedMaterial();
    ASSERT_EQ(shared, twinRenderer.GetSharedMaterial());

    boxRenderer.GetMaterial().SetColor(Shader::PropertyToID("_Color"), Rgba32{0, 200, 0, 255});
    EXPECT_TRUE(boxRenderer.HasOwnMaterial());
    EXPECT_NE(boxRenderer.GetSharedMaterial(), shared);
    EXPECT_EQ(&boxRenderer.GetMaterial(), boxRenderer.GetSharedMaterial().get()) << "the copy is made once";
    Frame();
    EXPECT_TRUE(Near(PixelAt(box), Rgba32{0, 140, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(twin), kLitRed)) << "the twin keeps the shared material";
    EXPECT_EQ(RenderSystem::Instance().LastFrameStats().drawCalls, 5) << "two materials: two calls";

    shared->SetColor("_Color", Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    Frame();
    EXPECT_TRUE(Near(PixelAt(twin), Rgba32{0, 0, 179, 255}));
    EXPECT_TRUE(Near(PixelAt(box), Rgba32{0, 140, 0, 255})) << "the copy is not the shared material";

    // What the copy never set still follows the shared material: fog towards the stage colour,
    // covering everything from 1 unit away, reaches both.
    shared->SetFloat("_FogStart", 0.0f);
    shared->SetFloat("_FogEnd", 1.0f);
    shared->SetColor("_BackgroundColor", Rgba32{250, 250, 0, 255});
    Frame();
    EXPECT_TRUE(Near(PixelAt(twin), Rgba32{250, 250, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(box), Rgba32{250, 250, 0, 255})) << "the copy follows what it never set";
    boxRenderer.GetMaterial().SetFloat("_FogEnd", 0.0f);
    Frame();
    EXPECT_TRUE(Near(PixelAt(box), Rgba32{0, 140, 0, 255})) << "until it sets the value itself";
    EXPECT_TRUE(Near(Rgba32::FromVec4(Material(boxRenderer.GetMaterial()).GetColor("_BackgroundColor")),
                     Rgba32{250, 250, 0, 255}))
        << "a plain copy of the variant keeps the values in effect";
}

TEST_F(RenderScene, BackgroundColourAndViewportComeFromTheCamera) {
    Camera& camera = MainCamera();
    camera.SetBackgroundColor(Rgba32{200, 10, 90, 255});
    camera.SetViewport(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth - 1, 0), Rgba32{200, 10, 90, 255}));
    EXPECT_TRUE(Near(Pixel(0, 0), Rgba32{0, 0, 0, 255})) << "outside the viewport nothing is drawn";
    // Points convert through the viewport too: the box centre is in the right half's middle.
    const Vec3 centre = camera.WorldToScreenPoint({0, 0, -1});
    EXPECT_NEAR(centre.x, kWidth * 0.75f, 1e-3f);
    EXPECT_TRUE(Near(PixelAt(centre), kLitRed));
}

TEST_F(RenderScene, ChromaticAberrationAtZeroDrawsNothingExtraAndAboveZeroShiftsRedAndBlue) {
    Frame();
    const std::vector<Rgba32> plain = m_Host->LastFrame();
    const int plainCalls = RenderSystem::Instance().LastFrameStats().drawCalls;

    auto* volume = Find("Volume").GetComponent<PostProcessVolume>();
    ChromaticAberration* effect = volume->Profile()->TryGetChromaticAberration();
    ASSERT_NE(effect, nullptr);
    effect->SetIntensity(0.0f);
    Frame();
    EXPECT_EQ(RenderSystem::Instance().LastFrameStats().drawCalls, plainCalls);
    EXPECT_EQ(m_Host->LastFrame(), plain);

    effect->SetIntensity(1.0f);
    Frame();
    EXPECT_EQ(RenderSystem::Instance().LastFrameStats().drawCalls, plainCalls + 1);
    const std::vector<Rgba32>& fringed = m_Host->LastFrame();
    int changed = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(fringed[i].g, plain[i].g) << "green stays in place, pixel " << i;
        changed += fringed[i].r != plain[i].r || fringed[i].b != plain[i].b ? 1 : 0;
    }
    EXPECT_GT(changed, 50) << "edges away from the centre get colour fringes";
    EXPECT_TRUE(Near(Pixel(0, 0), kClear)) << "flat areas stay as they were";

    effect->SetIntensity(7.0f);
    EXPECT_EQ(effect->Intensity(), 1.0f);
}

TEST_F(RenderScene, ARenderScaleDrawsTheSceneSmallerAndStretchesItOverTheWholeFrame) {
    Frame();
    const std::vector<Rgba32> full = m_Host->LastFrame();
    const int fullCalls = RenderSystem::Instance().LastFrameStats().drawCalls;
    Camera& camera = MainCamera();

    RenderScale& scale = RenderSystem::Instance().Scale();
    scale.SetFixedScale(0.5f);
    Frame();
    const RenderStats stats = RenderSystem::Instance().LastFrameStats();
    const std::vector<Rgba32> half = m_Host->LastFrame();
    scale.Configure(RenderScaleSettings{});
    ASSERT_EQ(half.size(), full.size()) << "the frame keeps the framebuffer's size";
    EXPECT_EQ(stats.drawCalls, fullCalls + 1) << "one pass stretches the scene over the frame";
    // Flat areas and the middle of shapes read the same; only edges soften.
    EXPECT_TRUE(Near(Pixel(0, 0), kClear));
    EXPECT_TRUE(Near(Pixel(kWidth - 1, kHeight - 1), kClear));
    EXPECT_TRUE(Near(PixelAt(camera.WorldToScreenPoint({0, 0, -1})), kLitRed)) << "box centre, in place";
    int differing = 0;
    for (std::size_t i = 0; i < full.size(); ++i)
        differing += Near(half[i], full[i], 8) ? 0 : 1;
    EXPECT_GT(differing, 0) << "edges are softer at half the pixels";
    EXPECT_LT(differing, static_cast<int>(full.size()) / 10) << "but the picture is the same";

    // Back at full scale, the frame is the one drawn straight to the framebuffer.
    Frame();
    EXPECT_EQ(m_Host->LastFrame(), full);
}

// A second context standing in for the browser's scene canvas: it gets the scene at the render
// scale, the frame's own framebuffer is left see-through for the UI, and the shaders the scene
// used in both contexts keep working in each.
class SecondContextSurface final : public SceneSurface {
public:
    SecondContextSurface(OffscreenContext& scene, OffscreenContext& ui) : m_Scene(scene), m_Ui(ui) {}
    bool BeginScene(int width, int height, GLuint* framebuffer) override {
        m_Scene.MakeCurrent();
        if (!target->Ensure(width, height))
            return false;
        *framebuffer = target->Framebuffer();
        return true;
    }
    void EndScene() override { m_Ui.MakeCurrent(); }
    std::unique_ptr<RenderTarget> target = std::make_unique<RenderTarget>();

private:
    OffscreenContext& m_Scene;
    OffscreenContext& m_Ui;
};

TEST_F(RenderScene, ASceneSurfaceGetsTheSceneAtItsScaleAndTheFrameIsLeftClearForTheUi) {
    Frame();
    const std::vector<Rgba32> full = m_Host->LastFrame();
    Camera& camera = MainCamera();
    const Vec3 box = camera.WorldToScreenPoint({0, 0, -1});

    std::string error;
    auto sceneContext = OffscreenContext::Create(OffscreenApi::Desktop33, &error);
    ASSERT_TRUE(sceneContext) << error;
    m_Host->Context().MakeCurrent();
    SecondContextSurface surface(*sceneContext, m_Host->Context());
    RenderSystem& render = RenderSystem::Instance();
    render.SetSceneSurface(&surface);
    render.Scale().SetFixedScale(0.5f);
    Frame();
    render.Scale().Configure(RenderScaleSettings{});
    render.SetSceneSurface(nullptr);

    for (const Rgba32 pixel : m_Host->LastFrame())
        ASSERT_EQ(pixel, (Rgba32{0, 0, 0, 0})) << "the frame holds no scene, and no opaque black";
    sceneContext->MakeCurrent();
    const int w = kWidth / 2;
    const int h = kHeight / 2;
    ASSERT_EQ(surface.target->Width(), w);
    ASSERT_EQ(surface.target->Height(), h);
    const std::vector<Rgba32> scene = ReadPixels(surface.target->Framebuffer(), w, h);
    EXPECT_TRUE(Near(scene[0], kClear));
    const auto at = [&](float x, float y) {
        return scene[static_cast<std::size_t>(static_cast<int>(y / 2) * w + static_cast<int>(x / 2))];
    };
    EXPECT_TRUE(Near(at(box.x, box.y), kLitRed)) << "the box where the stretched scene puts it";

    // Both contexts drew with the same shaders and textures; the frame's own still draws as before.
    surface.target.reset();
    sceneContext.reset();
    m_Host->Context().MakeCurrent();
    Frame();
    EXPECT_EQ(m_Host->LastFrame(), full);
}

TEST_F(RenderScene, DisabledRendererAndHiddenLayerAreNotDrawn) {
    Camera& camera = MainCamera();
    const Vec3 box = camera.WorldToScreenPoint({0, 0, -1});
    Find("Box").GetComponent<MeshRenderer>()->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(PixelAt(box), kClear));
    Find("Box").GetComponent<MeshRenderer>()->SetEnabled(true);
    Find("Box").SetLayer(5);
    camera.SetCullingMask(~(1u << 5));
    Frame();
    EXPECT_TRUE(Near(PixelAt(box), kClear));
    camera.SetCullingMask(0xffffffffu);
    Frame();
    EXPECT_TRUE(Near(PixelAt(box), kLitRed));
}

// Caches walk the render list beside their own lists: it keeps the order of enabling as
// renderers go, and numbers them in rising order, a renderer enabled again getting a new number.
TEST_F(RenderScene, TheRenderListKeepsTheOrderOfEnablingAndNumbersEachEnabling) {
    RenderSystem& render = RenderSystem::Instance();
    std::vector<MeshRenderer*> made;
    for (const char* name : {"A", "B", "C", "D"})
        made.push_back(SceneObject::Create(name)->AddComponent<MeshRenderer>());
    const auto ours = [&] {
        std::vector<std::string> names;
        std::vector<std::uint64_t> numbers;
        const auto& list = render.Renderers();
        const auto& serials = render.RendererSerials();
        EXPECT_EQ(list.size(), serials.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (std::find(made.begin(), made.end(), list[i]) != made.end()) {
                names.push_back(list[i]->GetSceneObject().Name());
                numbers.push_back(serials[i]);
            }
        EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end()));
        EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end()) << "no number twice";
        return std::pair{names, numbers};
    };
    const std::uint64_t bFirst = ours().second[1];
    made[1]->SetEnabled(false);
    made[2]->GetSceneObject().SetActive(false);
    EXPECT_EQ(ours().first, (std::vector<std::string>{"A", "D"}));
    made[1]->SetEnabled(true);
    const auto [names, numbers] = ours();
    EXPECT_EQ(names, (std::vector<std::string>{"A", "D", "B"})) << "enabled again: last";
    EXPECT_GT(numbers[2], bFirst) << "and a new number";
}

TEST_F(RenderScene, ImmediateDrawsLastOneFrameAndParticlesFaceTheCamera) {
    Camera& camera = MainCamera();
    // A turned quad: the particle shader ignores the turn and faces the camera anyway.
    const auto quad = primitives::Quad(Vec2(1.0f));
    Material particle(Shader::Find("Particle"));
    particle.SetTransparent(true);
    particle.SetColor(Rgba32{250, 250, 0, 255});
    const Mat4 model = glm::translate(Mat4(1.0f), Vec3(-2, 3, 0)) *
                       glm::mat4_cast(glm::angleAxis(glm::radians(80.0f), Vec3(0, 1, 0)));
    RenderSystem::Instance().DrawMesh(*quad, particle, model, Vec4(1.0f, 0.5f, 1.0f, 1.0f));
    Frame();
    const Vec3 centre = camera.WorldToScreenPoint({-2, 3, 0});
    EXPECT_TRUE(Near(PixelAt(centre), Rgba32{250, 125, 0, 255}));
    // Seen edge-on it would be a sliver; as a billboard it is a whole unit wide.
    EXPECT_TRUE(Near(PixelAt(camera.WorldToScreenPoint({-2.4f, 3, 0})), Rgba32{250, 125, 0, 255}));
    Frame();
    EXPECT_TRUE(Near(PixelAt(centre), kClear)) << "gone the frame after";
}

}  // namespace
}  // namespace engine::test
