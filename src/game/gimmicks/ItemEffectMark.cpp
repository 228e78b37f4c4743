#include "game/gimmicks/ItemEffectMark.h"

#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ItemEffectMark)

void ItemEffectMark::VisitFields(engine::FieldVisitor& v) {
    RunnerGrowthWatcher::VisitFields(v);
    v("m_Item", m_Item);
    v("m_Ring", m_Ring);
    v("m_HelpMaterial", m_HelpMaterial);
    v("m_HurtMaterial", m_HurtMaterial);
    v("m_NoEffectMaterial", m_NoEffectMaterial);
}

GrowthEffect ItemEffectMark::EffectOn(const ForceExperiencePoint& runner) const {
    const GrowItem* item = m_Item.Get();
    if (item == nullptr)
        return {};
    return DescribeGrowth(runner.State(), runner.PreviewGrow(item->ForceType(), item->EarnExp()));
}

void ItemEffectMark::Redraw(const ForceExperiencePoint& runner) {
    m_Shown = EffectOn(runner).verdict;
    engine::Renderer* ring = m_Ring.Get();
    if (ring == nullptr)
        return;
    const std::shared_ptr<engine::Material>& look = m_Shown == GrowthVerdict::Helps  ? m_HelpMaterial
                                                    : m_Shown == GrowthVerdict::Hurts ? m_HurtMaterial
                                                                                      : m_NoEffectMaterial;
    if (look)
        ring->SetSharedMaterial(look);
}

}  // namespace forcerun
