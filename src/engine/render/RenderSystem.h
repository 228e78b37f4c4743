#pragma once
// The renderer: draws every enabled camera, lowest depth first, into a framebuffer.
//
// Per camera: renderers on layers the camera sees are culled against its frustum; opaque draws
// go first, sorted by shader, material, mesh and texture so that equal neighbours become one
// instanced draw call; transparent draws follow, by sorting order and then back to front (equal
// neighbours still share a call). Particle systems add one camera-facing quad per live particle to
// the transparent draws, blended as their material says (alpha or additive). Lighting is one directional
// light plus ambient (Light.h). Post-processing (PostProcess.h) draws the cameras into an offscreen target
// first and then over the framebuffer through its effect. Below a render scale of 1 (RenderScale.h)
// the cameras draw into an offscreen target of that share of the framebuffer, which is then
// stretched over it (through the effect, when there is one); the UI draws at full size afterwards.
// A platform with a surface of its own for the scene (SceneSurface: the browser's scene canvas
// under the UI's) gets the scene there at the scaled size instead, and stretches it itself; the
// framebuffer is then cleared to transparent for the UI.

#include "engine/core/Math.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScale.h"
#include "engine/render/RenderTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Application;
class Camera;
class Light;
class Material;
class ParticleSystem;
class PostProcessVolume;
class Renderer;
class Shader;
class Texture;
struct DrawRequest;

struct RenderStats {
    int cameras = 0;
    /// Draw calls issued (instanced draws count once).
    int drawCalls = 0;
    /// Objects drawn, summed over cameras.
    int drawn = 0;
    /// Objects skipped because they lay outside a camera's view.
    int culled = 0;
    int triangles = 0;
};

/// Where a platform shows the 3D scene apart from the UI, at a size of its own, stretched over the
/// screen by the platform (a browser page's compositor does that for free, where a full-screen pass
/// in a software renderer costs most of a frame).
class SceneSurface {
public:
    virtual ~SceneSurface() = default;
    /// Makes the surface's context current, with a framebuffer of this size to draw the scene
    /// into in `framebuffer`; false when it cannot be drawn now (the frame then draws the usual way).
    virtual bool BeginScene(int width, int height, GLuint* framebuffer) = 0;
    /// Makes the UI's context current again.
    virtual void EndScene() = 0;
};

class RenderSystem {
public:
    static RenderSystem& Instance();

    // Registration, from the components' enable and disable hooks.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    void AddVolume(PostProcessVolume& volume);
    void RemoveVolume(PostProcessVolume& volume);
    void AddParticleSystem(ParticleSystem& system);
    void RemoveParticleSystem(ParticleSystem& system);
    const std::vector<Camera*>& Cameras() const { return m_Cameras; }
    const std::vector<Light*>& Lights() const { return m_Lights; }
    /// Enabled renderers on active objects, in order of enabling: one that goes leaves the others'
    /// order as it was (caches walk it alongside their own lists).
    const std::vector<Renderer*>& Renderers() const;
    /// Beside Renderers(), entry for entry: the number each was given when it was last enabled,
    /// rising in list order and never given twice, so a cache can match its own list against
    /// this one without touching the renderers (a renderer enabled again gets a new number).
    const std::vector<std::uint64_t>& RendererSerials() const;
    /// Changes whenever a renderer is enabled or disabled, so a cache of them knows it is stale.
    std::uint64_t RenderersVersion() const { return m_RenderersVersion; }
    const std::vector<PostProcessVolume*>& Volumes() const { return m_Volumes; }
    /// Enabled systems on active objects, in order of enabling (also what the simulation steps).
    const std::vector<ParticleSystem*>& ParticleSystems() const { return m_ParticleSystems; }

    /// Draws `mesh` in the next frame only, as if a renderer on `layer` held it (tools).
    void DrawMesh(Mesh& mesh, Material& material, const Mat4& model, const Vec4& tint = Vec4(1.0f),
                  int layer = 0);
    /// Drops the DrawMesh requests of a frame that was not drawn (headless, or the frames of a
    /// screenshot run before its frame), so they never pile up. The end of every frame calls it.
    void DiscardOneFrameDraws() { m_Immediate.clear(); }

    /// Draws a whole frame into `framebuffer` (0: the window's) of this size. Needs a live context.
    void RenderFrame(GLuint framebuffer, int width, int height);
    const RenderStats& LastFrameStats() const { return m_Stats; }

    /// Drawn after the cameras into the scene's framebuffer of the given size, with their depth
    /// (the UI's world canvases); replaces the one set before.
    void SetSceneOverlay(std::function<void(int width, int height)> draw) { m_SceneOverlay = std::move(draw); }

    /// The platform's own surface for the scene, or nullptr (the default: the scene goes into the
    /// framebuffer the frame is drawn into). The surface must outlive its use here.
    void SetSceneSurface(SceneSurface* surface) { m_SceneSurface = surface; }

    /// The share of the framebuffer the 3D scene is drawn at; the platform feeds it frame times.
    RenderScale& Scale() { return m_Scale; }
    /// The scene's size in pixels for a framebuffer of this size at the current scale.
    static void ScaledSize(float scale, int width, int height, int* sceneWidth, int* sceneHeight);

private:
    RenderSystem();
    ~RenderSystem();

    struct Item;
    struct Batch;
    void RenderCamera(Camera& camera, int width, int height);
    void DrawItems(std::vector<Item>& items, bool transparent, const Mat4& viewProj, const Vec3& cameraPos,
                   const Camera& camera, int width, int height);
    void SetFrameUniforms(Shader& shader, const Mat4& viewProj, const Vec3& cameraPos, const Camera& camera,
                          int width, int height);
    void PostProcess(GLuint framebuffer, int width, int height, float intensity);
    void DrawScene(GLuint framebuffer, int width, int height, int sceneWidth, int sceneHeight);
    void EnsureBuffers();
    void CloseRendererHoles() const;

    std::vector<Camera*> m_Cameras;
    std::vector<Light*> m_Lights;
    // A renderer that goes leaves an empty slot, closed up the next time the list is read: a
    // level up turns off a look of every item on the course at once, and closing the list up
    // after each one moved the whole list each time.
    mutable std::vector<Renderer*> m_Renderers;
    mutable std::vector<std::uint64_t> m_RendererSerials;
    mutable std::size_t m_RendererHoles = 0;
    std::uint64_t m_LastRendererSerial = 0;
    std::uint64_t m_RenderersVersion = 0;
    std::vector<PostProcessVolume*> m_Volumes;
    std::vector<ParticleSystem*> m_ParticleSystems;
    std::shared_ptr<Mesh> m_Billboard;

    struct Immediate {
        Mesh* mesh;
        Material* material;
        Mat4 model;
        Vec4 tint;
        int layer;
    };
    std::vector<Immediate> m_Immediate;

    RenderStats m_Stats;
    std::vector<Item> m_Opaque;
    std::vector<Item> m_Transparent;
    std::vector<float> m_InstanceData;
    GLuint m_InstanceBuffer = 0;
    GLuint m_EmptyVao = 0;
    std::uint32_t m_Generation = 0;
    // Where the cameras draw when the frame is post-processed or scaled.
    RenderTarget m_SceneTarget;
    RenderScale m_Scale;
    std::function<void(int, int)> m_SceneOverlay;
    SceneSurface* m_SceneSurface = nullptr;
};

/// The render side of the frame: particle systems advance in the animation phase (drawn or not),
/// one-frame draws are dropped at the end of every frame, and frames timed in real time (a
/// window's) feed the adaptive render scale.
void AttachRenderPhases(Application& app);

}  // namespace engine
