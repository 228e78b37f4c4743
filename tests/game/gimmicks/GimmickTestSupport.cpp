/*
 * Builds the world that gate and item tests run in, and the bodies that cross it. The GimmickWorld
 * constructor puts effects, gates and items on three scene objects and hands each manager and its
 * creator the same parameter asset. AddBody then assembles a moving body from components, whose
 * interfaces receive what happens on contact: BodyJournal turns reports into text lines, while
 * ForceExperiencePoint or EvolutionSpy takes the growth. Tests step the world, then read back
 * those lines, the component state and the playing effects.
 */
#include "GimmickTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"

namespace forcerun::test {

bool BodyJournal::OnHitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType,
                               const GimmickParam::GimmickData* gimmickData) {
    lines.push_back("hit " + obj.Path() + " " + engine::EnumToString(gimmickType) +
                    (gimmickData != nullptr ? " with data" : " without data"));
    return true;
}

void BodyJournal::OnExitGimmick(engine::SceneObject& obj, GimmickParam::GimmickType gimmickType) {
    lines.push_back("exit " + obj.Path() + " " + engine::EnumToString(gimmickType));
}

void BodyJournal::OnGetItem(GameDefine::ForceType forceType) {
    lines.push_back("item " + engine::EnumToString(forceType));
}

void StraightRunner::OnUpdate() {
    // The step is a distance per frame, not per second, so a test can turn frames into metres
    // directly: at the default 0.25, 48 frames carry a body 12 units.
    GetTransform().Translate(GetTransform().Forward() * step);
}

const std::vector<int>& ShippedRequireExps() {
    static const std::vector<int> req{-2, 3, 9, 16, 24, 33};
    return req;
}

GimmickWorld::GimmickWorld() {
    m_Effects = engine::SceneObject::Create("Effects")->AddComponent<EffectManager>();
    m_Effects->SetEffectParam(engine::Assets::Load<EffectParam>("params/EffectParam"));

    engine::SceneObject* gimmicks = engine::SceneObject::Create("Gimmicks");
    m_Gimmicks = gimmicks->AddComponent<GimmickManager>();
    m_GateCreator = gimmicks->AddComponent<GimmickCreator>();
    const auto gimmickParam = engine::Assets::Load<GimmickParam>("params/GimmickParam");
    m_Gimmicks->SetGimmickParam(gimmickParam);
    m_Gimmicks->SetGimmickCreator(m_GateCreator);
    m_GateCreator->SetGimmickParam(gimmickParam);

    engine::SceneObject* items = engine::SceneObject::Create("Items");
    m_Items = items->AddComponent<ObjectManager>();
    m_ItemCreator = items->AddComponent<ObjectCreator>();
    const auto objectParam = engine::Assets::Load<ObjectParam>("params/ObjectParam");
    m_Items->SetObjectParam(objectParam);
    m_Items->SetObjectCreator(m_ItemCreator);
    m_ItemCreator->SetObjectParam(objectParam);
}

engine::SceneObject& GimmickWorld::AddBody(const engine::Vec3& position, const std::string& growable,
                                           bool journal) {
    engine::SceneObject* body = engine::SceneObject::Create("Body");
    body->GetTransform().SetPosition(position);
    // Kinematic leaves the body's path to StraightRunner instead of to gravity and collisions.
    body->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    body->AddComponent<engine::CapsuleCollider>();
    body->AddComponent<StraightRunner>();
    if (journal)
        body->AddComponent<BodyJournal>();
    if (growable == "exp")
        body->AddComponent<ForceExperiencePoint>()->Init(ShippedRequireExps());
    else if (growable == "spy")
        body->AddComponent<EvolutionSpy>();
    return *body;
}

int GimmickWorld::PlayingEffects(EffectParam::EffectType type) {
    return static_cast<int>(PlayingEffectPositions(type).size());
}

std::vector<engine::Vec3> GimmickWorld::PlayingEffectPositions(EffectParam::EffectType type) {
    std::vector<engine::Vec3> out;
    // Looking up with find keeps a type that has no pool yet a plain empty result.
    const auto it = m_Effects->PoolEffect().find(type);
    if (it == m_Effects->PoolEffect().end())
        return out;
    // Pooled effects stay in the list when they are not playing, so an entry counts only if it
    // still exists and its object is active in the hierarchy.
    for (const auto& effect : it->second)
        if (Effect* e = effect.Get(); e != nullptr && e->GetSceneObject().ActiveInHierarchy())
            out.push_back(e->GetTransform().Position());
    return out;
}

}  // namespace forcerun::test
