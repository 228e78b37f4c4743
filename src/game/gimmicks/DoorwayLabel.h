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

    /// What a player reads on the doorway, shown now: caption plate and text, icon, label plate
    /// and texts.
    std::vector<engine::Renderer*> ReadableParts() const;
    /// The same, one by one, with nothing allocated (per-frame users).
    template <class Visit>
    void ForEachReadablePart(Visit&& visit) const {
        const GrowGate* gate = m_Gate.Get();
        engine::Renderer* const parts[] = {gate != nullptr ? gate->TextImage() : nullptr,
                                           gate != nullptr ? gate->Image() : nullptr,
                                           m_Plate.Get(),
                                           m_CaptionText.Get(),
                                           m_LevelText.Get(),
                                           m_ForceText.Get()};
        for (engine::Renderer* part : parts)
            if (part != nullptr && part->GetSceneObject().ActiveInHierarchy())
                visit(*part);
    }

    /// The world boxes of those parts. Doorways stand still, so the boxes are kept and made anew
    /// only after a redraw or a move: per-frame users project them without walking transforms.
    const std::vector<engine::Bounds>& ReadableBounds();

    engine::MeshText* CaptionText() const { return m_CaptionText.Get(); }
    engine::MeshText* LevelText() const { return m_LevelText.Get(); }
    engine::MeshText* ForceText() const { return m_ForceText.Get(); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void Redraw(const ForceExperiencePoint& runner) override;

private:
    /// Puts every glyph a label can show into the texts' font now, at the stage's start, so that
    /// no growth in the middle of play has glyphs drawn into the atlas.
    void PrepareFont();

private:
    std::shared_ptr<GrowthLabelParam> m_Param;
    engine::Ref<GrowGate> m_Gate;
    engine::Ref<engine::MeshText> m_CaptionText;
    engine::Ref<engine::MeshText> m_LevelText;
    engine::Ref<engine::MeshText> m_ForceText;
    engine::Ref<engine::SpriteRenderer> m_Plate;  // behind the level and force texts
    std::string m_FontReadyFor;  // the language whose glyphs were put in the font
    std::vector<engine::Bounds> m_Bounds;
    bool m_BoundsStale = true;
    engine::Vec3 m_BoundsPosition{0.0f};  // where the doorway stood when they were taken
};

/// The language's name of a force ("force.Fire").
std::string ForceName(GameDefine::ForceType forceType);

}  // namespace forcerun
