#pragma once
// One component of a kind in the loaded scenes: found on demand, later duplicates removed as
// they are created. `m_IsDontDestory` (designer data) keeps the object across scene switches.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <typeinfo>

namespace forcerun {

template <class T>
class SingletonComponent : public engine::Component {
public:
    /// The live instance, searched for in the loaded scenes when the slot is empty or its
    /// component was destroyed. nullptr (with a warning) when there is none.
    static T* Instance() {
        if (T* live = s_Instance.Get())
            return live;
        s_Instance.Reset(engine::FindFirstObjectOfType<T>());
        if (T* found = s_Instance.Get())
            return found;
        // Callers ask every frame while it is missing: said once per kind, with a count later.
        engine::Log::Repeating(engine::LogLevel::Warning, "Instance Access Failed", typeid(T).name());
        return nullptr;
    }

    /// As Instance, without the warning: for neighbours a scene may lack (the course's labels
    /// without a runner, a display without gates).
    static T* FindInstance() {
        if (T* live = s_Instance.Get())
            return live;
        s_Instance.Reset(engine::FindFirstObjectOfType<T>());
        return s_Instance.Get();
    }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_IsDontDestory", m_IsDontDestory);
    }

protected:
    void OnCreate() override {
        CheckInstance();
        DontDestroyCheck();
    }

    /// Claims the slot, or destroys this object when another instance holds it.
    bool CheckInstance() {
        if (!s_Instance) {
            s_Instance.Reset(Self());
            return true;
        }
        if (Instance() == Self())
            return true;
        engine::Log::Info("dest " + GetSceneObject().Name());
        engine::Destroy(GetSceneObject());
        return false;
    }

    void DontDestroyCheck() {
        if (m_IsDontDestory)
            engine::DontDestroyOnLoad(GetSceneObject());
    }

    bool m_IsDontDestory = false;

private:
    T* Self() { return static_cast<T*>(this); }

    static inline engine::Ref<T> s_Instance;
};

}  // namespace forcerun
