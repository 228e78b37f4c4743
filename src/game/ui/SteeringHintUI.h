#pragma once
// The first-run steering hint: a hand swinging left and right over a two-way track, with a line
// of the language files ("hint.steer"), shown in play on a fresh save until the player's first
// drag. The drag is remembered in the settings file (m_IsSteeringHintDone), so the hint never
// comes back, on the next stage or after a restart.
//
// It never takes a touch: nothing under it is a raycast target and its group blocks no pointers,
// so the drag that dismisses it is the one that steers. The in-play screen (GamePlayUI) sets it up
// in its Init and updates it in play, so a drag on the ready screen does not count.
//
// Without a settings manager (a scene played alone) there is nowhere to remember it, so it does
// not show. Where the screen is too short for both (landscape), the track and the hand fade while
// they would meet the runner's status display, and the line alone says what to do.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/player/TouchController.h"

namespace forcerun {

class SteeringHintUI : public engine::Component {
public:
    /// Decides, for this stage, whether the hint shows: on a save that has cleared no stage, while
    /// the settings say it was not done. Hidden otherwise.
    void Init();
    /// In play: swings the hand, fades out once dismissed, and hears the first drag.
    void ManagedUpdate();

    /// Shown this stage and not yet dismissed.
    bool IsShowing() const { return m_IsShowing; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    void Dismiss();

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<TouchController> m_Touch;  // the finger it watches, found at Init
    /// The hand that swings; its anchored x is set each frame around where the scene put it.
    engine::Ref<engine::RectTransform> m_Hand;
    /// Reference units the hand swings to each side.
    float m_SwingDistance = 150.0f;
    /// Seconds of one swing there and back.
    float m_SwingPeriod = 1.6f;
    /// Reference units the first finger must move sideways for a drag (a tap is not one).
    float m_DragDistance = 24.0f;
    /// Seconds the hint takes to fade out once dismissed.
    float m_FadeDuration = 0.3f;
    /// The track, and the status display the track and hand keep clear of.
    engine::Ref<engine::RectTransform> m_Track;
    engine::Ref<engine::RectTransform> m_Status;
    /// Opacity change per second of the track and hand as they give way to the status display.
    float m_GiveWaySpeed = 8.0f;
    float m_PictureAlpha = 1.0f;
    bool m_PicturePlaced = false;  // the first frame takes its side at once, without a fade

    void KeepClearOfStatus();

    bool m_IsShowing = false;
    float m_Time = 0.0f;
    float m_HandX = 0.0f;
    float m_Fade = 0.0f;  // seconds left of the fade-out; 0: not fading
};

}  // namespace forcerun
