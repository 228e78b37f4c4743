#include "game/feedback/GameFeedback.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Vibration.h"
#include "engine/core/World.h"
#include "game/boss/Boss.h"
#include "game/player/ForceExperiencePoint.h"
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
    m_LastForce = exp->ForceType();
    m_LastLevel = exp->Level();
    exp->OnGrowAction.Add(this, &GameFeedback::OnGrow);
    exp->OnChangedLevelAction.Add(this, &GameFeedback::OnChangedForceLevel);
    player->OnPassGateAction.Add(this, &GameFeedback::OnPassGate);
    player->OnFightHitAction.Add(this, &GameFeedback::OnFightHit);
}

void GameFeedback::Unsubscribe() {
    if (ForceExperiencePoint* exp = m_Exp.Get()) {
        exp->OnGrowAction.Remove(this, &GameFeedback::OnGrow);
        exp->OnChangedLevelAction.Remove(this, &GameFeedback::OnChangedForceLevel);
    }
    if (Player* player = m_Player.Get()) {
        player->OnPassGateAction.Remove(this, &GameFeedback::OnPassGate);
        player->OnFightHitAction.Remove(this, &GameFeedback::OnFightHit);
    }
    if (Boss* boss = m_Boss.Get())
        boss->OnFallAction.Remove(this, &GameFeedback::OnBossFall);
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
            m_Boss.Reset(boss);
        }
    }
    // A new stage starts from what the character is now (its Init ran before the run).
    if (const ForceExperiencePoint* exp = m_Exp.Get()) {
        m_LastForce = exp->ForceType();
        m_LastLevel = exp->Level();
    }
}

void GameFeedback::OnFightHit(engine::Vec3 position) {
    Play(SE::BossHit, position);
    engine::Vibration::Vibrate(m_HitVibration);
}

void GameFeedback::OnBossFall(engine::Vec3 position) {
    Play(SE::BossFall, position);
}

void GameFeedback::OnResult(bool isWin) {
    if (AudioManager* audio = AudioManager::Find())
        audio->PlayMusic(MusicParam::MusicType::Result);
    if (isWin)
        engine::Vibration::Vibrate(m_WinVibration);
}

void GameFeedback::OnGrow(GameDefine::ForceType /*itemForce*/, bool isGain) {
    Play(isGain ? SE::PickupGood : SE::PickupBad);
    engine::Vibration::Vibrate(m_PickupVibration);
}

void GameFeedback::OnPassGate() {
    // The chime of a right choice: a gate taken is always the player's choice.
    Play(SE::Correct);
    engine::Vibration::Vibrate(m_GateVibration);
}

void GameFeedback::OnChangedForceLevel(GameDefine::ForceType forceType, int level) {
    if (level > m_LastLevel)
        Play(SE::LevelUp);
    else if (level < m_LastLevel)
        Play(SE::LevelDown);
    // The character's model changes and plays its "Rebellion" motion: its growl goes with it.
    if (forceType != m_LastForce)
        Play(SE::Rebellion);
    m_LastForce = forceType;
    m_LastLevel = level;
}

}  // namespace forcerun
