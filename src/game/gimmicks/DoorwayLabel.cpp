#include "game/gimmicks/DoorwayLabel.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/text/Language.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(DoorwayLabel)

std::string ForceName(GameDefine::ForceType forceType) {
    return engine::Language::Get("force." + std::string(engine::EnumToString(forceType)));
}

void DoorwayLabel::VisitFields(engine::FieldVisitor& v) {
    RunnerGrowthWatcher::VisitFields(v);
    v("m_Param", m_Param);
    v("m_Gate", m_Gate);
    v("m_CaptionText", m_CaptionText);
    v("m_LevelText", m_LevelText);
    v("m_ForceText", m_ForceText);
    v("m_Plate", m_Plate);
}

std::vector<engine::Renderer*> DoorwayLabel::ReadableParts() const {
    std::vector<engine::Renderer*> parts;
    const GrowGate* gate = m_Gate.Get();
    for (engine::Renderer* part : {static_cast<engine::Renderer*>(gate != nullptr ? gate->TextImage() : nullptr),
                                   static_cast<engine::Renderer*>(gate != nullptr ? gate->Image() : nullptr),
                                   static_cast<engine::Renderer*>(m_Plate.Get()),
                                   static_cast<engine::Renderer*>(m_CaptionText.Get()),
                                   static_cast<engine::Renderer*>(m_LevelText.Get()),
                                   static_cast<engine::Renderer*>(m_ForceText.Get())})
        if (part != nullptr && part->GetSceneObject().ActiveInHierarchy())
            parts.push_back(part);
    return parts;
}

GrowthState DoorwayLabel::ResultFor(const ForceExperiencePoint& runner) const {
    const GrowGate* gate = m_Gate.Get();
    return gate != nullptr ? runner.PreviewEvolution(gate->ForceType()) : runner.State();
}

GrowthEffect DoorwayLabel::EffectOn(const ForceExperiencePoint& runner) const {
    return DescribeGrowth(runner.State(), ResultFor(runner));
}

void DoorwayLabel::Redraw(const ForceExperiencePoint& runner) {
    const GrowGate* gate = m_Gate.Get();
    if (gate == nullptr)
        return;
    if (engine::MeshText* caption = m_CaptionText.Get())
        caption->SetText(ForceName(gate->ForceType()));
    const GrowthState after = ResultFor(runner);
    const GrowthEffect effect = DescribeGrowth(runner.State(), after);
    // The level decides the colour: a doorway that keeps the level is neutral even when it
    // moves the experience, since the level is what the goal asks for.
    const GrowthVerdict verdict = effect.levelChange > 0   ? GrowthVerdict::Helps
                                  : effect.levelChange < 0 ? GrowthVerdict::Hurts
                                                           : GrowthVerdict::None;
    if (engine::MeshText* level = m_LevelText.Get()) {
        level->SetText(engine::Language::Format("door.level_change", SignedNumber(effect.levelChange)));
        if (m_Param)
            level->SetColor(m_Param->ColorOf(verdict));
    }
    if (engine::MeshText* force = m_ForceText.Get()) {
        // Said only when the runner would not take the doorway's own force.
        force->SetText(after.forceType == gate->ForceType()
                           ? std::string()
                           : engine::Language::Format("door.keeps_force", ForceName(after.forceType)));
    }
}

}  // namespace forcerun
