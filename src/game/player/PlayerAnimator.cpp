/*
 * Turns requests for a state or a float into calls on an engine Animator. A request is
 * range-checked and remembered, and its enumeration value then picks a name hash from a table
 * built out of the enumeration's own names. SetState and SetFloat drop repeats, while
 * SetForceState goes straight to the fade. The animator is looked up last, so a request counts as
 * made even when there is none to receive it.
 */
#include "game/player/PlayerAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(PlayerAnimator)

namespace {

template <class E, std::size_t N>
constexpr std::array<std::int32_t, N> HashNames() {
    // The names are the enumeration's own, so the table cannot drift from it.
    std::array<std::int32_t, N> hashes{};
    // Entry i supplies the hash for value i, so Entries must list the names in value order: Kick
    // is 2 and takes Entries[2].
    for (std::size_t i = 0; i < N; ++i)
        hashes[i] = engine::Animator::StringToHash(engine::EnumNames<E>::Entries[i].name);
    return hashes;
}

}  // namespace

// Hashed once, at compile time; requests look them up by enumeration value.
const std::array<std::int32_t, PlayerAnimator::STATE_COUNT> PlayerAnimator::STATE_HASH =
    HashNames<PlayerAnimator::State, PlayerAnimator::STATE_COUNT>();
const std::array<std::int32_t, PlayerAnimator::PARAM_COUNT> PlayerAnimator::PARAM_HASH =
    HashNames<PlayerAnimator::FloatParam, PlayerAnimator::PARAM_COUNT>();

void PlayerAnimator::VisitFields(engine::FieldVisitor& v) {
    engine::Component::VisitFields(v);
    v("m_Animator", m_Animator);
}

void PlayerAnimator::OnCreate() {
    if (!m_Animator)
        m_Animator = GetComponentInChildren<engine::Animator>(true);
}

void PlayerAnimator::SetState(State state, float duration) {
    // m_PrevState starts as Idle, so a first request for Idle is dropped as a repeat.
    if (state == m_PrevState)
        return;
    CrossFade(state, duration);
}

void PlayerAnimator::SetForceState(State state, float duration) {
    CrossFade(state, duration);
}

void PlayerAnimator::CrossFade(State state, float duration) {
    const auto index = static_cast<std::size_t>(state);
    // A negative value becomes a huge unsigned one, so this one test covers both ends; Max (6) is
    // rejected too. It comes before m_PrevState is written, so a bad value is never remembered.
    if (index >= STATE_COUNT) {
        engine::Log::Error("無効な番号です。State[{}]", static_cast<int>(state));
        return;
    }
    m_PrevState = state;
    engine::Animator* animator = RequireAnimator();
    if (animator == nullptr)
        return;
    animator->SetEnabled(true);
    animator->CrossFadeInFixedTime(STATE_HASH[index], duration);
}

void PlayerAnimator::SetFloat(FloatParam param, float value) {
    const auto index = static_cast<std::size_t>(param);
    if (index >= PARAM_COUNT) {
        engine::Log::Error("無効な番号です。FloatParam[{}]", static_cast<int>(param));
        return;
    }
    // The remembered values start at 0, so a first request for 0 is not sent. The comparison is
    // exact, with no tolerance.
    if (value == m_PrevParams[index])
        return;
    m_PrevParams[index] = value;
    if (engine::Animator* animator = RequireAnimator())
        animator->SetFloat(PARAM_HASH[index], value);
}

engine::Animator* PlayerAnimator::RequireAnimator() {
    engine::Animator* animator = m_Animator.Get();
    if (animator == nullptr && !m_ReportedMissing) {
        // Once: the character asks every frame, and one line says it all.
        m_ReportedMissing = true;
        engine::Log::Error(
            "PlayerAnimator '{}' has no animator on its object or below it; its model stands still",
            GetSceneObject().Path());
    }
    return animator;
}

}  // namespace forcerun
