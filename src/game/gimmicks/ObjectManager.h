#pragma once
// The stage's owner of its grow items: has them made along the course and lets them go when the
// stage is released. Items have no frame work of their own.

#include "engine/core/Ref.h"
#include "foundation/SingletonComponent.h"
#include "game/GameInterfaces.h"
#include "game/course/CourseCreator.h"
#include "game/gimmicks/ObjectCreateData.h"
#include "game/gimmicks/ObjectParam.h"

#include <memory>
#include <vector>

namespace forcerun {

class ObjectCreator;

class ObjectManager : public SingletonComponent<ObjectManager>, public IDisposable {
public:
    /// One made item, with what the manager calls on it.
    class ObjectData {
    public:
        /// Looks up the disposer on `obj` itself.
        explicit ObjectData(engine::SceneObject& obj);

        engine::SceneObject* Obj() const { return m_Obj.Get(); }
        /// nullptr when the item has none, or once it is gone.
        IDisposable* Disposer() const { return m_DisposerOwner ? m_Disposer : nullptr; }

    private:
        engine::Ref<engine::SceneObject> m_Obj;
        engine::Ref<engine::Component> m_DisposerOwner;
        IDisposable* m_Disposer = nullptr;
    };

    /// Readies the creator (which has nothing to do).
    void Init();
    /// The entry of item type `id`; nullptr (logged) when the list has none.
    const ObjectParam::ObjectData* GetObjectData(int id) const;
    /// Makes the listed items on the course; replaces the list of made items.
    void Create(const std::vector<ObjectCreateData>& objectCreateDatas,
                const CourseCreator::CourseDataList& courseDatas);
    /// Releases every made item (collected or not), in list order, and forgets them.
    void Dispose() override;

    const std::vector<ObjectData>& ObjectDatas() const { return m_ObjectDatas; }
    const std::shared_ptr<ObjectParam>& GetObjectParam() const { return m_ObjectParam; }
    void SetObjectParam(std::shared_ptr<ObjectParam> param) { m_ObjectParam = std::move(param); }
    ObjectCreator* Creator() const;
    void SetObjectCreator(ObjectCreator* creator);

    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::shared_ptr<ObjectParam> m_ObjectParam;
    engine::Ref<ObjectCreator> m_ObjectCreator;
    std::vector<ObjectData> m_ObjectDatas;
};

}  // namespace forcerun
