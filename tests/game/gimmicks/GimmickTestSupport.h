#pragma once
// A headless world on the shipped assets with what gates and items need around them: the effect
// service, a gate and an item manager with their creators, and test bodies that run straight
// ahead through the physics step and carry the interfaces the course reports to.

#include "../course/CourseTestSupport.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "game/GameInterfaces.h"
#include "game/gimmicks/GimmickCreator.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/ObjectCreator.h"
#include "game/gimmicks/ObjectManager.h"
#include "game/player/ForceExperiencePoint.h"
#include "services/EffectManager.h"

#include <string>
#include <vector>

namespace forcerun::test {

/// What the character is told: a journal of the gate and item reports, in order.
class BodyJournal : public engine::Component,
                    public IReactivableGimmickHit,
                    public IReactivableExit,
                    public IItemGetter {
public:
    std::vector<std::string> lines;

    bool OnHitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType,
                      const GimmickParam::GimmickData* gimmickData) override;
    void OnExitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType) override;
    void OnGetItem(GameDefine::ForceType forceType) override;
};

/// Counts the gate forces it undergoes instead of growing (the doorway side of a test).
class EvolutionSpy : public engine::Component, public IGrowable {
public:
    std::vector<GameDefine::ForceType> evolutions;
    std::vector<std::pair<GameDefine::ForceType, int>> grows;
    void Grow(GameDefine::ForceType forceType, int earnExp) override {
        grows.emplace_back(forceType, earnExp);
    }
    void Evolution(GameDefine::ForceType forceType) override { evolutions.push_back(forceType); }
};

/// Moves its object `step` along its own forward every frame, as the runner's mover would.
class StraightRunner : public engine::Component {
public:
    float step = 0.25f;

protected:
    void OnUpdate() override;
};

/// The shipped experience table's requirements (levels 1 to 6).
const std::vector<int>& ShippedRequireExps();

class GimmickWorld : public CourseWorld {
protected:
    GimmickWorld();

    GimmickManager& Gimmicks() { return *m_Gimmicks; }
    GimmickCreator& GateCreator() { return *m_GateCreator; }
    ObjectManager& Items() { return *m_Items; }
    ObjectCreator& ItemCreator() { return *m_ItemCreator; }
    EffectManager& Effects() { return *m_Effects; }

    /// A kinematic capsule at `position` running along +z. `growable`: a real force experience
    /// on the shipped table ("exp"), a spy ("spy") or nothing (""); `journal`: whether it carries
    /// the reports' receivers.
    engine::SceneObject& AddBody(const engine::Vec3& position, const std::string& growable, bool journal);
    /// Effects of `type` whose objects are active (playing).
    int PlayingEffects(EffectParam::EffectType type);
    /// World positions of the playing effects of `type`.
    std::vector<engine::Vec3> PlayingEffectPositions(EffectParam::EffectType type);

private:
    GimmickManager* m_Gimmicks = nullptr;
    GimmickCreator* m_GateCreator = nullptr;
    ObjectManager* m_Items = nullptr;
    ObjectCreator* m_ItemCreator = nullptr;
    EffectManager* m_Effects = nullptr;
};

}  // namespace forcerun::test
