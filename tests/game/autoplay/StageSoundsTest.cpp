// The sounds of a whole stage, played by the built-in player headless: every event of the game's
// rules (a pickup, a gate, a change of level or force, the fight's blows, the boss's fall, the
// start, the result) is heard exactly once, counted at the mixer, and the music runs under it.

#include "../flow/FlowTestSupport.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GrowItem.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/stage/StageManager.h"
#include "services/AudioManager.h"

#include <map>

namespace forcerun::test {
namespace {

using SE = SEParam::SEType;
using Music = MusicParam::MusicType;

constexpr int kStageFrames = 3000;

/// What happened in a stage, counted from the game's own state and events, not from the sounds.
struct Happened {
    int pickups = 0;
    int levelUps = 0;
    int levelDowns = 0;
    int forceChanges = 0;
    int gatesUsed = 0;
};

class StageSoundsTest : public FlowWorld {
protected:
    void SetUp() override {
        FlowWorld::SetUp();
        // Limits off, so each event's request is heard: the limits have their own tests, and here
        // a dropped request would hide a missing or doubled one.
        nlohmann::json param = m_Assets.ReadJson("params/SEParam.json");
        for (auto& entry : param["m_SoundEffects"])
            entry["m_MaxPlayingCount"] = 100;
        m_Assets.WriteJson("params/SEParam.json", param);
    }

    static std::vector<GrowItem*> ActiveItems() {
        StageManager* stage = engine::FindFirstObjectOfType<StageManager>();
        return stage != nullptr ? stage->GetSceneObject().GetComponentsInChildren<GrowItem>()
                                : std::vector<GrowItem*>{};
    }

    /// Plays the loaded stage from Play to the result, counting what happened on the way.
    Happened PlayCounting(std::map<Music, int>* musicFrames) {
        Happened happened;
        Player* player = Player::Instance();
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return happened;
        ForceExperiencePoint* exp = player->Exp();
        int level = exp->Level();
        GameDefine::ForceType force = exp->ForceType();
        const engine::EventToken token = exp->OnChangedLevelAction.Add([&](GameDefine::ForceType f, int l) {
            happened.levelUps += l > level ? 1 : 0;
            happened.levelDowns += l < level ? 1 : 0;
            happened.forceChanges += f != force ? 1 : 0;
            level = l;
            force = f;
        });
        const std::size_t itemsAtStart = ActiveItems().size();
        std::size_t itemsAtGoal = 0;
        EXPECT_TRUE(StepUntil(
            [&] {
                if (AudioManager* audio = AudioManager::Find())
                    ++(*musicFrames)[audio->CurrentMusic()];
                if (player->IsGoal() && itemsAtGoal == 0)
                    itemsAtGoal = ActiveItems().size() + 1;  // + 1: taken, even when none is left
                return State() == FlowState::Result;
            },
            kStageFrames));
        exp->OnChangedLevelAction.Remove(token);
        happened.pickups = static_cast<int>(itemsAtStart - (itemsAtGoal - 1));
        StageManager* stage = engine::FindFirstObjectOfType<StageManager>();
        for (const ChoiceGate* gate : stage->GetSceneObject().GetComponentsInChildren<ChoiceGate>())
            happened.gatesUsed += gate->IsUsed() ? 1 : 0;
        return happened;
    }

    AssetsCopy m_Assets;
};

TEST_F(StageSoundsTest, EveryEventOfAWonAndALostStageIsHeardOnceWithTheMusicUnderIt) {
    Start({}, m_Assets.Root());
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Best);
    ASSERT_NE(bot, nullptr);

    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "won stage" : "lost stage");
        bot->SetPolicy(win ? AutoPlayer::Policy::Best : AutoPlayer::Policy::Worst);
        const MainGameStateManager* before = Flow();
        ASSERT_TRUE(StepUntil([&] { return Flow() != nullptr && (win || Flow() != before) && State() == FlowState::Play; },
                              kStageFrames));
        std::map<Music, int> musicFrames;
        const Happened happened = PlayCounting(&musicFrames);
        // A few frames into the result: its sting has started and ducks the music.
        App().Step(5);
        AudioManager* audio = AudioManager::Find();
        ASSERT_NE(audio, nullptr);

        // Not a stage where nothing happens.
        EXPECT_GT(happened.pickups, 0);
        EXPECT_GT(happened.gatesUsed, 0);
        EXPECT_GT(happened.levelUps + happened.levelDowns, 0);

        EXPECT_EQ(audio->PlayedCount(SE::PickupGood) + audio->PlayedCount(SE::PickupBad), happened.pickups);
        EXPECT_EQ(audio->PlayedCount(SE::LevelUp), happened.levelUps);
        EXPECT_EQ(audio->PlayedCount(SE::LevelDown), happened.levelDowns);
        EXPECT_EQ(audio->PlayedCount(SE::Rebellion), happened.forceChanges);
        EXPECT_EQ(audio->PlayedCount(SE::Correct), happened.gatesUsed);
        EXPECT_EQ(audio->PlayedCount(SE::Start), 1);
        EXPECT_EQ(audio->PlayedCount(SE::Button), 1) << "the start button; next is not tapped yet";
        // The character lands both its kicks, whatever the outcome; the boss lands its second only
        // when it wins (beaten, it falls first). Each side falls only when beaten.
        EXPECT_EQ(audio->PlayedCount(SE::BossHit), win ? 3 : 4);
        EXPECT_EQ(audio->PlayedCount(SE::BossFall), win ? 1 : 0);
        EXPECT_EQ(audio->PlayedCount(SE::RunnerFall), win ? 0 : 1);
        EXPECT_EQ(audio->PlayedCount(SE::Win), win ? 1 : 0);
        EXPECT_EQ(audio->PlayedCount(SE::Lose), win ? 0 : 1);

        // The run's loop played from the start to the result, then the result's piece, under the sting.
        EXPECT_GT(musicFrames[Music::Play], 600);
        EXPECT_EQ(audio->CurrentMusic(), Music::Result);
        EXPECT_TRUE(audio->IsDucking());
        ASSERT_NE(audio->GetMusicParam(), nullptr);
        EXPECT_LT(audio->MusicVolume(), audio->GetMusicParam()->Volume() * 0.5f);
    }
}

}  // namespace
}  // namespace forcerun::test
