// The GL side of canvases: one vertex and index buffer a canvas, uploaded when its batches were
// rebuilt, and one draw call a batch. Screen canvases draw over everything, without depth; world
// canvases test against the scene's depth so walls hide the captions behind them.

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>

namespace engine {

void Canvas::ReleaseGl() {
    if (m_Vao != 0)
        gl::ReleaseIn(m_GlGeneration, [vao = m_Vao, vbo = m_Vbo, ibo = m_Ibo] {
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
            glDeleteVertexArrays(1, &vao);
        });
    m_Vao = m_Vbo = m_Ibo = 0;
    m_GlGeneration = 0;
}

void Canvas::Draw(const Mat4& viewProj) {
    if (m_DrawCalls.empty())
        return;
    static const std::shared_ptr<Shader> uiShader = Shader::Find("UI");
    if (!uiShader)
        return;
    if (!gl::IsLive(m_GlGeneration)) {
        // A canvas that changed between world and screen space moves between the browser's contexts.
        ReleaseGl();
        m_GlGeneration = gl::Generation();
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_Vbo);
        glGenBuffers(1, &m_Ibo);
        glBindVertexArray(m_Vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
        constexpr auto stride = static_cast<GLsizei>(sizeof(CanvasVertex));
        glEnableVertexAttribArray(kAttribPosition);
        glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(CanvasVertex, position)));
        glEnableVertexAttribArray(kAttribColor);
        glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(CanvasVertex, color)));
        glEnableVertexAttribArray(kAttribUv);
        glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(CanvasVertex, uv)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(CanvasVertex, clip)));
        m_UploadPending = true;
    }
    glBindVertexArray(m_Vao);
    if (m_UploadPending) {
        glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(CanvasVertex)),
                     m_Vertices.data(), GL_DYNAMIC_DRAW);
        // The quad pattern may be longer than this frame needs; the calls use what they need.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Indices.size() * sizeof(std::uint32_t)),
                     m_Indices.data(), GL_DYNAMIC_DRAW);
        m_UploadPending = false;
        ++m_Stats.uploads;
    }
    const Mat4 mvp = viewProj * GetTransform().LocalToWorldMatrix();
    static const int viewProjId = Shader::PropertyToID("_ViewProj");
    static const int mainTexId = Material::MainTexId();
    Shader* current = nullptr;
    for (const CanvasDrawCall& call : m_DrawCalls) {
        Shader* shader = uiShader.get();
        if (call.material != nullptr && call.material->GetShader())
            shader = call.material->GetShader().get();
        if (shader != current) {
            if (!shader->Use())
                continue;
            current = shader;
            glUniformMatrix4fv(shader->Location(viewProjId), 1, GL_FALSE, glm::value_ptr(mvp));
            glUniform1i(shader->Location(mainTexId), 0);
        }
        if (call.material != nullptr)
            call.material->Apply(*shader);
        // Textures are shared read-only data; binding uploads them on first use in this context.
        auto* texture = const_cast<Texture*>(call.texture != nullptr ? call.texture : Texture::White().get());
        texture->Bind(0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(call.firstIndex) * sizeof(std::uint32_t)));
    }
    glBindVertexArray(0);
}

namespace {

// A nested canvas draws the way the canvas at the root of its tree does.
CanvasRenderMode RootMode(Canvas& c) {
    Canvas* root = &c;
    for (SceneObject* o = c.GetSceneObject().Parent(); o != nullptr; o = o->Parent())
        if (auto* above = o->GetComponent<Canvas>(); above != nullptr && above->IsEnabled())
            root = above;
    return root->RenderMode();
}

bool BeginCanvases(const std::vector<Canvas*>& canvases, int width, int height) {
    // Nothing to draw, or no context to draw with (a host that only pretends to draw): no GL.
    if (width <= 0 || height <= 0 || gl::Generation() == 0)
        return false;
    if (std::none_of(canvases.begin(), canvases.end(), [](const Canvas* c) { return !c->DrawCalls().empty(); }))
        return false;
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    return true;
}

void EndCanvases() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    gl::CheckErrors("drawing the UI");
}

}  // namespace

void UiSystem::RenderWorld(int width, int height) {
    m_LastDrawCalls = 0;
    Camera* camera = Camera::Main();
    if (camera == nullptr || !BeginCanvases(Canvases(), width, height))
        return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
    glEnable(GL_DEPTH_TEST);
    for (Canvas* c : Canvases())
        if (RootMode(*c) == CanvasRenderMode::WorldSpace) {
            c->Draw(viewProj);
            m_LastDrawCalls += static_cast<int>(c->DrawCalls().size());
        }
    EndCanvases();
}

void UiSystem::Render(int width, int height) {
    if (!BeginCanvases(Canvases(), width, height))
        return;
    glDisable(GL_DEPTH_TEST);
    // Screen canvases: world space is the drawable's pixels.
    const Mat4 screen = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1000.0f, 1000.0f);
    for (Canvas* c : Canvases())
        if (RootMode(*c) == CanvasRenderMode::ScreenSpace) {
            c->Draw(screen);
            m_LastDrawCalls += static_cast<int>(c->DrawCalls().size());
        }
    EndCanvases();
}

}  // namespace engine
