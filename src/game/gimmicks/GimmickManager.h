#pragma once
// The stage's owner of its gates: has them made along the course, runs their frame work in list
// order and lets them go when the stage is released.

#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"
#include "game/GameInterfaces.h"
#include "game/course/CourseCreator.h"
#include "game/gimmicks/GimmickCreateData.h"
#include "game/gimmicks/GimmickParam.h"

#include <memory>
#include <vector>

namespace forcerun {

class GimmickCreator;

class GimmickManager : public SingletonComponent<GimmickManager>, public IDisposable {
public:
    /// One made gate, with what the manager calls on it.
    class GimmickData {
    public:
        /// Looks up the updatable and disposer on `obj` itself, then initialises every active
        /// IInitializable of `obj` and its descendants, in hierarchy order.
        explicit GimmickData(engine::SceneObject& obj);

        engine::SceneObject* Obj() const { return m_Obj.Get(); }
        /// nullptr when the gate has none, or once it is gone.
        IUpdatable* Updatable() const { return m_UpdatableOwner ? m_Updatable : nullptr; }
        IDisposable* Disposer() const { return m_DisposerOwner ? m_Disposer : nullptr; }

    private:
        engine::Ref<engine::SceneObject> m_Obj;
        // The interfaces are reached through components; the refs tell whether they still live.
        engine::Ref<engine::Component> m_UpdatableOwner;
        IUpdatable* m_Updatable = nullptr;
        engine::Ref<engine::Component> m_DisposerOwner;
        IDisposable* m_Disposer = nullptr;
    };

    /// Readies the creator (which has nothing to do).
    void Init();
    /// The entry of gate type `id`; nullptr (logged) when the list has none.
    const GimmickParam::GimmickData* GetGimmickData(int id) const;
    /// Makes the listed gates on the course; replaces the list of made gates.
    void Create(const std::vector<GimmickCreateData>& gimmickCreateDatas,
                const CourseCreator::CourseDataList& courseDatas);
    /// Every made gate's frame work, in list order. Before the player's update.
    void ManagedUpdate();
    /// Releases every made gate, in list order, and forgets them; the objects go with the scene.
    void Dispose() override;

    const std::vector<GimmickData>& GimmickDatas() const { return m_GimmickDatas; }
    /// How far ahead of `position` the nearest gate still to be passed stands, measured along
    /// the gate's own forward (a gate being run through counts until it is used); infinity when
    /// none is ahead.
    float DistanceToNextGate(const engine::Vec3& position) const;
    const std::shared_ptr<GimmickParam>& GetGimmickParam() const { return m_GimmickParam; }
    void SetGimmickParam(std::shared_ptr<GimmickParam> param) { m_GimmickParam = std::move(param); }
    GimmickCreator* Creator() const;
    void SetGimmickCreator(GimmickCreator* creator);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    engine::Ref<GimmickCreator> m_GimmickCreator;
    std::shared_ptr<GimmickParam> m_GimmickParam;
    std::vector<GimmickData> m_GimmickDatas;
};

}  // namespace forcerun
