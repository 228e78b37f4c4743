#pragma once
// The screen that closes every stage: it fades in the win or lose picture with its sound and a
// line that says why (the level reached; or the level the runner had and the one the goal
// needed), throws confetti from its create points on a win, shows the next button (RETRY after a
// loss, which replays the stage) a while after the fade-in and ends when that button is tapped. The main flow sets the result and starts it on entering
// Result, and updates it every frame until IsEnd.
//
//   Init (hidden) ─ SetResult ─ StartUI ─▶ FadeIn ─▶ WaitButtonClickState ─ next tap ─▶ None, IsEnd

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "foundation/StateManager.h"
#include "game/ui/ResultUIParam.h"

#include <memory>
#include <string>
#include <vector>

namespace forcerun {

class ButtonController;

class ResultUI : public engine::Component {
public:
    enum class State { None = 0, FadeIn = 1, WaitButtonClickState = 2 };

    /// Local z added to each confetti effect after it is played, so it stands in front of the
    /// camera it was placed by.
    static constexpr float EFFECT_FORWARD_OFFSET = 5.0f;

    /// Builds the state machine and hides the screen and its next button.
    void Init();
    /// Keeps the outcome and shows its picture, words and button label (index 0 win, 1 lose),
    /// with the runner's `level` at the goal and the `neededLevel` the goal asked for.
    void SetResult(bool isWin, int level, int neededLevel);
    /// Shows the screen and starts the fade-in.
    void StartUI();
    void ManagedUpdate();
    /// The next button's click handler.
    void OnClickNextButton();
    /// Stops listening to the next button.
    void Dispose();
    /// The world point the effect camera sees where `uiPosition` (a point of the screen's own
    /// canvas space) is on the screen.
    engine::Vec3 GetWorldPosition(const engine::Vec3& uiPosition) const;

    bool IsEnd() const { return m_IsEnd; }
    bool IsWin() const { return m_IsWin; }
    bool IsDisplayedButton() const { return m_IsDisplayedButton; }
    bool IsClickedButton() const { return m_IsClickedButton; }
    State CurrState() const { return static_cast<State>(m_StateManager.CurrState()); }

    ButtonController* NextButton() const { return m_Button.Get(); }
    engine::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }
    engine::Image* ResultImage() const { return m_Image.Get(); }
    const std::vector<std::shared_ptr<engine::Sprite>>& ResultSprites() const { return m_ResultSprites; }
    const std::vector<engine::Ref<engine::RectTransform>>& ParticleCreatePoints() const {
        return m_ParticleCreatePoints;
    }
    /// The camera effects are placed by: m_UIEffectCamera, else the scene's main camera.
    engine::Camera* EffectCamera() const;
    float EffectDepth() const { return m_EffectDepth; }

    const std::shared_ptr<ResultUIParam>& Param() const { return m_ResultUIParam; }
    void SetParam(std::shared_ptr<ResultUIParam> param) { m_ResultUIParam = std::move(param); }
    void SetParts(engine::CanvasGroup* group, engine::Image* image, ButtonController* button,
                  std::vector<std::shared_ptr<engine::Sprite>> sprites,
                  std::vector<engine::Ref<engine::RectTransform>> createPoints);
    void SetEffectCamera(engine::Camera* camera) { m_UIEffectCamera.Reset(camera); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void InitStateManager();
    /// Both states are registered together, so the first one says whether Init has run.
    bool IsStateManagerBuilt() const { return m_StateManager.ExistState(static_cast<int>(State::FadeIn)); }
    int FadeIn();
    int WaitButtonClickState();
    void PlayResultEffects();
    void SetButtonShown(bool shown);
    /// Lays out every outcome's words once, so their glyphs are drawn before the result shows.
    void LayOutEveryOutcome();
    void Unsubscribe();
    float FadeDuration() const;
    float WaitButtonDisplayDuration() const;

    std::shared_ptr<ResultUIParam> m_ResultUIParam;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Image> m_Image;
    std::vector<std::shared_ptr<engine::Sprite>> m_ResultSprites;
    // The outcome's words over the picture, in the player's language: the texts that show them
    // and the language keys, index 0 for a win and 1 for a loss, as the pictures.
    std::vector<engine::Ref<engine::Text>> m_ResultTexts;
    std::vector<std::string> m_ResultTextKeys;
    // The line that says why, the same way; its keys take the level and the needed level
    // ("Lv {0} — Lv {1} needed").
    std::vector<engine::Ref<engine::Text>> m_LevelTexts;
    std::vector<std::string> m_LevelTextKeys;
    // The button's label: next after a win, retry after a loss.
    std::vector<engine::Ref<engine::Text>> m_ButtonTexts;
    std::vector<std::string> m_ButtonTextKeys;
    engine::Ref<ButtonController> m_Button;
    engine::Ref<engine::Camera> m_UIEffectCamera;
    std::vector<engine::Ref<engine::RectTransform>> m_ParticleCreatePoints;
    // World units in front of the effect camera at which a create point's screen spot is taken.
    float m_EffectDepth = 18.0f;

    StateManager<int> m_StateManager;
    float m_ElapsedTime = 0.0f;
    bool m_IsDisplayedButton = false;
    bool m_IsClickedButton = false;
    bool m_IsWin = false;
    bool m_IsEnd = false;
    engine::Ref<ButtonController> m_SubscribedButton;
};

}  // namespace forcerun
