#pragma once
// The debug menu's render-scale entries: whether the scale adapts to the frame time, and the
// scale itself, shown as it changes and set by hand (which holds it fixed).

namespace forcerun {

class DebugMenu;

void AddRenderScaleEntries(DebugMenu& menu);

}  // namespace forcerun
