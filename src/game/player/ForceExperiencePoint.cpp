#include "game/player/ForceExperiencePoint.h"

#include "data/ExpTable.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <limits>
#include <string_view>

ENGINE_REGISTER_COMPONENT_AS(forcerun::ForceExperiencePoint, "ForceExperiencePoint")

namespace forcerun {

namespace {

using GameDefine::ForceType;

// The edges of the neutral band.
constexpr int kNeutralMax = 2;
constexpr int kNeutralMin = -2;
// A gate that gives a force sets the experience here.
constexpr int kEvolutionExp = 6;
// A gate of the own or the rival force lands this far past the requirement it moves to.
constexpr int kEvolutionBonus = 3;

/// How far into its force the character is: the experience in a force, the distance from the
/// band's middle while Nomal.
long long Depth(ForceType forceType, long long value) {
    if (forceType == ForceType::Nomal)
        return value < 0 ? -value : value;
    return value;
}

bool IsPositive(ForceType forceType) {
    return forceType == ForceType::Fire || forceType == ForceType::Fairy || forceType == ForceType::Robot;
}

/// Items and gates carry designer values; a number outside the enumeration would become the
/// character's force type and index every model and colour list with it.
bool IsForceType(ForceType forceType, std::string_view operation) {
    if (!engine::EnumToName(forceType).empty())
        return true;
    engine::Log::Error("ForceExperiencePoint.{}: {} is not a force type; ignored", operation,
                       static_cast<int>(forceType));
    return false;
}

}  // namespace

ForceExperiencePoint::~ForceExperiencePoint() = default;

void ForceExperiencePoint::Init() {
    InitExp();
    m_ForceType = ForceType::Nomal;
}

void ForceExperiencePoint::Init(const std::vector<int>& sortedRequireExps) {
    InitExp(sortedRequireExps);
    m_ForceType = ForceType::Nomal;
}

void ForceExperiencePoint::InitExp() {
    ExpTable* table = ExpTable::Instance();
    if (table == nullptr || !table->IsLoaded()) {
        m_Exp.reset();
        engine::Log::Error(
            "ForceExperiencePoint: the experience table is not loaded; the character cannot grow");
        return;
    }
    // Levels are read by position, so a file whose level numbers skip or repeat would show
    // other numbers than it says.
    const auto& elements = table->GetTable().Elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].Level != static_cast<int>(i) + 1) {
            engine::Log::Error(
                "ExpTable: record {} is Level {}, expected Level {}; levels are counted by position", i,
                elements[i].Level, i + 1);
            break;
        }
    }
    InitExp(table->GetRequireExps());
}

void ForceExperiencePoint::InitExp(const std::vector<int>& sortedRequireExps) {
    if (sortedRequireExps.empty()) {
        m_Exp.reset();
        engine::Log::Error(
            "ForceExperiencePoint: the experience table has no levels; the character cannot grow");
        return;
    }
    for (std::size_t i = 1; i < sortedRequireExps.size(); ++i) {
        if (sortedRequireExps[i] <= sortedRequireExps[i - 1]) {
            engine::Log::Error("ExpTable: RequireExp {} of level {} is not above the {} of level {}",
                               sortedRequireExps[i], i + 1, sortedRequireExps[i - 1], i);
            break;
        }
    }
    // The top requirement is never reached: the highest level is the number of entries minus one.
    m_Exp =
        std::make_unique<ExperiencePoint>(0, sortedRequireExps, kNeutralMin, sortedRequireExps.back() - 1);
    m_Exp->OnLevelUpAction.Add(this, &ForceExperiencePoint::OnLevelUp);
}

void ForceExperiencePoint::SetExp(long long value) {
    const long long saturated =
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_Exp->SetValue(static_cast<int>(saturated), true);
}

void ForceExperiencePoint::Grow(GameDefine::ForceType forceType, int earnExp) {
    if (!m_Exp || !IsForceType(forceType, "Grow"))
        return;
    const long long x = m_Exp->CurrValue();
    const GameDefine::ForceType before = m_ForceType;
    const long long e = earnExp;
    const bool positive = IsPositive(forceType);
    long long a = x;
    // The force type is written before the value, so level listeners see the new one.
    switch (m_ForceType) {
        case ForceType::Nomal:
            a = positive ? x + e : x - e;
            if (a > kNeutralMax) {
                m_ForceType = forceType;
            } else if (a < kNeutralMin) {
                m_ForceType = forceType;
                a = -a;
            }
            break;
        case ForceType::Fire:
        case ForceType::Fairy:
            a = positive ? x + e : x - e;
            if (a <= kNeutralMax)
                m_ForceType = ForceType::Nomal;
            break;
        case ForceType::Dark:
        case ForceType::Poison:
            a = positive ? x - e : x + e;
            if (a <= kNeutralMax) {
                m_ForceType = ForceType::Nomal;
                a = -a;
            }
            break;
        default:
            // Robot and Monster grow only through gates: the pickup leaves it as it was.
            OnGrowAction.Invoke(forceType, true);
            return;
    }
    SetExp(a);
    // Out of its force is a loss; from Nomal into a force, or deeper into the same one, a gain.
    const bool leftForce = before != GameDefine::ForceType::Nomal && m_ForceType != before;
    const bool enteredForce = before == GameDefine::ForceType::Nomal && m_ForceType != before;
    const bool isGain =
        !leftForce && (enteredForce || Depth(m_ForceType, m_Exp->CurrValue()) >= Depth(before, x));
    OnGrowAction.Invoke(forceType, isGain);
}

void ForceExperiencePoint::Evolution(GameDefine::ForceType forceType) {
    if (!m_Exp || !IsForceType(forceType, "Evolution"))
        return;
    const int level = m_Exp->Level();
    if (level == 1 || (level == 2 && forceType != m_ForceType)) {
        m_ForceType = forceType;
        SetExp(kEvolutionExp);
        // A change of level has reported already.
        if (m_Exp->Level() == level)
            OnChangedLevelAction.Invoke(m_ForceType, level);
        return;
    }
    const int toward =
        forceType == m_ForceType ? m_Exp->CalcedNextLevelRequiredExp() : m_Exp->CalcedPrevLevelRequiredExp();
    EarnExp(forceType, toward);
    EarnExp(forceType, kEvolutionBonus);
}

void ForceExperiencePoint::EarnExp(GameDefine::ForceType forceType, int earnExp) {
    if (!m_Exp)
        return;
    m_Exp->EarnExp(earnExp);
    // With no change at all this is the last actual change.
    const long long diff = static_cast<long long>(m_Exp->CurrValue()) - m_Exp->PrevValue();
    if (diff > 0)
        return;
    // The part of a loss that the lower bound cut off comes back as a gain in the given force.
    const long long rest = diff - earnExp;
    if (rest < 1)
        return;
    m_ForceType = forceType;
    const int level = m_Exp->Level();
    EarnExp(forceType, static_cast<int>(std::min<long long>(rest, std::numeric_limits<int>::max())));
    if (m_Exp->Level() == level)
        OnChangedLevelAction.Invoke(m_ForceType, level);
}

void ForceExperiencePoint::OnLevelUp(int level) {
    OnChangedLevelAction.Invoke(m_ForceType, level);
}

int ForceExperiencePoint::Level() const {
    return m_Exp ? m_Exp->Level() : 1;
}

int ForceExperiencePoint::Exp() const {
    return m_Exp ? m_Exp->CurrValue() : 0;
}

int ForceExperiencePoint::CurrLevelRequiredExp() const {
    return m_Exp ? m_Exp->CurrLevelRequiredExp() : 0;
}

int ForceExperiencePoint::NextLevelRequiredExp() const {
    return m_Exp ? m_Exp->NextLevelRequiredExp() : 0;
}

int ForceExperiencePoint::PrevLevelRequiredExp() const {
    return m_Exp ? m_Exp->PrevLevelRequiredExp() : 0;
}

}  // namespace forcerun
