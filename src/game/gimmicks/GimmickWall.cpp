#include "game/gimmicks/GimmickWall.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/player/Player.h"
#include "services/AudioManager.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GimmickWall)

void GimmickWall::Listen(BreakableSurface& surface) {
    // Never twice: a second Init must not make a slab report twice.
    StopListening(surface);
    surface.OnCreatedSurface.Add(this, &GimmickWall::OnCreatedSurface);
    surface.OnDestroySurface.Add(this, &GimmickWall::OnDestroySurface);
}

void GimmickWall::StopListening(BreakableSurface& surface) {
    while (surface.OnCreatedSurface.Remove(this, &GimmickWall::OnCreatedSurface)) {
    }
    while (surface.OnDestroySurface.Remove(this, &GimmickWall::OnDestroySurface)) {
    }
}

void GimmickWall::Init() {
    // Slabs missing from the template (a broken reference) would only ever read as empty.
    std::erase_if(m_BreakableSurfaces, [](const engine::Ref<BreakableSurface>& s) { return !s; });
    for (const auto& ref : m_BreakableSurfaces) {
        BreakableSurface* surface = ref.Get();
        surface->Init();
        Listen(*surface);
    }
}

void GimmickWall::ManagedUpdate() {
    // By index: a piece destroyed here goes at the end of the frame, so the list holds still.
    for (std::size_t i = 0; i < m_BreakableSurfaces.size(); ++i)
        if (BreakableSurface* surface = m_BreakableSurfaces[i].Get())
            surface->ManagedUpdate();
}

void GimmickWall::OnSuccess(Player& player) {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySE(SEParam::SEType::Attack);
        audio->PlaySE(SEParam::SEType::Break, GetTransform().Position());
    }
    BreakAll(player.CurrMoveSpeed() + 10.0f);
}

void GimmickWall::BreakAll(float power) {
    for (std::size_t i = m_BreakableSurfaces.size(); i-- > 0;)
        if (BreakableSurface* surface = m_BreakableSurfaces[i].Get())
            surface->Break(engine::Vec2(0.0f), power);
}

void GimmickWall::OnCreatedSurface(BreakableSurface& breakableSurface) {
    Listen(breakableSurface);
    m_BreakableSurfaces.emplace_back(&breakableSurface);
    RetireOverBudget();
}

void GimmickWall::RetireOverBudget() {
    if (m_MaxLivePieces <= 0)
        return;
    const auto live = [](const engine::Ref<BreakableSurface>& s) { return s && s->IsBroken() && !s->IsShattered(); };
    auto over = std::count_if(m_BreakableSurfaces.begin(), m_BreakableSurfaces.end(), live) - m_MaxLivePieces;
    // Pieces join the list as they are made, so the first live ones are the oldest.
    for (auto it = m_BreakableSurfaces.begin(); over > 0 && it != m_BreakableSurfaces.end(); ++it)
        if (live(*it)) {
            (*it)->Retire();
            --over;
        }
}

void GimmickWall::OnDestroySurface(BreakableSurface& breakableSurface) {
    StopListening(breakableSurface);
    std::erase_if(m_BreakableSurfaces,
                  [&](const engine::Ref<BreakableSurface>& s) { return s.Get() == &breakableSurface || !s; });
}

void GimmickWall::OnDestroy() {
    for (const auto& ref : m_BreakableSurfaces)
        if (BreakableSurface* surface = ref.Get())
            StopListening(*surface);
    m_BreakableSurfaces.clear();
}

}  // namespace forcerun
