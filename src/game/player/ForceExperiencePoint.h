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
#include "engine/core/SceneObject.h"
#include "game/GameDefine.h"
#include "game/GameInterfaces.h"
#include "game/player/ExperiencePoint.h"

#include <memory>
#include <vector>

namespace forcerun {

/// What the character is at one moment: enough to tell what an item or a gate would make of it.
struct GrowthState {
    GameDefine::ForceType forceType = GameDefine::ForceType::Nomal;
    int exp = 0;
    int level = 1;
    friend bool operator==(const GrowthState&, const GrowthState&) = default;
};

/// Why the character's growth was touched.
enum class GrowthCause { Reset, Item, Gate };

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
    /// (cause, before, after) after every Init, Grow and Evolution, also when nothing changed
    /// (an item that no longer changes the runner): the feedback that a player reads (doorway
    /// labels, item marks, pop-up numbers, banners) follows this one event.
    engine::Event<GrowthCause, const GrowthState&, const GrowthState&> OnGrownAction;

    /// The character as it is now.
    GrowthState State() const;
    /// What Grow(forceType, earnExp) would make of the character, by the same rules, on a copy
    /// that tells nobody. The character itself is untouched.
    GrowthState PreviewGrow(GameDefine::ForceType forceType, int earnExp) const;
    /// What Evolution(forceType) would make of it, likewise.
    GrowthState PreviewEvolution(GameDefine::ForceType forceType) const;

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
    /// The same force and experience over the same table, with no listeners: a preview's copy.
    void CopyStateFrom(const ForceExperiencePoint& other);
    template <class Act>
    GrowthState Preview(Act act) const;
    /// Grow and Evolution without the report of OnGrownAction.
    void ApplyGrow(GameDefine::ForceType forceType, int earnExp);
    void ApplyEvolution(GameDefine::ForceType forceType);

    std::unique_ptr<ExperiencePoint> m_Exp;
    GameDefine::ForceType m_ForceType = GameDefine::ForceType::Nomal;
    // The detached copy previews run on, made on the first preview and kept: a growth event
    // redraws every label and mark of the stage, each asking for one.
    mutable std::unique_ptr<engine::SceneObject> m_PreviewRunner;
};

}  // namespace forcerun
