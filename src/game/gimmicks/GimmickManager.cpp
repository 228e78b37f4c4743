#include "game/gimmicks/GimmickManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/GimmickCreator.h"

#include <limits>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GimmickManager)

namespace {

// The first component on `obj` itself that implements `I`, with the component that carries it.
template <class I>
I* FindOwn(engine::SceneObject& obj, engine::Ref<engine::Component>& owner) {
    for (std::size_t i = 0; i < obj.ComponentCount(); ++i) {
        engine::Component& c = obj.GetComponentAt(i);
        if (auto* found = engine::ComponentCast<I>(&c)) {
            owner.Reset(&c);
            return found;
        }
    }
    return nullptr;
}

}  // namespace

GimmickManager::GimmickData::GimmickData(engine::SceneObject& obj) : m_Obj(&obj) {
    m_Updatable = FindOwn<IUpdatable>(obj, m_UpdatableOwner);
    m_Disposer = FindOwn<IDisposable>(obj, m_DisposerOwner);
    // Gathered first: an Init may deactivate its own object (a hidden hint), which must not hide
    // components from the walk.
    for (IInitializable* initializable : obj.GetComponentsInChildren<IInitializable>())
        initializable->Init();
}

void GimmickManager::SetGimmickCreator(GimmickCreator* creator) {
    m_GimmickCreator.Reset(creator);
}

GimmickCreator* GimmickManager::Creator() const {
    return m_GimmickCreator.Get();
}

void GimmickManager::Init() {
    if (GimmickCreator* creator = m_GimmickCreator.Get())
        creator->Init();
    else
        engine::Log::Error("GimmickManager '{}' has no m_GimmickCreator: set it in the scene",
                           GetSceneObject().Path());
}

const GimmickParam::GimmickData* GimmickManager::GetGimmickData(int id) const {
    if (!m_GimmickParam) {
        engine::Log::Error("GimmickManager '{}' has no m_GimmickParam: set it in the scene",
                           GetSceneObject().Path());
        return nullptr;
    }
    return m_GimmickParam->GetData(id);
}

void GimmickManager::Create(const std::vector<GimmickCreateData>& gimmickCreateDatas,
                            const CourseCreator::CourseDataList& courseDatas) {
    GimmickCreator* creator = m_GimmickCreator.Get();
    if (creator == nullptr) {
        engine::Log::Error("GimmickManager '{}' has no m_GimmickCreator: no gates are made",
                           GetSceneObject().Path());
        // The old list goes here too, as it does when a new one is assigned. Neither path calls
        // the old gates' disposers, so Dispose has to come first if they are to be released.
        m_GimmickDatas.clear();
        return;
    }
    m_GimmickDatas = creator->Create(gimmickCreateDatas, courseDatas);
}

void GimmickManager::ManagedUpdate() {
    // The loop runs over the live list, so no updatable may call Create or Dispose on this manager
    // from its update: that would invalidate the iteration.
    for (const GimmickData& data : m_GimmickDatas)
        if (IUpdatable* updatable = data.Updatable())
            updatable->ManagedUpdate();
}

void GimmickManager::Dispose() {
    // Taken out first: a disposer that reaches back into the manager finds an empty list.
    std::vector<GimmickData> datas;
    datas.swap(m_GimmickDatas);
    // A second Dispose finds nothing to walk and does nothing.
    for (const GimmickData& data : datas)
        if (IDisposable* disposer = data.Disposer())
            disposer->Dispose();
}

void GimmickManager::VisitFields(engine::FieldVisitor& v) {
    SingletonComponent<GimmickManager>::VisitFields(v);
    v("m_GimmickCreator", m_GimmickCreator);
    v("m_GimmickParam", m_GimmickParam);
}

float GimmickManager::DistanceToNextGate(const engine::Vec3& position) const {
    float nearest = std::numeric_limits<float>::infinity();
    for (const GimmickData& data : m_GimmickDatas) {
        const engine::SceneObject* obj = data.Obj();
        if (obj == nullptr || !obj->ActiveInHierarchy())
            continue;
        if (const auto* gate = obj->GetComponent<ChoiceGate>(); gate != nullptr && gate->IsUsed())
            continue;
        const engine::Transform& t = obj->GetTransform();
        const float ahead = glm::dot(t.Position() - position, t.Forward());
        // Half a gate's depth behind still counts: its doorways are being run through.
        if (ahead > -1.0f && ahead < nearest)
            nearest = std::max(ahead, 0.0f);
    }
    return nearest;
}

}  // namespace forcerun
