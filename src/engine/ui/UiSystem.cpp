#include "engine/ui/UiSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

UiSystem& UiSystem::Instance() {
    static UiSystem system;
    return system;
}

void UiSystem::AddCanvas(Canvas& canvas) {
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) == m_Canvases.end())
        m_Canvases.push_back(&canvas);
    MarkStructureDirty();
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(m_Canvases, &canvas);
    MarkStructureDirty();
}

void UiSystem::MarkStructureDirty() {
    BumpStructureGeneration();
    for (Canvas* c : m_Canvases)
        c->SetStructureDirty();
    m_Unsorted = true;
}

void UiSystem::SortCanvases() {
    // Stable: equal sort orders keep the order they were enabled in, which for a loaded scene is
    // its hierarchy order.
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    m_Unsorted = false;
}

const std::vector<Canvas*>& UiSystem::Canvases() {
    if (m_Unsorted)
        SortCanvases();
    return m_Canvases;
}

void UiSystem::AddFading(Graphic& graphic) {
    if (std::find(m_Fading.begin(), m_Fading.end(), &graphic) == m_Fading.end())
        m_Fading.push_back(&graphic);
}

void UiSystem::RemoveFading(Graphic& graphic) {
    std::erase(m_Fading, &graphic);
}

void UiSystem::UpdateCanvases(float scaledDelta, float unscaledDelta) {
    if (!m_Fading.empty()) {
        // A copy: a fade that ends leaves the list.
        const std::vector<Graphic*> fading = m_Fading;
        for (Graphic* g : fading) {
            g->UpdateFade(scaledDelta, unscaledDelta);
            if (!g->IsFading())
                RemoveFading(*g);
        }
    }
    for (Canvas* c : Canvases())
        c->UpdateCanvas();
}

void AttachUiSystem(Application& app) {
    UiSystem& ui = UiSystem::Instance();
    ui.m_Events.Reset();
    ui.m_UpdatedFrame = static_cast<std::uint64_t>(-1);  // frame numbers start again with each application
    // Pointers against what the player saw: last frame's layout.
    app.AddPhaseHandler(FramePhase::Input, [&ui] { ui.m_Events.Process(Input::Frame()); });
    auto update = [&ui] {
        const auto frame = static_cast<std::uint64_t>(Time::FrameCount());
        if (ui.m_UpdatedFrame == frame)
            return;
        ui.m_UpdatedFrame = frame;
        ui.UpdateCanvases(Time::DeltaTime(), Time::UnscaledDeltaTime());
    };
    // World canvases are part of the scene: drawn right after its cameras, into the scene's
    // target and against its depth. The renderer draws after the late updates, so the layout
    // sees this frame's moves.
    RenderSystem::Instance().SetSceneOverlay([&ui, update](int width, int height) {
        update();
        ui.RenderWorld(width, height);
    });
    // Screen canvases over the finished frame, at full resolution whatever the scene's scale.
    app.AddPhaseHandler(FramePhase::Render, [&ui, update] {
        update();
        ui.Render(Screen::Width(), Screen::Height());
    });
    // Frames that draw nothing still lay out, so tests and tools read this frame's rects.
    app.AddPhaseHandler(FramePhase::EndOfFrame, update);
}

}  // namespace engine
