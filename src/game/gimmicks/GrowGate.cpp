#include "game/gimmicks/GrowGate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/GameInterfaces.h"

namespace forcerun {

ENGINE_REGISTER_COMPONENT(GrowGate)

namespace {

// Gate k shows entry k; gates past the end of the list keep showing its last entry. An empty or
// missing list shows nothing rather than reading before its start.
void ShowFromList(const std::shared_ptr<SpriteList>& list, int index, engine::SpriteRenderer* renderer) {
    if (renderer == nullptr)
        return;
    if (!list || list->Length() == 0) {
        renderer->SetSprite(nullptr);
        return;
    }
    const auto last = static_cast<int>(list->Length()) - 1;
    const int clamped = index >= last ? last : (index < 0 ? 0 : index);
    renderer->SetSprite((*list)[static_cast<std::size_t>(clamped)]);
}

}  // namespace

void GrowGate::Init(int instanceCount) {
    SetText(instanceCount);
    SetSprite(instanceCount);
}

void GrowGate::SetText(int index) {
    ShowFromList(m_TextSpriteList, index, m_TextImage.Get());
}

void GrowGate::SetSprite(int index) {
    ShowFromList(m_SpriteList, index, m_Image.Get());
}

void GrowGate::OnTriggerEnter(engine::Collider& other) {
    if (m_IsUsed)
        return;
    auto* growable = other.GetSceneObject().GetComponent<IGrowable>();
    if (growable == nullptr)
        return;
    growable->Evolution(m_ForceType);
    m_IsUsed = true;
    m_UsedBy.Reset(&other.GetSceneObject());
    OnUsedEffectAction.Invoke();
}

}  // namespace forcerun
