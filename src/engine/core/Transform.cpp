#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace engine {

Transform* Transform::Parent() const {
    return m_Owner->m_Parent != nullptr ? &m_Owner->m_Parent->m_Transform : nullptr;
}

std::size_t Transform::ChildCount() const {
    return m_Owner->m_Children.size();
}

Transform& Transform::GetChild(std::size_t index) const {
    return m_Owner->m_Children.at(index)->m_Transform;
}

// Searches the list that owns this object. A lone prototype root has neither parent nor scene, so
// its own child list is searched, which cannot hold it, and the result is 0.
std::size_t Transform::SiblingIndex() const {
    const auto& siblings = m_Owner->m_Parent != nullptr  ? m_Owner->m_Parent->m_Children
                           : m_Owner->m_Scene != nullptr ? m_Owner->m_Scene->m_Roots
                                                         : m_Owner->m_Children;  // a lone prototype root
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == m_Owner)
            return i;
    return 0;
}

// The walk starts at this transform itself, so an object counts as a child of itself. SetParent
// relies on that to refuse an object as its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->Parent())
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    SceneObject* newParent = parent != nullptr ? &parent->GetSceneObject() : nullptr;
    World* world = World::Current();
    if (world == nullptr || !m_Owner->IsLive() || (newParent != nullptr && !newParent->IsLive())) {
        Log::Error(fmt::format("SetParent of '{}': only objects of the running world can be moved",
                               m_Owner->Path()));
        return;
    }
    if (newParent == m_Owner->m_Parent)
        return;
    if (newParent != nullptr && parent->IsChildOf(*this)) {
        Log::Error(fmt::format("SetParent of '{}': an object cannot be moved under its own descendant",
                               m_Owner->Path()));
        return;
    }
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    // Take the owning pointer out of the old list and put it at the end of the new one.
    std::unique_ptr<SceneObject> self = m_Owner->TakeFromOwner();
    if (newParent != nullptr) {
        newParent->m_Children.push_back(std::move(self));
        m_Owner->m_Parent = newParent;
        m_Owner->SetSceneRecursive(newParent->m_Scene);
    } else {
        m_Owner->m_Scene->m_Roots.push_back(std::move(self));
        m_Owner->m_Parent = nullptr;
    }
    Moved();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3(1.0f);
        SetLocalScale(worldScale / parentScale);
    }
    m_Owner->RefreshActiveInHierarchy();
}

Mat4 Transform::LocalToWorldMatrix() const {
    if (m_HasLocalToWorld)
        return m_LocalToWorld;
    // Translate × rotate × scale written out: the same numbers as multiplying the three
    // matrices, without two full products.
    Mat4 local = glm::mat4_cast(m_LocalRotation);
    local[0] *= m_LocalScale.x;
    local[1] *= m_LocalScale.y;
    local[2] *= m_LocalScale.z;
    local[3] = Vec4(m_LocalPosition, 1.0f);
    if (const Transform* parent = Parent())
        local = parent->LocalToWorldMatrix() * local;
    m_LocalToWorld = local;
    m_HasLocalToWorld = true;
    return local;
}

void Transform::ForgetLocalToWorld() {
    m_HasLocalToWorld = false;
    for (const auto& child : m_Owner->m_Children)
        child->m_Transform.Moved();
}

Mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vec3 Transform::Position() const {
    if (const Transform* parent = Parent())
        return parent->TransformPoint(m_LocalPosition);
    return m_LocalPosition;
}

Quat Transform::Rotation() const {
    if (const Transform* parent = Parent())
        return parent->Rotation() * m_LocalRotation;
    return m_LocalRotation;
}

Vec3 Transform::LossyScale() const {
    if (const Transform* parent = Parent())
        return parent->LossyScale() * m_LocalScale;
    return m_LocalScale;
}

void Transform::SetPosition(const Vec3& world) {
    if (const Transform* parent = Parent())
        m_LocalPosition = parent->InverseTransformPoint(world);
    else
        m_LocalPosition = world;
    Moved();
}

void Transform::SetRotation(const Quat& world) {
    if (const Transform* parent = Parent())
        m_LocalRotation = glm::normalize(glm::inverse(parent->Rotation()) * world);
    else
        m_LocalRotation = glm::normalize(world);
    Moved();
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(LocalToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::TransformDirection(const Vec3& local) const {
    return Rotation() * local;
}

Vec3 Transform::InverseTransformDirection(const Vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

// The fourth component 0 cancels the translation column, where TransformPoint uses 1 to include
// it.
Vec3 Transform::TransformVector(const Vec3& local) const {
    return Vec3(LocalToWorldMatrix() * Vec4(local, 0.0f));
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    SetRotation(math::LookRotation(worldTarget - Position(), worldUp));
}

}  // namespace engine
