#pragma once
// The in-play top bar: which stage this is and how far the goal is. The stage number counts the
// stages played to a win (the save's clear count) plus one, so it keeps growing as the two
// stage records alternate; the bar fills with the runner's distance along the course, from the
// start to the goal piece.
//
// As a gate comes close its doorways' labels rise up the screen and pass under the bar: the bar
// fades with how near they are, and is almost gone before they touch it. Its alpha follows the
// picture itself, not a timer, so a label swept in fast by a curve meets an already faded bar.

#include "engine/core/Component.h"
#include "game/ui/GateTexts.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/text/Text.h"

namespace forcerun {

class Player;

class StageProgressUI : public engine::Component {
public:
    /// Reads the stage number from the save and the goal's distance from the laid course.
    void Init();
    void ManagedUpdate();

    int StageNumber() const { return m_StageNumber; }
    /// 0 at the start, 1 at the goal.
    float Progress() const { return m_Progress; }
    float GoalDistance() const { return m_GoalDistance; }
    /// The bar's alpha now: 1, or low while a gate's labels pass under it.
    float Alpha() const { return m_Alpha; }

    /// Measures gate texts through `shared` (the in-play screen's one measure a frame) instead of
    /// its own.
    void ShareGateTexts(GateTextsOnScreen* shared) { m_SharedGateTexts = shared; }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    GateTextsOnScreen& GateTexts() { return m_SharedGateTexts != nullptr ? *m_SharedGateTexts : m_OwnGateTexts; }
    GateTextsOnScreen m_OwnGateTexts;
    GateTextsOnScreen* m_SharedGateTexts = nullptr;
    /// Reference units between the bar and the nearest readable part of a gate still ahead.
    float ClearanceToGates();

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    /// Alpha while a gate's labels pass under the bar.
    float m_CoveredAlpha = 0.12f;
    /// Reference units of clearance at which the bar is fully faded, and fully shown again.
    float m_FadedWithin = 6.0f;
    float m_ShownBeyond = 40.0f;
    engine::Ref<engine::Text> m_StageText;
    engine::Ref<engine::Image> m_ProgressFill;
    engine::Ref<engine::RectTransform> m_Marker;  // rides the bar's fill edge; optional

    int m_StageNumber = 1;
    float m_Progress = 0.0f;
    float m_GoalDistance = 0.0f;
    float m_Alpha = 1.0f;
    float m_ShownProgress = -1.0f;  // what the bar draws; below 0 before the first draw
};

}  // namespace forcerun
