// The settings as a player meets them on the shipped game: the gear on the ready screen opens the
// panel, each switch takes effect at once (the mixer, the vibration switch, the language of the
// screens' texts) and is there again after a restart; a missing or damaged settings.json gives
// the defaults with a warning naming it; the save file never changes for a setting.

#include "FlowTestSupport.h"

#include "ChildProcess.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vibration.h"
#include "engine/core/World.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"
#include "game/ui/MainGameUI.h"
#include "game/ui/ReadyUI.h"
#include "game/ui/SettingsUI.h"
#include "services/AudioManager.h"
#include "services/ButtonController.h"
#include "services/SettingsManager.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace forcerun::test {
namespace {

using engine::AudioMixer;

/// A device that vibrates into a counter.
class CountingVibrator : public engine::IVibrator {
public:
    explicit CountingVibrator(int* count) : m_Count(count) {}
    bool CanVibrate() const override { return true; }
    void Vibrate(int) override { ++*m_Count; }

private:
    int* m_Count;
};

class SettingsFlowTest : public FlowWorld {
protected:
    void SetUp() override {
        FlowWorld::SetUp();
        // A system that names no language, whatever this machine's: the default is Japanese.
        for (const char* name : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"}) {
            if (const char* value = std::getenv(name))
                m_Locale.emplace_back(name, value);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : m_Locale)
            ::setenv(name.c_str(), value.c_str(), 1);
        engine::Vibration::SetVibrator(nullptr);
        engine::Vibration::SetEnabled(true);
        FlowWorld::TearDown();
        engine::Language::Set(engine::Language::kDefault);
    }

    fs::path SettingsPath() const { return SavePath().parent_path() / "settings.json"; }

    void ToReady() {
        ASSERT_TRUE(StepUntil([this] { return State() == FlowState::Ready; }, 60));
        // The fade-in must be over: the cover swallows touches while the screen is not clear.
        App().Step(20);
    }

    std::vector<std::pair<std::string, std::string>> m_Locale;

    static SettingsUI* Panel() { return engine::FindFirstObjectOfType<SettingsUI>(); }
    static float GroupDb(std::string_view group) {
        return engine::AudioSystem::Current()->Mixer().GroupVolumeDb(group);
    }
    static std::string StartLabel() {
        auto* ui = engine::FindFirstObjectOfType<MainGameUI>();
        const engine::SceneObject* label = ui->GetReadyUI()->StartButton()->GetSceneObject().FindChild("Label");
        return label != nullptr ? label->GetComponent<engine::Text>()->GetText() : std::string();
    }
};

TEST_F(SettingsFlowTest, EverySwitchActsAtOnceAndIsThereAfterARestartWithTheSaveUntouched) {
    WriteSave(R"({"stage_id":2,"stage_clear_count":1,"once":false,"isFirstClear":true})");
    const auto saveBefore = ReadSave();
    int vibrations = 0;
    engine::Vibration::SetVibrator(std::make_unique<CountingVibrator>(&vibrations));

    engine::LogCapture log;
    Start();
    ToReady();
    // A first start: no file, the defaults, and a warning that names the file.
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
                testing::Contains(testing::HasSubstr("\"" + SettingsPath().string() + "\"")));
    EXPECT_EQ(engine::Language::Current(), "ja");
    EXPECT_EQ(StartLabel(), "スタート");

    SettingsUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsOpen());
    Tap(panel->GearButton());
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(panel->VibrationToggle()->GetSceneObject().ActiveInHierarchy()) << "this device vibrates";
    EXPECT_TRUE(panel->SoundEffectToggle()->IsOn());
    EXPECT_TRUE(panel->MusicToggle()->IsOn());

    Tap(panel->MusicToggle()->GetSceneObject());
    EXPECT_EQ(GroupDb(AudioManager::kMusicGroup), AudioMixer::kSilenceDb) << "music off at once";
    EXPECT_EQ(GroupDb(AudioManager::kSoundEffectGroup), 0.0f);
    Tap(panel->SoundEffectToggle()->GetSceneObject());
    EXPECT_EQ(GroupDb(AudioManager::kSoundEffectGroup), AudioMixer::kSilenceDb);
    Tap(panel->VibrationToggle()->GetSceneObject());
    EXPECT_FALSE(engine::Vibration::IsEnabled());
    const int before = vibrations;
    engine::Vibration::Vibrate(20);
    EXPECT_EQ(vibrations, before) << "switched off, nothing vibrates";
    Tap(panel->EnglishToggle()->GetSceneObject());
    EXPECT_EQ(engine::Language::Current(), "en");
    App().Step();
    EXPECT_EQ(StartLabel(), "START") << "the screens' texts follow at once";
    EXPECT_TRUE(panel->EnglishToggle()->IsOn());
    EXPECT_FALSE(panel->JapaneseToggle()->IsOn());
    Tap(panel->CloseButton());
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(ReadSave(), saveBefore) << "the save is byte for byte as it was";

    // A restart reads them back, and says nothing about the file.
    engine::Language::Set(engine::Language::kDefault);
    log.Clear();
    Start();
    ToReady();
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning), testing::Not(testing::Contains(testing::HasSubstr("settings"))));
    EXPECT_EQ(GroupDb(AudioManager::kMusicGroup), AudioMixer::kSilenceDb);
    EXPECT_EQ(GroupDb(AudioManager::kSoundEffectGroup), AudioMixer::kSilenceDb);
    EXPECT_FALSE(engine::Vibration::IsEnabled());
    EXPECT_EQ(engine::Language::Current(), "en");
    EXPECT_EQ(StartLabel(), "START");
    Tap(Panel()->GearButton());
    EXPECT_FALSE(Panel()->MusicToggle()->IsOn()) << "the panel shows what is kept";
    EXPECT_TRUE(Panel()->EnglishToggle()->IsOn());
    EXPECT_EQ(ReadSave(), saveBefore);
}

TEST_F(SettingsFlowTest, ADamagedFileGivesTheDefaultsAndAWarningNamingIt) {
    const std::vector<std::string> damaged = {
        "{\"m_IsMusicOn\": fal",                               // cut short
        "[false, false]",                                      // not an object
        R"({"m_IsMusicOn": "no", "m_Language": "en"})",        // a value of the wrong kind
        R"({"m_IsSoundEffectOn": false, "m_Language": "fr"})",  // a language the game lacks
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        std::ofstream(SettingsPath(), std::ios::trunc) << text;
        engine::LogCapture log;
        Start();
        ToReady();
        EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
                    testing::Contains(testing::AllOf(testing::HasSubstr("\"" + SettingsPath().string() + "\""),
                                                     testing::HasSubstr("damaged"))));
        EXPECT_EQ(GroupDb(AudioManager::kMusicGroup), 0.0f);
        EXPECT_EQ(GroupDb(AudioManager::kSoundEffectGroup), 0.0f);
        EXPECT_EQ(engine::Language::Current(), "ja");
        EXPECT_EQ(ReadText(SettingsPath()), text) << "read, not written over, until a setting changes";

        // The first change keeps the bytes aside, then writes the settings.
        Tap(Panel()->GearButton());
        Tap(Panel()->MusicToggle()->GetSceneObject());
        const fs::path kept = SettingsPath().string() + ".damaged";
        EXPECT_EQ(ReadText(kept), text) << "nothing of the damaged file is lost";
        EXPECT_NE(ReadText(SettingsPath()), text);
        fs::remove(kept);
    }
}

TEST_F(SettingsFlowTest, WithoutAVibratorTheVibrationRowIsNotOffered) {
    Start();
    ToReady();
    Tap(Panel()->GearButton());
    ASSERT_TRUE(Panel()->IsOpen());
    EXPECT_FALSE(Panel()->VibrationToggle()->GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(Panel()->MusicToggle()->GetSceneObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace forcerun::test
