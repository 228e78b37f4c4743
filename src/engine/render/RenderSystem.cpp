#include "engine/render/RenderSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Per instance: the model matrix (16 floats) and the tint (4).
constexpr std::size_t kInstanceFloats = 20;
// 20 floats of 4 bytes make 80 bytes from one instance to the next.
constexpr GLsizei kInstanceStride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));

struct FrameIds {
    int viewProj = Shader::PropertyToID("_ViewProj");
    int cameraPosition = Shader::PropertyToID("_CameraPosition");
    int cameraRight = Shader::PropertyToID("_CameraRight");
    int cameraUp = Shader::PropertyToID("_CameraUp");
    int lightDirection = Shader::PropertyToID("_LightDirection");
    int lightColor = Shader::PropertyToID("_LightColor");
    int ambientColor = Shader::PropertyToID("_AmbientColor");
    int screenSize = Shader::PropertyToID("_ScreenSize");
};

// Built on the first call, so the names are turned into ids once and not for every shader change.
const FrameIds& Ids() {
    static const FrameIds ids;
    return ids;
}

// The six clip planes of a view-projection matrix, in world space. A point p is on the inner side
// of a plane when dot(xyz, p) + w >= 0.
struct Frustum {
    std::array<Vec4, 6> planes;

    explicit Frustum(const Mat4& m) {
        // glm indexes by column first, so a row has to be picked out of the four columns.
        const auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // Clip space keeps -w <= x, y, z <= w; each inequality becomes one plane, such as w + x >=
        // 0 for the left side. The planes stay unnormalized because only the sign of the result is
        // used.
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    }

    bool Intersects(const Bounds& b) const {
        for (const Vec4& p : planes) {
            const Vec3 n(p);
            // Tests the box corner farthest along the plane normal. For the plane x >= -1, a box
            // centred at x = -1.5 with half size 0.6 gives -1.5 + 1 + 0.6 = 0.1 and is kept. A box
            // outside near a frustum edge can still pass, which costs a draw but hides nothing.
            if (glm::dot(n, b.center) + p.w + glm::dot(glm::abs(n), b.extents) < 0.0f)
                return false;
        }
        return true;
    }
};

template <class T>
void Remove(std::vector<T*>& list, T* item) {
    // Erasing keeps the order of the rest, which decides which volume counts and how ties are
    // sorted. An item that isn't in the list is ignored.
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

struct RenderSystem::Item {
    Mesh* mesh;
    Material* material;
    Shader* shader;
    Texture* texture;
    Mat4 model;
    Vec4 tint;
    float depth;
    int sortingOrder;
    bool mirrored;        // a negative scale turns the winding round
    std::uint32_t order;  // keeps sorting stable without stable_sort's buffer
    BlendMode blend;      // the material's, or Alpha for an opaque one faded

    bool SameBatch(const Item& o) const {
        return mesh == o.mesh && material == o.material && texture == o.texture && mirrored == o.mirrored &&
               blend == o.blend;
    }
};

RenderSystem& RenderSystem::Instance() {
    static RenderSystem system;
    return system;
}

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

void RenderSystem::AddCamera(Camera& camera) {
    m_Cameras.push_back(&camera);
}
void RenderSystem::RemoveCamera(Camera& camera) {
    Remove(m_Cameras, &camera);
}
void RenderSystem::AddLight(Light& light) {
    m_Lights.push_back(&light);
}
void RenderSystem::RemoveLight(Light& light) {
    Remove(m_Lights, &light);
}
void RenderSystem::AddRenderer(Renderer& renderer) {
    if (renderer.m_ListIndex < m_Renderers.size() && m_Renderers[renderer.m_ListIndex] == &renderer)
        return;  // listed already
    renderer.m_ListIndex = m_Renderers.size();
    m_Renderers.push_back(&renderer);
    m_RendererSerials.push_back(++m_LastRendererSerial);
    ++m_RenderersVersion;
}
void RenderSystem::RemoveRenderer(Renderer& renderer) {
    if (renderer.m_ListIndex >= m_Renderers.size() || m_Renderers[renderer.m_ListIndex] != &renderer)
        return;
    m_Renderers[renderer.m_ListIndex] = nullptr;
    renderer.m_ListIndex = static_cast<std::size_t>(-1);
    ++m_RendererHoles;
    ++m_RenderersVersion;
}
void RenderSystem::CloseRendererHoles() const {
    if (m_RendererHoles == 0)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Renderers.size(); ++i)
        if (Renderer* renderer = m_Renderers[i]) {
            renderer->m_ListIndex = kept;
            m_RendererSerials[kept] = m_RendererSerials[i];
            m_Renderers[kept++] = renderer;
        }
    m_Renderers.resize(kept);
    m_RendererSerials.resize(kept);
    m_RendererHoles = 0;
}
const std::vector<Renderer*>& RenderSystem::Renderers() const {
    CloseRendererHoles();
    return m_Renderers;
}
const std::vector<std::uint64_t>& RenderSystem::RendererSerials() const {
    CloseRendererHoles();
    return m_RendererSerials;
}
void RenderSystem::AddVolume(PostProcessVolume& volume) {
    m_Volumes.push_back(&volume);
}
void RenderSystem::RemoveVolume(PostProcessVolume& volume) {
    Remove(m_Volumes, &volume);
}
void RenderSystem::AddParticleSystem(ParticleSystem& system) {
    m_ParticleSystems.push_back(&system);
}
void RenderSystem::RemoveParticleSystem(ParticleSystem& system) {
    Remove(m_ParticleSystems, &system);
}

void RenderSystem::DrawMesh(Mesh& mesh, Material& material, const Mat4& model, const Vec4& tint, int layer) {
    // Only the addresses of the mesh and material are kept, so both must outlive the frame's
    // rendering. Every camera whose mask has the layer draws the entry.
    m_Immediate.push_back({&mesh, &material, model, tint, layer});
}

void RenderSystem::EnsureBuffers() {
    // The GL names belong to one context generation. Once that is no longer live they are
    // forgotten rather than deleted, and new ones are made.
    if (gl::IsLive(m_Generation))
        return;
    m_InstanceBuffer = 0;
    m_EmptyVao = 0;
    glGenBuffers(1, &m_InstanceBuffer);
    glGenVertexArrays(1, &m_EmptyVao);
    m_Generation = gl::Generation();
}

void RenderSystem::ScaledSize(float scale, int width, int height, int* sceneWidth, int* sceneHeight) {
    *sceneWidth = std::clamp(static_cast<int>(std::lround(static_cast<float>(width) * scale)), 1, std::max(width, 1));
    *sceneHeight = std::clamp(static_cast<int>(std::lround(static_cast<float>(height) * scale)), 1, std::max(height, 1));
}

void RenderSystem::RenderFrame(GLuint framebuffer, int width, int height) {
    m_Stats = RenderStats{};
    if (!gl::IsLive(gl::Generation()) || width <= 0 || height <= 0) {
        m_Immediate.clear();
        return;
    }
    int sceneWidth = width;
    int sceneHeight = height;
    ScaledSize(m_Scale.Scale(), width, height, &sceneWidth, &sceneHeight);
    GLuint sceneFramebuffer = 0;
    if (m_SceneSurface != nullptr && m_SceneSurface->BeginScene(sceneWidth, sceneHeight, &sceneFramebuffer)) {
        // The scene at its own size on its own surface; the platform stretches it under the UI.
        if (gl::IsLive(gl::Generation()))
            DrawScene(sceneFramebuffer, sceneWidth, sceneHeight, sceneWidth, sceneHeight);
        m_SceneSurface->EndScene();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        DrawScene(framebuffer, width, height, sceneWidth, sceneHeight);
    }
    m_Immediate.clear();
    gl::CheckErrors("rendering a frame");
}

void RenderSystem::DrawScene(GLuint framebuffer, int width, int height, int sceneWidth, int sceneHeight) {
    EnsureBuffers();
    const float aberration = PostProcessVolume::ChromaticAberrationIntensity();
    const bool offscreen = (aberration > 0.0f || sceneWidth != width || sceneHeight != height) &&
                           m_SceneTarget.Ensure(sceneWidth, sceneHeight);
    if (!offscreen) {
        sceneWidth = width;
        sceneHeight = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? m_SceneTarget.Framebuffer() : framebuffer);

    // A frame without cameras is black rather than last frame's leftovers.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (Camera* camera : Camera::AllCameras())
        RenderCamera(*camera, sceneWidth, sceneHeight);
    if (m_SceneOverlay) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, sceneWidth, sceneHeight);
        m_SceneOverlay(sceneWidth, sceneHeight);
    }

    // The effect's pass also stretches a scaled scene over the framebuffer (filtered, so it reads
    // soft rather than blocky): at intensity 0 it is a plain copy. A shader pass, not a blit:
    // software GL blits scaled pixels far slower than it draws them.
    if (offscreen)
        PostProcess(framebuffer, width, height, aberration);
    glBindVertexArray(0);
}

void RenderSystem::RenderCamera(Camera& camera, int width, int height) {
    const Rect rect = camera.PixelRect(width, height);
    const auto x = static_cast<GLint>(std::lround(rect.x));
    const auto y = static_cast<GLint>(std::lround(rect.y));
    const auto w = static_cast<GLsizei>(std::lround(rect.x + rect.width)) - x;
    const auto h = static_cast<GLsizei>(std::lround(rect.y + rect.height)) - y;
    if (w <= 0 || h <= 0)
        return;
    ++m_Stats.cameras;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.ClearFlags()) {
        case CameraClearFlags::SolidColor: {
            const Vec4 c = camera.BackgroundColor().ToVec4();
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    const Mat4 viewProj =
        camera.ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h)) * camera.ViewMatrix();
    const Frustum frustum(viewProj);
    const Vec3 cameraPos = camera.GetTransform().Position();
    const Vec3 forward = camera.GetTransform().Forward();
    const std::uint32_t mask = camera.CullingMask();

    m_Opaque.clear();
    m_Transparent.clear();
    std::uint32_t order = 0;
    auto add = [&](const DrawRequest& req, const Bounds& bounds) {
        if (!frustum.Intersects(bounds)) {
            ++m_Stats.culled;
            return;
        }
        Shader* shader = req.material->GetShader().get();
        if (shader == nullptr)
            return;
        const bool faded = req.fade < 1.0f;
        if (faded && req.fade <= 0.0f)
            return;  // nothing of it would show
        const BlendMode blend =
            faded && !req.material->IsTransparent() ? BlendMode::Alpha : req.material->GetBlendMode();
        Item item{req.mesh,
                  req.material,
                  shader,
                  req.texture,
                  req.model,
                  Vec4(Vec3(req.tint), req.tint.a * req.fade),
                  glm::dot(bounds.center - cameraPos, forward),
                  req.sortingOrder,
                  glm::determinant(glm::mat3(req.model)) < 0.0f,
                  order++,
                  blend};
        (blend != BlendMode::Opaque ? m_Transparent : m_Opaque).push_back(item);
    };
    DrawRequest req;
    for (Renderer* renderer : Renderers()) {
        const int layer = renderer->GetSceneObject().Layer();
        if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0)
            continue;
        if (!renderer->GetDrawRequest(req) || req.mesh == nullptr || req.material == nullptr)
            continue;
        req.fade = renderer->Fade();
        add(req, renderer->WorldBounds());
    }
    for (const Immediate& im : m_Immediate) {
        if (im.layer < 0 || im.layer > 31 || (mask & (1u << im.layer)) == 0)
            continue;
        req.mesh = im.mesh;
        req.material = im.material;
        req.texture = nullptr;
        req.model = im.model;
        req.tint = im.tint;
        req.fade = 1.0f;
        req.sortingOrder = 0;
        add(req, im.mesh->LocalBounds().Transformed(im.model));
    }

    // Particles: a quad per particle whose instance matrix holds centre and size; the particle
    // shader turns it to the camera, so a box of the size around the centre bounds it.
    if (!m_Billboard && !m_ParticleSystems.empty())
        m_Billboard = primitives::Quad(Vec2(1.0f));
    for (ParticleSystem* system : m_ParticleSystems) {
        const int layer = system->GetSceneObject().Layer();
        if (system->m_Particles.empty() || layer < 0 || layer > 31 || (mask & (1u << layer)) == 0)
            continue;
        Material* material =
            system->m_Material ? system->m_Material.get() : ParticleSystem::DefaultMaterial().get();
        const Mat4 localToWorld = system->GetTransform().LocalToWorldMatrix();
        req.mesh = m_Billboard.get();
        req.material = material;
        req.texture = nullptr;
        req.sortingOrder = 0;
        req.fade = 1.0f;
        for (const ParticleSystem::Live& live : system->m_Particles) {
            const ParticleSystem::Particle p = system->MakeParticle(live, localToWorld);
            req.model = glm::scale(glm::translate(Mat4(1.0f), p.position), Vec3(p.size, p.size, 1.0f));
            req.tint = p.color;
            add(req, Bounds{p.position, Vec3(std::abs(p.size) * 0.5f)});
        }
    }

    std::sort(m_Opaque.begin(), m_Opaque.end(), [](const Item& a, const Item& b) {
        if (a.shader != b.shader)
            return a.shader < b.shader;
        if (a.material != b.material)
            return a.material < b.material;
        if (a.mesh != b.mesh)
            return a.mesh < b.mesh;
        if (a.texture != b.texture)
            return a.texture < b.texture;
        if (a.mirrored != b.mirrored)
            return b.mirrored;
        return a.order < b.order;
    });
    std::sort(m_Transparent.begin(), m_Transparent.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder)
            return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.order < b.order;
    });

    DrawItems(m_Opaque, false, viewProj, cameraPos, camera, w, h);
    DrawItems(m_Transparent, true, viewProj, cameraPos, camera, w, h);
    glDisable(GL_SCISSOR_TEST);
}

void RenderSystem::SetFrameUniforms(Shader& shader, const Mat4& viewProj, const Vec3& cameraPos,
                                    const Camera& camera, int width, int height) {
    const FrameIds& ids = Ids();
    const Light* light = Light::Main();
    auto set4 = [&shader](int id, const Vec4& v) {
        const GLint location = shader.Location(id);
        // A location of -1 means the shader doesn't use the uniform, so it is skipped.
        if (location >= 0)
            glUniform4f(location, v.x, v.y, v.z, v.w);
    };
    if (const GLint location = shader.Location(ids.viewProj); location >= 0)
        glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(viewProj));
    set4(ids.cameraPosition, Vec4(cameraPos, 1.0f));
    set4(ids.cameraRight, Vec4(camera.GetTransform().Right(), 0.0f));
    set4(ids.cameraUp, Vec4(camera.GetTransform().Up(), 0.0f));
    if (light != nullptr) {
        // Negated so that the vector points from the surface towards the light.
        set4(ids.lightDirection, Vec4(-glm::normalize(light->Direction()), 0.0f));
        set4(ids.lightColor, Vec4(Vec3(light->Color().ToVec4()) * light->Intensity(), 1.0f));
        set4(ids.ambientColor, light->AmbientColor().ToVec4());
    } else {
        // Without a light the direct colour is black and the ambient is full white. The direction
        // is still a unit vector.
        set4(ids.lightDirection, Vec4(0.0f, 1.0f, 0.0f, 0.0f));
        set4(ids.lightColor, Vec4(0.0f, 0.0f, 0.0f, 1.0f));
        set4(ids.ambientColor, Vec4(1.0f));
    }
    // zw holds the size of one pixel: 800 x 600 gives (800, 600, 0.00125, 0.00167). Here the size
    // is the camera's area; PostProcess passes that of the whole frame.
    set4(ids.screenSize, Vec4(static_cast<float>(width), static_cast<float>(height),
                              1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)));
}

void RenderSystem::DrawItems(std::vector<Item>& items, bool transparent, const Mat4& viewProj,
                             const Vec3& cameraPos, const Camera& camera, int width, int height) {
    if (items.empty())
        return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (transparent) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // All instances of this pass in one upload; each batch points its attributes into it.
    m_InstanceData.resize(items.size() * kInstanceFloats);
    for (std::size_t i = 0; i < items.size(); ++i) {
        float* out = &m_InstanceData[i * kInstanceFloats];
        std::copy_n(glm::value_ptr(items[i].model), 16, out);
        std::copy_n(glm::value_ptr(items[i].tint), 4, out + 16);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_InstanceData.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_InstanceData.size() * sizeof(float)),
                    m_InstanceData.data());

    Shader* currentShader = nullptr;
    const Material* currentMaterial = nullptr;
    int cull = -1;
    BlendMode blend = BlendMode::Opaque;  // what GL is set to; the transparent pass sets it per material
    for (std::size_t start = 0; start < items.size();) {
        std::size_t end = start + 1;
        while (end < items.size() && items[end].SameBatch(items[start]))
            ++end;
        const Item& first = items[start];

        if (first.shader != currentShader) {
            currentShader = first.shader;
            currentMaterial = nullptr;
            if (!currentShader->Use()) {
                start = end;
                currentShader = nullptr;
                continue;
            }
            SetFrameUniforms(*currentShader, viewProj, cameraPos, camera, width, height);
        }
        if (first.material != currentMaterial) {
            currentMaterial = first.material;
            first.material->Apply(*currentShader);
            const int wantCull = first.material->IsDoubleSided() ? 0 : 1;
            if (wantCull != cull) {
                cull = wantCull;
                if (cull == 1)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
            }
        }
        if (transparent && first.blend != blend) {
            blend = first.blend;
            // The frame's alpha is kept as the opaque pass left it: additive light adds no
            // coverage.
            if (blend == BlendMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (first.texture != nullptr) {
            first.texture->Bind(0);
            currentMaterial = nullptr;  // the next batch puts the material's own texture back
        }
        // Front faces wind clockwise in the left-handed frame, the other way round when mirrored.
        glFrontFace(first.mirrored ? GL_CCW : GL_CW);
        if (!first.mesh->Bind()) {
            start = end;
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
        const std::size_t base = start * kInstanceFloats * sizeof(float);
        for (GLuint column = 0; column < 4; ++column) {
            const GLuint location = kAttribInstanceModel + column;
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
            glVertexAttribDivisor(location, 1);
        }
        glEnableVertexAttribArray(kAttribInstanceTint);
        glVertexAttribPointer(kAttribInstanceTint, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<const void*>(base + 16 * sizeof(float)));
        glVertexAttribDivisor(kAttribInstanceTint, 1);

        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(first.mesh->Indices().size()),
                                GL_UNSIGNED_INT, nullptr, count);
        ++m_Stats.drawCalls;
        m_Stats.drawn += count;
        m_Stats.triangles += count * static_cast<int>(first.mesh->TriangleCount());
        start = end;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

void RenderSystem::PostProcess(GLuint framebuffer, int width, int height, float intensity) {
    static const std::shared_ptr<Shader> shader = Shader::Find("ChromaticAberration");
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (!shader || !shader->Use())
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_SceneTarget.ColorTexture());
    if (const GLint location = shader->Location(Material::MainTexId()); location >= 0)
        glUniform1i(location, 0);
    if (const GLint location = shader->Location(Material::IntensityId()); location >= 0)
        glUniform1f(location, intensity);
    if (const GLint location = shader->Location(Ids().screenSize); location >= 0)
        glUniform4f(location, static_cast<float>(width), static_cast<float>(height),
                    1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    // One triangle over the whole screen, made in the vertex shader from gl_VertexID.
    glBindVertexArray(m_EmptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_Stats.drawCalls;
}

void AttachRenderPhases(Application& app) {
    app.AddPhaseHandler(FramePhase::Animation, [] { ParticleSystem::SimulateAll(Time::DeltaTime()); });
    app.AddPhaseHandler(FramePhase::EndOfFrame, [&app] {
        RenderSystem& render = RenderSystem::Instance();
        render.DiscardOneFrameDraws();
        render.Scale().SetPixelsPerPoint(Screen::PixelsPerPoint());
        // Fixed-delta frames (headless, tests) say nothing of how long drawing takes.
        const IFrameHost* host = app.FrameHost();
        if (host != nullptr && host->UsesRealTime()) {
            const int rate = Application::TargetFrameRate();
            const float target = 1.0f / static_cast<float>(rate > 0 ? rate : 60);
            if (render.Scale().AddFrame(Time::UnscaledDeltaTime(), target))
                Log::Info("render scale {:.2f}", render.Scale().Scale());
        }
    });
}

}  // namespace engine
