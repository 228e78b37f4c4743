#pragma once
// Where the main game's flow stands, for benchmarks that play it from the boot scene on.

#include "engine/core/World.h"
#include "game/flow/MainGameScene.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"

namespace forcerun::bench {

/// The flow's state; None before the main game's scene has started its flow.
inline MainGameStateManager::State FlowState() {
    auto* scene = engine::FindFirstObjectOfType<MainGameScene>();
    const MainGameStateManager* flow = scene != nullptr ? scene->StateManager() : nullptr;
    return flow != nullptr ? static_cast<MainGameStateManager::State>(flow->CurrState())
                           : MainGameStateManager::State::None;
}

inline ReadyUI* Ready() {
    auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
    return ui != nullptr ? ui->GetReadyUI() : nullptr;
}

}  // namespace forcerun::bench
