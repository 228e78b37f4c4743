#pragma once
// The UI's side of the frame, and the registry of canvases.
//   input phase:   pointers become UI events (EventSystem), against last frame's layout, which
//                  is what the player saw when touching
//   after the late updates (the render phase, or the end of the frame when nothing is drawn):
//                  screen changes re-lay out the screen canvases, colour fades advance, and every
//                  canvas runs its layout, graphics and batching passes
//   render phase:  world canvases with the main camera, then screen canvases over everything

#include "engine/ui/EventSystem.h"

#include <cstdint>
#include <vector>

namespace engine {

class Application;
class Canvas;
class Graphic;

class UiSystem {
public:
    static UiSystem& Instance();

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    /// Enabled canvases: screen canvases by sort order, then in the order they were enabled.
    const std::vector<Canvas*>& Canvases();
    /// A UI object or canvas joined or left: every canvas remakes its lists.
    void MarkStructureDirty();
    /// Changes whenever a UI tree may have changed shape; caches of "my canvas" compare it.
    static std::uint64_t StructureGeneration() { return s_StructureGeneration; }
    static void BumpStructureGeneration() { ++s_StructureGeneration; }

    void AddFading(Graphic& graphic);
    void RemoveFading(Graphic& graphic);

    /// Fades, then every canvas's layout, graphics and batching. Once a frame; safe to call
    /// directly (tools, tests without an application).
    void UpdateCanvases(float scaledDelta, float unscaledDelta);
    /// Draws the world canvases into the scene's framebuffer of this size, against the depth its
    /// cameras left (the renderer calls it after them, so it draws at the scene's render scale).
    void RenderWorld(int width, int height);
    /// Draws the screen canvases into the current framebuffer of this size, over everything
    /// (needs a live context).
    void Render(int width, int height);
    /// Draw calls of the last frame's RenderWorld and Render, over all canvases.
    int LastDrawCalls() const { return m_LastDrawCalls; }

    EventSystem& Events() { return m_Events; }

private:
    UiSystem() = default;
    void SortCanvases();

    std::vector<Canvas*> m_Canvases;
    bool m_Unsorted = false;
    std::vector<Graphic*> m_Fading;
    EventSystem m_Events;
    int m_LastDrawCalls = 0;
    friend void AttachUiSystem(Application& app);
    std::uint64_t m_UpdatedFrame = 0;
    static inline std::uint64_t s_StructureGeneration = 1;
};

/// Joins the UI to the application's phases (see the top of this file).
void AttachUiSystem(Application& app);

}  // namespace engine
