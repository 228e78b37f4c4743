#include "game/feedback/GameFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Vibration.h"
#include "engine/core/World.h"
#include "game/boss/Boss.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/GrowthEffect.h"
#include "game/player/Player.h"
#include "services/AudioManager.h"

#include <optional>

ENGINE_REGISTER_COMPONENT_AS(forcerun::GameFeedback, "GameFeedback")

namespace forcerun {

namespace {

using SE = SEParam::SEType;

void Play(SE seType, std::optional<engine::Vec3> position = std::nullopt) {
    if (AudioManager* audio = AudioManager::Find())
        audio->PlaySE(seType, position);
}

}  // namespace

GameFeedback* GameFeedback::Of(engine::SceneObject* object) {
    return object != nullptr ? object->GetComponent<GameFeedback>() : nullptr;
}

void GameFeedback::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_PickupVibration", m_PickupVibration);
    v("m_GateVibration", m_GateVibration);
    v("m_HitVibration", m_HitVibration);
    v("m_FallVibration", m_FallVibration);
    v("m_WinVibration", m_WinVibration);
}

void GameFeedback::OnCreate() {
    // Made from the character's template, the other components are there already; added in code
    // before them, the start tries again.
    Subscribe(false);
}

void GameFeedback::OnStart() {
    if (!m_Exp)
        Subscribe(true);
}

void GameFeedback::OnDestroy() {
    Unsubscribe();
}

void GameFeedback::Subscribe(bool isLastTry) {
    Player* player = GetComponent<Player>();
    ForceExperiencePoint* exp = GetComponent<ForceExperiencePoint>();
    if (player == nullptr || exp == nullptr) {
        if (isLastTry)
            engine::Log::Warning("GameFeedback '{}' is not on the character (Player and ForceExperiencePoint): "
                             "the run's events make no sound",
                             GetSceneObject().Path());
        return;
    }
    m_Player.Reset(player);
    m_Exp.Reset(exp);
    exp->OnGrownAction.Add(this, &GameFeedback::OnGrown);
    player->OnPassGateAction.Add(this, &GameFeedback::OnPassGate);
    player->OnFightHitAction.Add(this, &GameFeedback::OnFightHit);
    player->OnFallAction.Add(this, &GameFeedback::OnRunnerFall);
}

void GameFeedback::Unsubscribe() {
    if (ForceExperiencePoint* exp = m_Exp.Get()) {
        exp->OnGrownAction.Remove(this, &GameFeedback::OnGrown);
    }
    if (Player* player = m_Player.Get()) {
        player->OnPassGateAction.Remove(this, &GameFeedback::OnPassGate);
        player->OnFightHitAction.Remove(this, &GameFeedback::OnFightHit);
        player->OnFallAction.Remove(this, &GameFeedback::OnRunnerFall);
    }
    if (Boss* boss = m_Boss.Get()) {
        boss->OnFallAction.Remove(this, &GameFeedback::OnBossFall);
        boss->OnHitAction.Remove(this, &GameFeedback::OnFightHit);
    }
    m_Boss.Reset(nullptr);
    m_Exp.Reset(nullptr);
    m_Player.Reset(nullptr);
}

void GameFeedback::OnRunStart() {
    if (AudioManager* audio = AudioManager::Find()) {
        audio->PlaySE(SE::Start);
        audio->PlayMusic(MusicParam::MusicType::Play);
    }
    if (!m_Boss) {
        if (Boss* boss = engine::FindFirstObjectOfType<Boss>()) {
            boss->OnFallAction.Add(this, &GameFeedback::OnBossFall);
            boss->OnHitAction.Add(this, &GameFeedback::OnFightHit);
            m_Boss.Reset(boss);
        }
    }
}

void GameFeedback::OnFightHit(engine::Vec3 position) {
    Play(SE::BossHit, position);
    engine::Vibration::Vibrate(m_HitVibration);
}

void GameFeedback::OnBossFall(engine::Vec3 position) {
    Play(SE::BossFall, position);
    engine::Vibration::Vibrate(m_FallVibration);
}

void GameFeedback::OnRunnerFall(engine::Vec3 position) {
    Play(SE::RunnerFall, position);
    engine::Vibration::Vibrate(m_FallVibration);
}

void GameFeedback::OnResult(bool isWin) {
    if (AudioManager* audio = AudioManager::Find())
        audio->PlayMusic(MusicParam::MusicType::Result);
    if (isWin)
        engine::Vibration::Vibrate(m_WinVibration);
}

void GameFeedback::OnGrown(GrowthCause cause, const GrowthState& before, const GrowthState& after) {
    if (cause == GrowthCause::Reset)
        return;
    if (cause == GrowthCause::Item) {
        // An item that changes nothing (a Robot or Monster runner) is no loss: the good sound.
        const bool isLoss = DescribeGrowth(before, after).verdict == GrowthVerdict::Hurts;
        Play(isLoss ? SE::PickupBad : SE::PickupGood);
        engine::Vibration::Vibrate(m_PickupVibration);
    }
    if (after.level > before.level)
        Play(SE::LevelUp);
    else if (after.level < before.level)
        Play(SE::LevelDown);
    // The character's model changes and plays its "Rebellion" motion: its growl goes with it.
    if (after.forceType != before.forceType)
        Play(SE::Rebellion);
}

void GameFeedback::OnPassGate() {
    // The chime of a right choice: a gate taken is always the player's choice.
    Play(SE::Correct);
    engine::Vibration::Vibrate(m_GateVibration);
}

}  // namespace forcerun
