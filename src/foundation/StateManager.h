#pragma once
// A table-driven state machine: every state key has one function that returns the next key.
// The owner calls Update once per tick; state functions do their entry work while
// IsChangedState() is true. Keys that are not registered (0, `None`, by convention) stop it.

#include "engine/core/Log.h"

#include <compare>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace forcerun {

template <class TKey>
requires std::three_way_comparable<TKey>
class StateManager {
public:
    using StateFunc = std::function<TKey()>;
    using StateFuncMap = std::map<TKey, StateFunc>;

    StateManager() : m_StateFuncs(std::make_shared<StateFuncMap>()) {}
    /// Runs over the owner's map: the owner's later changes to it are the machine's too.
    explicit StateManager(std::shared_ptr<StateFuncMap> stateFuncs) : m_StateFuncs(std::move(stateFuncs)) {
        if (!m_StateFuncs)
            m_StateFuncs = std::make_shared<StateFuncMap>();
    }
    virtual ~StateManager() = default;
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    TKey CurrState() const { return m_CurrState; }
    TKey PrevState() const { return m_PrevState; }

    /// Every assignment moves the current state into PrevState, also when `value` is the current
    /// one; the state function is looked up only when the state actually changes.
    void SetCurrState(TKey value) {
        const TKey old = m_CurrState;
        m_PrevState = old;
        if (value != old) {
            m_CurrState = value;
            auto it = m_StateFuncs->find(value);
            m_StateFunc = it != m_StateFuncs->end() ? it->second : StateFunc{};
        }
    }

    virtual bool IsChangedState() const { return m_CurrState != m_PrevState; }

    void Update() {
        do {
            if (!m_StateFunc)
                return;
            // Held by value: the function may replace itself (or clear the map) while it runs.
            StateFunc func = m_StateFunc;
            SetCurrState(func());
        } while (IsExecutionNextState());
    }

    void AddState(TKey key, StateFunc stateFunc) {
        if (m_StateFuncs->contains(key)) {
            engine::Log::Error("既に状態が登録されています. State[{}]", KeyText(key));
            return;
        }
        m_StateFuncs->emplace(key, std::move(stateFunc));
    }
    void RemoveState(TKey key) { m_StateFuncs->erase(key); }
    bool ExistState(TKey key) const { return m_StateFuncs->contains(key); }
    void ClearStates() { m_StateFuncs->clear(); }

    void SetImmediateExecution(bool isImmediateExecution) { m_IsImmediateExecution = isImmediateExecution; }
    bool IsExecutionNextState() const { return m_IsImmediateExecution && IsChangedState(); }

private:
    // Keys are printed as decimal integers, also when they are enumerations.
    static auto KeyText(TKey key) {
        if constexpr (std::is_enum_v<TKey>)
            return static_cast<std::underlying_type_t<TKey>>(key);
        else
            return key;
    }

    TKey m_CurrState{};
    TKey m_PrevState{};
    StateFunc m_StateFunc;
    std::shared_ptr<StateFuncMap> m_StateFuncs;
    bool m_IsImmediateExecution = false;
};

}  // namespace forcerun
