#include "game/gimmicks/ObjectManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/gimmicks/ObjectCreator.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(ObjectManager)

ObjectManager::ObjectData::ObjectData(engine::SceneObject& obj) : m_Obj(&obj) {
    for (std::size_t i = 0; i < obj.ComponentCount(); ++i) {
        engine::Component& c = obj.GetComponentAt(i);
        if (auto* disposer = engine::ComponentCast<IDisposable>(&c)) {
            m_Disposer = disposer;
            m_DisposerOwner.Reset(&c);
            break;
        }
    }
}

void ObjectManager::SetObjectCreator(ObjectCreator* creator) {
    m_ObjectCreator.Reset(creator);
}

ObjectCreator* ObjectManager::Creator() const {
    return m_ObjectCreator.Get();
}

void ObjectManager::Init() {
    if (ObjectCreator* creator = m_ObjectCreator.Get())
        creator->Init();
    else
        engine::Log::Error("ObjectManager '{}' has no m_ObjectCreator: set it in the scene",
                           GetSceneObject().Path());
}

const ObjectParam::ObjectData* ObjectManager::GetObjectData(int id) const {
    if (!m_ObjectParam) {
        engine::Log::Error("ObjectManager '{}' has no m_ObjectParam: set it in the scene",
                           GetSceneObject().Path());
        return nullptr;
    }
    return m_ObjectParam->GetData(id);
}

void ObjectManager::Create(const std::vector<ObjectCreateData>& objectCreateDatas,
                           const CourseCreator::CourseDataList& courseDatas) {
    ObjectCreator* creator = m_ObjectCreator.Get();
    if (creator == nullptr) {
        engine::Log::Error("ObjectManager '{}' has no m_ObjectCreator: no items are made",
                           GetSceneObject().Path());
        m_ObjectDatas.clear();
        return;
    }
    // Replacing the records does not call their disposers, so Dispose has to run first if earlier
    // items are to be released.
    m_ObjectDatas = creator->Create(objectCreateDatas, courseDatas);
}

void ObjectManager::Dispose() {
    std::vector<ObjectData> datas;
    // Swapped out first, so the member list is already empty while the disposers run and a second
    // Dispose finds nothing.
    datas.swap(m_ObjectDatas);
    for (const ObjectData& data : datas)
        if (IDisposable* disposer = data.Disposer())
            disposer->Dispose();
}

void ObjectManager::VisitFields(engine::FieldVisitor& v) {
    SingletonComponent<ObjectManager>::VisitFields(v);
    v("m_ObjectParam", m_ObjectParam);
    v("m_ObjectCreator", m_ObjectCreator);
}

}  // namespace forcerun
