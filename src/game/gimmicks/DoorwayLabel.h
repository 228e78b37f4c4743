#pragma once
// What a doorway would do to the runner as it is now, over the doorway: its force's name, the
// level change ("Lv +1" in the gain colour, "Lv −1" in the loss colour, "Lv ±0" neutral) and,
// when the runner would keep another force than the doorway's, which. Worked out by the growth
// rules themselves (ForceExperiencePoint::PreviewEvolution), redrawn on every change of growth.

#include "engine/core/Ref.h"
#include "engine/ui/text/MeshText.h"
#include "game/gimmicks/GrowGate.h"
#include "game/gimmicks/GrowthLabelParam.h"
#include "game/player/RunnerGrowthWatcher.h"

#include <memory>
#include <vector>

namespace forcerun {

class DoorwayLabel : public RunnerGrowthWatcher {
public:
    /// The doorway's effect on `runner`, as it would be read.
    GrowthEffect EffectOn(const ForceExperiencePoint& runner) const;
    GrowthState ResultFor(const ForceExperiencePoint& runner) const;

    /// What a player reads on the doorway: caption plate and text, icon, label plate and texts.
    std::vector<engine::Renderer*> ReadableParts() const;

    engine::MeshText* CaptionText() const { return m_CaptionText.Get(); }
    engine::MeshText* LevelText() const { return m_LevelText.Get(); }
    engine::MeshText* ForceText() const { return m_ForceText.Get(); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void Redraw(const ForceExperiencePoint& runner) override;

private:
    std::shared_ptr<GrowthLabelParam> m_Param;
    engine::Ref<GrowGate> m_Gate;
    engine::Ref<engine::MeshText> m_CaptionText;
    engine::Ref<engine::MeshText> m_LevelText;
    engine::Ref<engine::MeshText> m_ForceText;
    engine::Ref<engine::SpriteRenderer> m_Plate;  // behind the level and force texts
};

/// The language's name of a force ("force.Fire").
std::string ForceName(GameDefine::ForceType forceType);

}  // namespace forcerun
