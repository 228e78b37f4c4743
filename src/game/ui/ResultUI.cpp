#include "game/ui/ResultUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/Language.h"
#include "services/AudioManager.h"
#include "services/ButtonController.h"
#include "services/EffectManager.h"

#include <algorithm>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ResultUI)

void ResultUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_ResultUIParam", m_ResultUIParam);
    v("m_CanvasGroup", m_CanvasGroup);
    v("m_Image", m_Image);
    v("m_ResultSprites", m_ResultSprites);
    v("m_ResultTexts", m_ResultTexts);
    v("m_ResultTextKeys", m_ResultTextKeys);
    v("m_LevelTexts", m_LevelTexts);
    v("m_LevelTextKeys", m_LevelTextKeys);
    v("m_ButtonTexts", m_ButtonTexts);
    v("m_ButtonTextKeys", m_ButtonTextKeys);
    v("m_Button", m_Button);
    v("m_UIEffectCamera", m_UIEffectCamera);
    v("m_ParticleCreatePoints", m_ParticleCreatePoints);
    v("m_EffectDepth", m_EffectDepth);
}

void ResultUI::OnCreate() {
    if (!m_CanvasGroup)
        m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
}

void ResultUI::OnDestroy() {
    Unsubscribe();
}

void ResultUI::SetParts(engine::CanvasGroup* group, engine::Image* image, ButtonController* button,
                        std::vector<std::shared_ptr<engine::Sprite>> sprites,
                        std::vector<engine::Ref<engine::RectTransform>> createPoints) {
    m_CanvasGroup.Reset(group);
    m_Image.Reset(image);
    m_Button.Reset(button);
    m_ResultSprites = std::move(sprites);
    m_ParticleCreatePoints = std::move(createPoints);
}

void ResultUI::InitStateManager() {
    if (!IsStateManagerBuilt()) {
        m_StateManager.AddState(static_cast<int>(State::FadeIn), [this] { return FadeIn(); });
        m_StateManager.AddState(static_cast<int>(State::WaitButtonClickState),
                                [this] { return WaitButtonClickState(); });
    }
    m_StateManager.SetImmediateExecution(true);
}

namespace {

/// The outcome's key of `keys` (0 win, 1 lose), or nullptr when the data has none.
const std::string* OutcomeKey(const std::vector<std::string>& keys, std::size_t index) {
    return index < keys.size() && !keys[index].empty() ? &keys[index] : nullptr;
}

}  // namespace

void ResultUI::Init() {
    InitStateManager();
    if (!m_ResultUIParam)
        engine::Log::Warning("ResultUI '{}' has no m_ResultUIParam: it fades in over {} s and waits {} s",
                             GetSceneObject().Path(), ResultUIParam::DEFAULT_FADE_DURATION,
                             ResultUIParam::DEFAULT_WAIT_BUTTON_DISPLAY_DURATION);
    LayOutEveryOutcome();
    GetSceneObject().SetActive(false);
    SetButtonShown(false);
}

void ResultUI::LayOutEveryOutcome() {
    // The result opens in the frame that also cuts to the finish view and writes the save; new
    // glyphs drawn into the atlas then were most of that frame's own work.
    const auto layOut = [](const std::vector<engine::Ref<engine::Text>>& texts, const std::string& words) {
        for (const engine::Ref<engine::Text>& text : texts)
            if (engine::Text* t = text.Get()) {
                const std::string key = t->TextKey();
                const std::string shown = t->GetText();
                t->SetText(words);
                t->GetTextGenerator();
                if (key.empty())
                    t->SetText(shown);
                else
                    t->SetTextKey(key);
            }
    };
    for (std::size_t index = 0; index < 2; ++index) {
        if (const std::string* key = OutcomeKey(m_ResultTextKeys, index))
            layOut(m_ResultTexts, engine::Language::Get(*key));
        if (const std::string* key = OutcomeKey(m_ButtonTextKeys, index))
            layOut(m_ButtonTexts, engine::Language::Get(*key));
        // Every digit a level line can show.
        if (const std::string* key = OutcomeKey(m_LevelTextKeys, index))
            for (int level = 0; level <= 9; ++level)
                layOut(m_LevelTexts, engine::Language::Format(*key, level, level));
    }
}

void ResultUI::SetResult(bool isWin, int level, int neededLevel) {
    m_IsWin = isWin;
    const std::size_t index = isWin ? 0 : 1;
    // The words and the label follow a change of language; the level line is filled in once.
    const auto showKey = [index](const std::vector<engine::Ref<engine::Text>>& texts,
                                 const std::vector<std::string>& keys) {
        if (const std::string* key = OutcomeKey(keys, index))
            for (const engine::Ref<engine::Text>& text : texts)
                if (engine::Text* t = text.Get())
                    t->SetTextKey(*key);
    };
    showKey(m_ResultTexts, m_ResultTextKeys);
    showKey(m_ButtonTexts, m_ButtonTextKeys);
    if (const std::string* key = OutcomeKey(m_LevelTextKeys, index)) {
        const std::string line = engine::Language::Format(*key, level, neededLevel);
        for (const engine::Ref<engine::Text>& text : m_LevelTexts)
            if (engine::Text* t = text.Get()) {
                t->SetTextKey("");  // a key left from the data would put its bare words back on enable
                t->SetText(line);
            }
    }
    if (index >= m_ResultSprites.size() || !m_ResultSprites[index]) {
        engine::Log::Error("ResultUI '{}' has no m_ResultSprites[{}] for a {}", GetSceneObject().Path(), index,
                           isWin ? "win" : "loss");
        return;
    }
    if (engine::Image* image = m_Image.Get())
        image->SetSprite(m_ResultSprites[index]);
    else
        engine::Log::Error("ResultUI '{}' has no m_Image to show the result on", GetSceneObject().Path());
}

void ResultUI::StartUI() {
    if (CurrState() != State::None) {
        // The sound, the confetti and the wait would start over on a screen already showing.
        engine::Log::Warning("ResultUI '{}': StartUI ignored while the result is showing", GetSceneObject().Path());
        return;
    }
    if (!IsStateManagerBuilt()) {
        engine::Log::Warning("ResultUI '{}': StartUI before Init", GetSceneObject().Path());
        InitStateManager();
    }
    m_IsEnd = false;
    m_IsDisplayedButton = false;
    m_IsClickedButton = false;
    Unsubscribe();
    SetButtonShown(false);
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        group->SetAlpha(1.0f);
        group->SetBlocksRaycasts(true);
    } else {
        engine::Log::Error("ResultUI '{}' has no m_CanvasGroup: set it in the template", GetSceneObject().Path());
    }
    GetSceneObject().SetActive(true);
    m_StateManager.SetCurrState(static_cast<int>(State::FadeIn));
}

void ResultUI::ManagedUpdate() {
    m_StateManager.Update();
}

void ResultUI::OnClickNextButton() {
    if (!m_IsDisplayedButton || m_SubscribedButton.Get() == nullptr) {
        // Only a direct call gets here: the hidden button has no handler.
        engine::Log::Warning("ResultUI '{}': next tap ignored, the button is not shown", GetSceneObject().Path());
        return;
    }
    m_IsClickedButton = true;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetBlocksRaycasts(false);
    Unsubscribe();
}

void ResultUI::Dispose() {
    Unsubscribe();
}

void ResultUI::Unsubscribe() {
    if (ButtonController* button = m_SubscribedButton.Get())
        button->OnPointerClickAction().Remove(this, &ResultUI::OnClickNextButton);
    m_SubscribedButton.Reset();
}

void ResultUI::SetButtonShown(bool shown) {
    if (ButtonController* button = m_Button.Get())
        button->GetSceneObject().SetActive(shown);
    else if (shown)
        engine::Log::Error("ResultUI '{}' has no m_Button: the stage cannot go on", GetSceneObject().Path());
}

float ResultUI::FadeDuration() const {
    return m_ResultUIParam ? m_ResultUIParam->FadeDuration() : ResultUIParam::DEFAULT_FADE_DURATION;
}

float ResultUI::WaitButtonDisplayDuration() const {
    return m_ResultUIParam ? m_ResultUIParam->WaitButtonDisplayDuration()
                           : ResultUIParam::DEFAULT_WAIT_BUTTON_DISPLAY_DURATION;
}

int ResultUI::FadeIn() {
    if (m_StateManager.IsChangedState()) {
        m_ElapsedTime = 0.0f;
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySE(m_IsWin ? SEParam::SEType::Win : SEParam::SEType::Lose);
    } else {
        m_ElapsedTime += engine::Time::DeltaTime();
    }
    // A duration of 0 (or less) shows the screen at once instead of dividing by it.
    const float duration = FadeDuration();
    const float t = duration > 0.0f ? std::clamp(m_ElapsedTime / duration, 0.0f, 1.0f) : 1.0f;
    if (engine::CanvasGroup* group = m_CanvasGroup.Get())
        group->SetAlpha(t);
    if (t >= 1.0f)
        return static_cast<int>(State::WaitButtonClickState);
    return static_cast<int>(State::FadeIn);
}

int ResultUI::WaitButtonClickState() {
    if (m_StateManager.IsChangedState()) {
        m_ElapsedTime = 0.0f;
        if (m_IsWin)
            PlayResultEffects();
    } else {
        m_ElapsedTime += engine::Time::DeltaTime();
    }
    if (!m_IsDisplayedButton && m_ElapsedTime >= WaitButtonDisplayDuration()) {
        m_IsDisplayedButton = true;
        SetButtonShown(true);
        if (ButtonController* button = m_Button.Get()) {
            button->OnPointerClickAction().Add(this, &ResultUI::OnClickNextButton);
            m_SubscribedButton.Reset(button);
        }
    }
    if (m_IsClickedButton) {
        m_IsEnd = true;
        return static_cast<int>(State::None);
    }
    return static_cast<int>(State::WaitButtonClickState);
}

void ResultUI::PlayResultEffects() {
    EffectManager* effects = EffectManager::Instance();
    if (effects == nullptr) {
        engine::Log::Error("ResultUI '{}': no EffectManager for the win's confetti", GetSceneObject().Path());
        return;
    }
    for (const engine::Ref<engine::RectTransform>& point : m_ParticleCreatePoints) {
        if (!point)
            continue;
        const engine::Vec3 position = GetWorldPosition(point->GetTransform().Position());
        Effect* effect = effects->PlayEffect(EffectParam::EffectType::Result, position, &effects->GetSceneObject());
        if (effect == nullptr)
            continue;  // the manager has said why
        engine::Transform& t = effect->GetTransform();
        engine::Vec3 local = t.LocalPosition();
        local.z += EFFECT_FORWARD_OFFSET;
        t.SetLocalPosition(local);
    }
}

engine::Camera* ResultUI::EffectCamera() const {
    // Left empty, the confetti is placed by the camera that draws the scene the player sees: the
    // main camera (the effects are 3D particles drawn by it, not by the UI).
    if (engine::Camera* camera = m_UIEffectCamera.Get())
        return camera;
    return engine::Camera::Main();
}

engine::Vec3 ResultUI::GetWorldPosition(const engine::Vec3& uiPosition) const {
    const engine::Canvas* canvas = nullptr;
    for (const engine::Transform* t = &GetTransform(); t != nullptr && canvas == nullptr; t = t->Parent())
        canvas = t->GetSceneObject().GetComponent<engine::Canvas>();
    // A screen canvas is drawn straight onto the screen without a camera: its space is already
    // the screen's pixels. A world canvas is drawn by the main camera.
    engine::Vec3 screen = uiPosition;
    if (canvas != nullptr && canvas->RenderMode() == engine::CanvasRenderMode::WorldSpace)
        if (const engine::Camera* world = engine::Camera::Main())
            screen = world->WorldToScreenPoint(uiPosition);
    const engine::Camera* camera = EffectCamera();
    if (camera == nullptr) {
        engine::Log::Error("ResultUI '{}': no camera to place the confetti by", GetSceneObject().Path());
        return uiPosition;
    }
    // Taken m_EffectDepth in front of the camera rather than at depth 0: our cameras are
    // perspective ones, for which depth 0 is the eye itself whatever the screen point, so every
    // create point would burst from one spot (and the finish view, which looks back along -z,
    // would then have it pushed behind it by the forward offset).
    return camera->ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, m_EffectDepth));
}

}  // namespace forcerun
