#include "game/gimmicks/GimmickWall.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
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
    surface.OnBreakRequested.Add(this, &GimmickWall::OnBreakRequested);
}

void GimmickWall::StopListening(BreakableSurface& surface) {
    while (surface.OnCreatedSurface.Remove(this, &GimmickWall::OnCreatedSurface)) {
    }
    while (surface.OnDestroySurface.Remove(this, &GimmickWall::OnDestroySurface)) {
    }
    while (surface.OnBreakRequested.Remove(this, &GimmickWall::OnBreakRequested)) {
    }
}

void GimmickWall::Init() {
    // Slabs missing from the template (a broken reference) would only ever read as empty.
    std::erase_if(m_BreakableSurfaces, [](const engine::Ref<BreakableSurface>& s) { return !s; });
    for (const auto& ref : m_BreakableSurfaces) {
        // No null check is needed: empty references were erased just above.
        BreakableSurface* surface = ref.Get();
        surface->Init();
        Listen(*surface);
    }
}

void GimmickWall::ManagedUpdate() {
    // Physics reports passes and hits before updates: what they left waiting goes now, as far
    // as this frame's share reaches.
    BreakPending();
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
    const float power = player.CurrMoveSpeed() + 10.0f;
    const engine::Vec3 at = player.GetTransform().Position();
    std::vector<Pending> pass;
    for (const auto& ref : m_BreakableSurfaces)
        if (ref && !ref->IsBroken() && !ref->IsShattered())
            pass.push_back(Pending{ref, power});
    const auto distance = [&at](const Pending& p) { return glm::distance(p.slab->GetTransform().Position(), at); };
    std::stable_sort(pass.begin(), pass.end(),
                     [&distance](const Pending& a, const Pending& b) { return distance(a) < distance(b); });
    // The pass goes first, ahead of pieces that wait.
    m_Pending.insert(m_Pending.begin(), pass.begin(), pass.end());
    BreakPending();
}

void GimmickWall::BreakAll(float power) {
    // With 3 slabs i takes 2, 1, 0, so pieces appended from index 3 on are not reached. Testing
    // before the decrement ends the loop at 0 without using a wrapped unsigned index.
    for (std::size_t i = m_BreakableSurfaces.size(); i-- > 0;)
        if (BreakableSurface* surface = m_BreakableSurfaces[i].Get())
            surface->Break(engine::Vec2(0.0f), power);
}

bool GimmickWall::TakeBreak() {
    const int frame = engine::Time::FrameCount();
    if (frame != m_BreakFrame) {
        m_BreakFrame = frame;
        m_BreaksInFrame = 0;
    }
    if (m_BreaksPerFrame > 0 && m_BreaksInFrame >= m_BreaksPerFrame)
        return false;
    ++m_BreaksInFrame;
    return true;
}

void GimmickWall::BreakPending() {
    // Taken off the list before breaking: a break makes pieces, which this wall then lists.
    while (!m_Pending.empty()) {
        BreakableSurface* slab = m_Pending.front().slab.Get();
        if (slab == nullptr || slab->IsShattered()) {
            m_Pending.erase(m_Pending.begin());
            continue;
        }
        if (!TakeBreak())
            return;
        const float power = m_Pending.front().power;
        m_Pending.erase(m_Pending.begin());
        slab->Break(engine::Vec2(0.0f), power);
    }
}

void GimmickWall::OnBreakRequested(BreakableSurface& breakableSurface, float power) {
    const bool waiting = std::any_of(m_Pending.begin(), m_Pending.end(),
                                     [&](const Pending& p) { return p.slab.Get() == &breakableSurface; });
    if (waiting)
        return;
    if (m_Pending.empty() && TakeBreak())
        breakableSurface.Break(engine::Vec2(0.0f), power);
    else
        m_Pending.push_back(Pending{engine::Ref<BreakableSurface>(&breakableSurface), power});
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
    // Empty references are swept out in the same pass, so slabs that vanished earlier do not pile
    // up in the list.
    std::erase_if(m_BreakableSurfaces,
                  [&](const engine::Ref<BreakableSurface>& s) { return s.Get() == &breakableSurface || !s; });
}

void GimmickWall::OnDestroy() {
    m_Pending.clear();
    for (const auto& ref : m_BreakableSurfaces)
        if (BreakableSurface* surface = ref.Get())
            StopListening(*surface);
    m_BreakableSurfaces.clear();
}

}  // namespace forcerun
