#pragma once
// The settings panel of the ready screen: the gear button opens it over the screen, its switches
// turn sound effects, music and vibration on and off, its two language buttons pick 日本語 or
// English, and the close button (or a tap beside the card) closes it. Every change takes effect
// at once and is kept (SettingsManager); the panel only shows and sets what the manager holds.
// The vibration row shows only where the device can vibrate.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
class Toggle;
}  // namespace engine

namespace forcerun {

class ButtonController;

class SettingsUI : public engine::Component {
public:
    void Open();
    void Close();
    bool IsOpen() const;

    ButtonController* GearButton() const { return m_GearButton.Get(); }
    ButtonController* CloseButton() const { return m_CloseButton.Get(); }
    engine::Toggle* SoundEffectToggle() const { return m_SoundEffectToggle.Get(); }
    engine::Toggle* MusicToggle() const { return m_MusicToggle.Get(); }
    engine::Toggle* VibrationToggle() const { return m_VibrationToggle.Get(); }
    engine::Toggle* JapaneseToggle() const { return m_JapaneseToggle.Get(); }
    engine::Toggle* EnglishToggle() const { return m_EnglishToggle.Get(); }
    engine::SceneObject* Panel() const { return m_Panel.Get(); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    /// Subscribes every handler to its button or switch (`on`), or leaves them all.
    void ListenAll(bool on);
    /// The switches as the settings are now (without raising their change events).
    void ShowSettings();
    void OnSoundEffectChanged(bool on);
    void OnMusicChanged(bool on);
    void OnVibrationChanged(bool on);
    void OnJapaneseChanged(bool on);
    void OnEnglishChanged(bool on);
    /// A switch was flipped: it clicks like a button.
    static void PlayTap();

    engine::Ref<ButtonController> m_GearButton;
    engine::Ref<engine::SceneObject> m_Panel;
    engine::Ref<ButtonController> m_CloseButton;
    // The dim behind the card: a tap there closes the panel too.
    engine::Ref<ButtonController> m_Backdrop;
    engine::Ref<engine::Toggle> m_SoundEffectToggle;
    engine::Ref<engine::Toggle> m_MusicToggle;
    engine::Ref<engine::Toggle> m_VibrationToggle;
    engine::Ref<engine::SceneObject> m_VibrationRow;
    engine::Ref<engine::Toggle> m_JapaneseToggle;
    engine::Ref<engine::Toggle> m_EnglishToggle;

    bool m_IsSubscribed = false;
};

}  // namespace forcerun
