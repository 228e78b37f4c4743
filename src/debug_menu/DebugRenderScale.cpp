#include "debug_menu/DebugRenderScale.h"

#include "debug_menu/DebugMenu.h"
#include "engine/render/RenderSystem.h"

#include <cmath>

namespace forcerun {

void AddRenderScaleEntries(DebugMenu& menu) {
    // The slider reads the live scale each frame, so it shows the adaptive mode at work; moving
    // it takes the scale over, and the toggle hands it back.
    menu.AddToggle(
        "Adaptive render scale", [] { return engine::RenderSystem::Instance().Scale().IsAdaptive(); },
        [](bool on) { engine::RenderSystem::Instance().Scale().SetAdaptive(on); });
    menu.AddFloatSlider(
        "Render scale", [] { return engine::RenderSystem::Instance().Scale().Scale(); },
        [](float scale) {
            // Following the live scale passes it back here: only a new value takes over.
            engine::RenderScale& live = engine::RenderSystem::Instance().Scale();
            if (std::abs(scale - live.Scale()) > 1e-4f)
                live.SetFixedScale(scale);
        },
        engine::RenderScale::kLowestScale, 1.0f);
}

}  // namespace forcerun
