#pragma once
// A value that remembers its previous value and reports changes to one listener; the clamped
// kinds keep it within bounds that may move.

#include <cmath>
#include <compare>
#include <functional>
#include <type_traits>

namespace forcerun {

template <class T>
requires std::three_way_comparable<T>
class ReactiveValue {
public:
    using ChangedAction = std::function<void(T currValue, T prevValue)>;

    explicit ReactiveValue(T resetValue)
        : m_InitValue(resetValue), m_CurrValue(resetValue), m_PrevValue(resetValue) {}
    virtual ~ReactiveValue() = default;

    T CurrValue() const { return m_CurrValue; }
    void SetCurrValue(T value) { SetValue(value, true); }
    T PrevValue() const { return m_PrevValue; }

    /// Listener for changes; public so owners can set and clear it.
    ChangedAction OnChangedValueAction;

    /// Back to the construction value, through SetValue so that bounds apply.
    void Reset(bool isNottify = true) { SetValue(m_InitValue, isNottify); }

    virtual void SetValue(T value, bool isNottify = true) {
        if (IsSame(value, m_CurrValue))
            return;
        const T old = m_CurrValue;
        m_PrevValue = old;
        m_CurrValue = value;
        if (isNottify)
            OnChangedValue(value, old);
    }

protected:
    virtual void OnChangedValue(T currValue, T prevValue) {
        if (OnChangedValueAction)
            OnChangedValueAction(currValue, prevValue);
    }

    T m_InitValue;
    T m_CurrValue;
    T m_PrevValue;

private:
    // Two NaNs count as the same value, so a NaN assigned twice reports once.
    static bool IsSame(T a, T b) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(a) && std::isnan(b))
                return true;
        }
        return (a <=> b) == 0;
    }
};

/// The shared shape of the clamped kinds. The lower bound is tested first, so with crossed
/// bounds values below the minimum give the minimum and all others the maximum.
template <class T>
class ReactiveClampedValue : public ReactiveValue<T> {
public:
    ReactiveClampedValue(T initValue, T minValue, T maxValue)
        : ReactiveValue<T>(Clamp(initValue, minValue, maxValue)),
          m_MinValue(minValue),
          m_MaxValue(maxValue) {}

    T MinValue() const { return m_MinValue; }
    T MaxValue() const { return m_MaxValue; }
    void SetMinValue(T minValue, bool isNottify = true) {
        if (minValue == m_MinValue)
            return;
        m_MinValue = minValue;
        SetValue(this->m_CurrValue, isNottify);
    }
    void SetMaxValue(T maxValue, bool isNottify = true) {
        if (maxValue == m_MaxValue)
            return;
        m_MaxValue = maxValue;
        SetValue(this->m_CurrValue, isNottify);
    }

    void SetValue(T value, bool isNottify = true) override {
        ReactiveValue<T>::SetValue(Clamp(value, m_MinValue, m_MaxValue), isNottify);
    }

protected:
    T m_MinValue;
    T m_MaxValue;

private:
    static T Clamp(T value, T minValue, T maxValue) {
        if (value < minValue)
            return minValue;
        if (value > maxValue)
            return maxValue;
        return value;
    }
};

class ReactiveClampedIntValue : public ReactiveClampedValue<int> {
public:
    using ReactiveClampedValue<int>::ReactiveClampedValue;
};

class ReactiveClampedFloatValue : public ReactiveClampedValue<float> {
public:
    using ReactiveClampedValue<float>::ReactiveClampedValue;
};

}  // namespace forcerun
