#pragma once
// Drives one model's animator with the states and the float parameter the character and the boss
// share. Requests that repeat the last one are dropped here, so callers may ask every frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {
class Animator;
}

namespace forcerun {

class PlayerAnimator : public engine::Component {
public:
    /// The value indexes STATE_HASH; Max is the count.
    enum class State : std::int32_t {
        Idle = 0,
        Run = 1,
        Kick = 2,
        Rebellion = 3,
        Fall = 4,
        Win = 5,
        Max = 6
    };
    /// The value indexes PARAM_HASH; Max is the count.
    enum class FloatParam : std::int32_t { Speed = 0, Max = 1 };

    static constexpr std::size_t STATE_COUNT = static_cast<std::size_t>(State::Max);
    static constexpr std::size_t PARAM_COUNT = static_cast<std::size_t>(FloatParam::Max);
    /// Animator name hashes of "Idle", "Run", "Kick", "Rebellion", "Fall", "Win", by State.
    static const std::array<std::int32_t, STATE_COUNT> STATE_HASH;
    /// Animator name hash of "Speed", by FloatParam.
    static const std::array<std::int32_t, PARAM_COUNT> PARAM_HASH;

    /// Cross-fades to `state` over `duration` seconds, from the state's start; nothing when
    /// `state` is the one asked for last.
    void SetState(State state, float duration);
    /// As SetState, also when `state` is the current one: the state starts over.
    void SetForceState(State state, float duration);
    /// Sends `value` unless it is the value sent last for `param`.
    void SetFloat(FloatParam param, float value);

    engine::Animator* Animator() const { return m_Animator.Get(); }
    State PrevState() const { return m_PrevState; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    /// Left empty in the data, the animator is the first one on this object or below it.
    void OnCreate() override;

private:
    void CrossFade(State state, float duration);
    /// The animator, or nullptr with one error per component.
    engine::Animator* RequireAnimator();

    engine::Ref<engine::Animator> m_Animator;
    State m_PrevState = State::Idle;
    std::array<float, PARAM_COUNT> m_PrevParams{};
    bool m_ReportedMissing = false;
};

}  // namespace forcerun

template <>
struct engine::EnumNames<forcerun::PlayerAnimator::State> {
    using E = forcerun::PlayerAnimator::State;
    static constexpr std::array<EnumEntry<E>, 6> Entries{{
        {E::Idle, "Idle"},
        {E::Run, "Run"},
        {E::Kick, "Kick"},
        {E::Rebellion, "Rebellion"},
        {E::Fall, "Fall"},
        {E::Win, "Win"},
    }};
};

template <>
struct engine::EnumNames<forcerun::PlayerAnimator::FloatParam> {
    using E = forcerun::PlayerAnimator::FloatParam;
    static constexpr std::array<EnumEntry<E>, 1> Entries{{{E::Speed, "Speed"}}};
};
