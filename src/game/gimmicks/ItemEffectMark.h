#pragma once
// An item's mark on the road: a ring under it in the gain, loss or no-change look, for what
// picking it up would do to the runner as it is now (a Fairy item helps a Fire runner; nothing
// changes a Robot or Monster runner). Read through the growth rules themselves
// (ForceExperiencePoint::PreviewGrow), redrawn on every change of growth.

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/gimmicks/GrowItem.h"
#include "game/player/GrowthEffect.h"
#include "game/player/RunnerGrowthWatcher.h"

#include <memory>

namespace forcerun {

class ItemEffectMark : public RunnerGrowthWatcher {
public:
    /// What the item would do to `runner`.
    GrowthEffect EffectOn(const ForceExperiencePoint& runner) const;
    /// The look shown now (none before the first draw).
    GrowthVerdict ShownVerdict() const { return m_Shown; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void Redraw(const ForceExperiencePoint& runner) override;

private:
    engine::Ref<GrowItem> m_Item;
    engine::Ref<engine::Renderer> m_Ring;
    std::shared_ptr<engine::Material> m_HelpMaterial;
    std::shared_ptr<engine::Material> m_HurtMaterial;
    std::shared_ptr<engine::Material> m_NoEffectMaterial;
    GrowthVerdict m_Shown = GrowthVerdict::None;
};

}  // namespace forcerun
