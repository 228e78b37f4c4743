#include "game/gimmicks/GateLabelCrowding.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GimmickHint.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/GrowGate.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GateLabelCrowding)

namespace {

bool Meet(const engine::Rect& a, const engine::Rect& b, float margin) {
    return a.x < b.x + b.width + margin && b.x < a.x + a.width + margin && a.y < b.y + b.height + margin &&
           b.y < a.y + a.height + margin;
}

engine::SpriteRenderer* HintOf(const ChoiceGate& gate) {
    const GimmickHint* hint = gate.GetSceneObject().GetComponentInChildren<GimmickHint>();
    auto* sprite = hint != nullptr ? hint->GetComponent<engine::SpriteRenderer>() : nullptr;
    return sprite != nullptr && sprite->GetSceneObject().ActiveInHierarchy() ? sprite : nullptr;
}

void Show(engine::Renderer& part, bool shown) {
    if (part.IsEnabled() != shown)
        part.SetEnabled(shown);
}

}  // namespace

void GateLabelCrowding::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_Margin", m_Margin);
}

void GateLabelCrowding::OnLateUpdate() {
    const GimmickManager* gimmicks = GetComponent<GimmickManager>();
    const engine::Camera* camera = engine::Camera::Main();
    if (gimmicks != nullptr && camera != nullptr)
        Apply(*gimmicks, camera->CurrentProjection());
}

void GateLabelCrowding::Apply(const GimmickManager& gimmicks, const engine::Camera::Projection& view) {
    // The gates still ahead, nearest first by their depth in the view.
    struct Ahead {
        const ChoiceGate* gate;
        float depth;
    };
    std::vector<Ahead> ahead;
    for (const auto& data : gimmicks.GimmickDatas()) {
        const engine::SceneObject* obj = data.Obj();
        const ChoiceGate* gate = obj != nullptr && obj->ActiveInHierarchy() ? obj->GetComponent<ChoiceGate>() : nullptr;
        if (gate == nullptr || gate->IsUsed())
            continue;
        const float depth = view.WorldToScreenPoint(obj->GetTransform().Position()).z;
        if (depth > 0.0f)
            ahead.push_back({gate, depth});
    }
    std::sort(ahead.begin(), ahead.end(), [](const Ahead& a, const Ahead& b) { return a.depth < b.depth; });

    m_Shown.clear();
    for (const Ahead& a : ahead) {
        // The doorways' kept boxes (they stand still), and the hint's while it shows.
        m_Gate.clear();
        for (const auto& door : a.gate->Gates())
            if (DoorwayLabel* label = door ? door->GetComponent<DoorwayLabel>() : nullptr)
                for (const engine::Bounds& part : label->ReadableBounds())
                    if (const auto box = view.WorldBoundsToScreenRect(part))
                        m_Gate.push_back(*box);
        engine::SpriteRenderer* hint = HintOf(*a.gate);
        if (hint != nullptr && hint->Color().a > 0)
            if (const auto box = view.WorldBoundsToScreenRect(hint->WorldBounds()))
                m_Gate.push_back(*box);
        const bool crowded = std::any_of(m_Gate.begin(), m_Gate.end(), [&](const engine::Rect& mine) {
            return std::any_of(m_Shown.begin(), m_Shown.end(),
                               [&](const engine::Rect& nearer) { return Meet(mine, nearer, m_Margin); });
        });
        for (const auto& door : a.gate->Gates())
            if (const DoorwayLabel* label = door ? door->GetComponent<DoorwayLabel>() : nullptr)
                label->ForEachReadablePart([&](engine::Renderer& part) { Show(part, !crowded); });
        if (hint != nullptr)
            Show(*hint, !crowded);
        if (!crowded)
            m_Shown.insert(m_Shown.end(), m_Gate.begin(), m_Gate.end());
    }
}

}  // namespace forcerun
