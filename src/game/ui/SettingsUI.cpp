#include "game/ui/SettingsUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Vibration.h"
#include "engine/ui/Toggle.h"
#include "services/AudioManager.h"
#include "services/ButtonController.h"
#include "services/SettingsManager.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::SettingsUI, "SettingsUI")

namespace forcerun {

void SettingsUI::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_GearButton", m_GearButton);
    v("m_Panel", m_Panel);
    v("m_CloseButton", m_CloseButton);
    v("m_Backdrop", m_Backdrop);
    v("m_SoundEffectToggle", m_SoundEffectToggle);
    v("m_MusicToggle", m_MusicToggle);
    v("m_VibrationToggle", m_VibrationToggle);
    v("m_VibrationRow", m_VibrationRow);
    v("m_JapaneseToggle", m_JapaneseToggle);
    v("m_EnglishToggle", m_EnglishToggle);
}

namespace {

/// Adds or removes one handler of `ui`'s, so that subscribing and leaving list the same pairs.
template <class Source, class Event, class Handler>
void Listen(bool on, Source* source, Event& (Source::*event)(), SettingsUI* ui, Handler handler) {
    if (source == nullptr)
        return;
    if (on)
        (source->*event)().Add(ui, handler);
    else
        (source->*event)().Remove(ui, handler);
}

}  // namespace

void SettingsUI::ListenAll(bool on) {
    Listen(on, m_GearButton.Get(), &ButtonController::OnPointerClickAction, this, &SettingsUI::Open);
    Listen(on, m_CloseButton.Get(), &ButtonController::OnPointerClickAction, this, &SettingsUI::Close);
    Listen(on, m_Backdrop.Get(), &ButtonController::OnPointerClickAction, this, &SettingsUI::Close);
    Listen(on, m_SoundEffectToggle.Get(), &engine::Toggle::OnValueChanged, this, &SettingsUI::OnSoundEffectChanged);
    Listen(on, m_MusicToggle.Get(), &engine::Toggle::OnValueChanged, this, &SettingsUI::OnMusicChanged);
    Listen(on, m_VibrationToggle.Get(), &engine::Toggle::OnValueChanged, this, &SettingsUI::OnVibrationChanged);
    Listen(on, m_JapaneseToggle.Get(), &engine::Toggle::OnValueChanged, this, &SettingsUI::OnJapaneseChanged);
    Listen(on, m_EnglishToggle.Get(), &engine::Toggle::OnValueChanged, this, &SettingsUI::OnEnglishChanged);
    m_IsSubscribed = on;
}

void SettingsUI::OnStart() {
    ListenAll(true);
    if (engine::SceneObject* panel = m_Panel.Get())
        panel->SetActive(false);
}

void SettingsUI::OnDestroy() {
    if (m_IsSubscribed)
        ListenAll(false);
}

void SettingsUI::Open() {
    engine::SceneObject* panel = m_Panel.Get();
    if (panel == nullptr)
        return;
    if (SettingsManager::Find() == nullptr)
        engine::Log::Warning("SettingsUI '{}': no SettingsManager runs; the panel cannot keep changes",
                             GetSceneObject().Path());
    if (engine::SceneObject* row = m_VibrationRow.Get())
        row->SetActive(engine::Vibration::CanVibrate());
    panel->SetActive(true);
    ShowSettings();
}

void SettingsUI::Close() {
    if (engine::SceneObject* panel = m_Panel.Get())
        panel->SetActive(false);
}

bool SettingsUI::IsOpen() const {
    const engine::SceneObject* panel = m_Panel.Get();
    return panel != nullptr && panel->ActiveSelf();
}

void SettingsUI::ShowSettings() {
    const SettingsManager* manager = SettingsManager::Find();
    const SettingsData settings = manager != nullptr ? manager->Settings() : SettingsData();
    const std::string language = manager != nullptr ? manager->Language() : SettingsManager::DefaultLanguage();
    if (engine::Toggle* t = m_SoundEffectToggle.Get())
        t->SetIsOnWithoutNotify(settings.m_IsSoundEffectOn);
    if (engine::Toggle* t = m_MusicToggle.Get())
        t->SetIsOnWithoutNotify(settings.m_IsMusicOn);
    if (engine::Toggle* t = m_VibrationToggle.Get())
        t->SetIsOnWithoutNotify(settings.m_IsVibrationOn);
    if (engine::Toggle* t = m_JapaneseToggle.Get())
        t->SetIsOnWithoutNotify(language == "ja");
    if (engine::Toggle* t = m_EnglishToggle.Get())
        t->SetIsOnWithoutNotify(language == "en");
}

void SettingsUI::PlayTap() {
    if (AudioManager* audio = AudioManager::Find())
        audio->PlaySE(SEParam::SEType::Button);
}

void SettingsUI::OnSoundEffectChanged(bool on) {
    if (SettingsManager* manager = SettingsManager::Find())
        manager->SetSoundEffectOn(on);
    PlayTap();  // after the change: turned on, the tap is the first sound heard again
}

void SettingsUI::OnMusicChanged(bool on) {
    if (SettingsManager* manager = SettingsManager::Find())
        manager->SetMusicOn(on);
    PlayTap();
}

void SettingsUI::OnVibrationChanged(bool on) {
    if (SettingsManager* manager = SettingsManager::Find())
        manager->SetVibrationOn(on);
    PlayTap();
    // Turned on, it says so the way it will speak.
    if (on)
        engine::Vibration::Vibrate(30);
}

void SettingsUI::OnJapaneseChanged(bool on) {
    if (!on)
        return;
    if (SettingsManager* manager = SettingsManager::Find())
        manager->SetLanguage("ja");
    PlayTap();
}

void SettingsUI::OnEnglishChanged(bool on) {
    if (!on)
        return;
    if (SettingsManager* manager = SettingsManager::Find())
        manager->SetLanguage("en");
    PlayTap();
}

}  // namespace forcerun
