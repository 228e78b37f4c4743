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
    ForEachReadablePart([&](engine::Renderer& part) { parts.push_back(&part); });
    return parts;
}

const std::vector<engine::Bounds>& DoorwayLabel::ReadableBounds() {
    const engine::Vec3 position = GetTransform().Position();
    if (m_BoundsStale || position != m_BoundsPosition) {
        m_Bounds.clear();
        ForEachReadablePart([&](engine::Renderer& part) { m_Bounds.push_back(part.WorldBounds()); });
        m_BoundsPosition = position;
        m_BoundsStale = false;
    }
    return m_Bounds;
}

GrowthState DoorwayLabel::ResultFor(const ForceExperiencePoint& runner) const {
    const GrowGate* gate = m_Gate.Get();
    return gate != nullptr ? runner.PreviewEvolution(gate->ForceType()) : runner.State();
}

GrowthEffect DoorwayLabel::EffectOn(const ForceExperiencePoint& runner) const {
    return DescribeGrowth(runner.State(), ResultFor(runner));
}

void DoorwayLabel::PrepareFont() {
    m_FontReadyFor = engine::Language::Current();
    std::string glyphs = engine::Language::Format("door.level_change", "+\u2212\u00b10123456789");
    for (int force = 0; force <= static_cast<int>(GameDefine::ForceType::Monster); ++force) {
        const std::string name = ForceName(static_cast<GameDefine::ForceType>(force));
        glyphs += name + engine::Language::Format("door.keeps_force", name);
    }
    for (const engine::MeshText* text : {m_CaptionText.Get(), m_LevelText.Get(), m_ForceText.Get()})
        if (text != nullptr && text->GetFontAsset())
            text->GetFontAsset()->TryAddCharacters(glyphs);
}

void DoorwayLabel::Redraw(const ForceExperiencePoint& runner) {
    const GrowGate* gate = m_Gate.Get();
    if (gate == nullptr)
        return;
    if (m_FontReadyFor != engine::Language::Current())
        PrepareFont();
    m_BoundsStale = true;
    if (engine::MeshText* caption = m_CaptionText.Get())
        caption->SetText(ForceName(gate->ForceType()));
    // A runner that cannot grow (no experience table, as in a preview of the stage) is told
    // nothing: the doorway shows its force and no promise.
    const bool canGrow = runner.GetExperiencePoint() != nullptr;
    if (engine::SpriteRenderer* plate = m_Plate.Get())
        plate->SetEnabled(canGrow);
    if (!canGrow) {
        for (engine::MeshText* text : {m_LevelText.Get(), m_ForceText.Get()})
            if (text != nullptr)
                text->SetText("");
        m_BoundsStale = true;
        return;
    }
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
