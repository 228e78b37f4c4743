#pragma once
// The in-play top bar: which stage this is and how far the goal is. The stage number counts the
// stages played to a win (the save's clear count) plus one, so it keeps growing as the two
// stage records alternate; the bar fills with the runner's distance along the course, from the
// start to the goal piece.
//
// As a gate comes close its doorways' labels rise up the screen and pass under the bar: while
// they would (with a margin, so the fade is done before they touch), the bar fades almost out.

#include "engine/core/Component.h"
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

    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// Whether any readable part of a gate still ahead lies under the bar (grown by the margin).
    bool CoversAGate() const;

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    /// Alpha while a gate's labels pass under the bar.
    float m_CoveredAlpha = 0.12f;
    /// Alpha change per second.
    float m_FadeSpeed = 8.0f;
    /// Reference units around the bar that count as under it.
    float m_ClearMargin = 56.0f;
    engine::Ref<engine::Text> m_StageText;
    engine::Ref<engine::Image> m_ProgressFill;
    engine::Ref<engine::RectTransform> m_Marker;  // rides the bar's fill edge; optional

    int m_StageNumber = 1;
    float m_Progress = 0.0f;
    float m_GoalDistance = 0.0f;
    float m_Alpha = 1.0f;
    bool m_IsFirstUpdate = true;
};

}  // namespace forcerun
