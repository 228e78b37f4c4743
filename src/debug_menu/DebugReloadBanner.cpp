#include "debug_menu/DebugReloadBanner.h"

#include "engine/core/LiveReload.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugReloadBanner, "DebugReloadBanner")

namespace forcerun {

bool DebugReloadBanner::IsShown() const {
    const engine::SceneObject* panel = m_Panel.Get();
    return panel != nullptr && panel->ActiveSelf();
}

void DebugReloadBanner::OnEnable() {
    m_Version = ~std::uint64_t{0};
    Refresh();
}

void DebugReloadBanner::OnUpdate() {
    Refresh();
}

void DebugReloadBanner::Refresh() {
    const engine::LiveReload* reload = engine::LiveReload::Current();
    const std::uint64_t version = reload != nullptr ? reload->ErrorsVersion() : 0;
    if (version == m_Version)
        return;  // the text is rebuilt only when the list of bad files changes
    m_Version = version;
    const bool show = reload != nullptr && !reload->Errors().empty();
    if (engine::SceneObject* panel = m_Panel.Get())
        panel->SetActive(show);
    if (!show)
        return;
    const auto& errors = reload->Errors();
    std::string text = errors.begin()->second;
    if (errors.size() > 1)
        text += fmt::format("  (+{} more)", errors.size() - 1);
    if (engine::Text* label = m_Text.Get())
        label->SetText(text);
}

}  // namespace forcerun
