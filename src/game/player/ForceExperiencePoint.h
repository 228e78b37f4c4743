#pragma once
// The character's force type with its experience and level. Grow items call Grow, gate doorways
// call Evolution; whoever shows the character (its items, model, boss, status display) listens
// to OnChangedLevelAction, raised with (force type, level) after a change of level and after a
// gate's change of force at an unchanged level.
//
// While Nomal, the experience is a signed balance in the neutral band -2..2: positive items
// (Fire, Fairy, Robot) push it up, negative ones (Dark, Poison, Monster) down, and leaving the
// band on either side takes on the force of the item that pushed it out. In a force the
// experience counts up from 3.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/GameDefine.h"
#include "game/GameInterfaces.h"
#include "game/player/ExperiencePoint.h"

#include <memory>
#include <vector>

namespace forcerun {

class ForceExperiencePoint : public engine::Component, public IGrowable {
public:
    /// A fresh experience from the loaded experience table, and Nomal. Listeners stay subscribed.
    void Init();
    /// As Init, over a requirement list the caller keeps alive (tools, tests).
    void Init(const std::vector<int>& sortedRequireExps);
    void Init(std::vector<int>&&) = delete;  // the list is kept, not copied
    /// A fresh experience at 0 from the experience table. Without a usable table (not loaded, or
    /// no levels) an error is logged and the character cannot grow until the next Init.
    void InitExp();
    void InitExp(const std::vector<int>& sortedRequireExps);
    void InitExp(std::vector<int>&&) = delete;

    void Grow(GameDefine::ForceType forceType, int earnExp) override;
    void Evolution(GameDefine::ForceType forceType) override;
    /// Adds experience; a loss that the lower bound cuts short comes back as a gain under
    /// `forceType`.
    void EarnExp(GameDefine::ForceType forceType, int earnExp);

    /// Listener of the experience's level changes.
    void OnLevelUp(int level);

    /// (force type, level), multicast, in the order of subscription.
    engine::Event<GameDefine::ForceType, int> OnChangedLevelAction;
    /// (the item's force type, whether the character gained by it), after each Grow that a
    /// usable experience took, level reports included. A gain leaves the character at least as
    /// far into its force as before (from Nomal, any step towards a force); a loss takes it back
    /// towards Nomal or out of its force.
    engine::Event<GameDefine::ForceType, bool> OnGrowAction;

    GameDefine::ForceType ForceType() const { return m_ForceType; }
    void SetForceType(GameDefine::ForceType forceType) { m_ForceType = forceType; }

    // Read-outs of the experience; level 1 and zeros while there is none.
    int Level() const;
    int Exp() const;
    int CurrLevelRequiredExp() const;
    int NextLevelRequiredExp() const;
    int PrevLevelRequiredExp() const;
    /// nullptr before Init, or when the table could not be used.
    const ExperiencePoint* GetExperiencePoint() const { return m_Exp.get(); }

    ~ForceExperiencePoint() override;

private:
    /// Sets the experience (clamped, reported).
    void SetExp(long long value);

    std::unique_ptr<ExperiencePoint> m_Exp;
    GameDefine::ForceType m_ForceType = GameDefine::ForceType::Nomal;
};

}  // namespace forcerun
