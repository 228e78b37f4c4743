// Both managers as designers place them: the "Services" template names the parameter assets by
// path and the audio manager's own source (volume 0.25, mixer group "SE") by object path.
#include "ServicesTestSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "services/AudioManager.h"
#include "services/EffectManager.h"

#include <gtest/gtest.h>

namespace forcerun {
namespace {

using SE = SEParam::SEType;

class ServicesTemplateTest : public test::ServicesWorld {};

TEST_F(ServicesTemplateTest, ManagersReadTheirDataAndTheAudioManagerPlaysOnTheSourceItNames) {
    const auto services = engine::Resources::LoadTemplate("Services");
    ASSERT_NE(services, nullptr);
    engine::Instantiate(*services);

    EffectManager* effects = EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    EXPECT_NE(effects->PlayEffect(EffectParam::EffectType::GimmickSuccess, engine::Vec3(0.0f)), nullptr);

    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    engine::AudioSource* speaker = audio->GetAudioSource();
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->OutputGroup(), "SE");
    EXPECT_EQ(audio->GetSceneObject().GetComponent<engine::AudioSource>(), nullptr) << "none added beside it";

    const auto& entries = audio->GetSEParam()->SoundEffects();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FLOAT_EQ(entries[1].Volume(), 0.5f);
    EXPECT_EQ(entries[1].MaxPlayingCount(), 3);
    EXPECT_FLOAT_EQ(entries[2].Volume(), 1.0f) << "class defaults where the file is silent";
    EXPECT_EQ(entries[2].MaxPlayingCount(), 1);

    audio->PlaySE(SE::Rebellion);
    audio->PlaySE(SE::Correct);
    audio->PlaySE(SE::Correct);
    EXPECT_EQ(speaker->OneShotCount(), 2);
    EXPECT_EQ(audio->GetPlayingCount(SE::Correct), 1);
    Step(2);  // the clip is 0.1 s long
    EXPECT_EQ(audio->GetPlayingCount(SE::Rebellion), 0);
    EXPECT_EQ(speaker->OneShotCount(), 0);
}

}  // namespace
}  // namespace forcerun
