#pragma once
// Base of everything a scene owns (scene objects and components). Its only job is the life token
// that weak references (`Ref<T>`) watch, so a reference reads as empty once its target is gone.

#include <memory>

namespace engine {

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// True once Destroy was requested; the object still exists until the end of the frame.
    bool IsDestroyRequested() const { return m_DestroyRequested; }

protected:
    Object() = default;

private:
    template <class T>
    friend class Ref;
    friend class World;

    // Allocated once per object; expires with it. A char keeps the control block small.
    std::shared_ptr<char> m_Life = std::make_shared<char>('\0');
    bool m_DestroyRequested = false;
};

}  // namespace engine
