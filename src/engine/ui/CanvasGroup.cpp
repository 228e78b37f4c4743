/*
 * Fading, interaction and pointer blocking are worked out on demand by walking from an object up
 * through its parents, so no combined result is stored that could go stale. Setters that affect
 * drawing ask the nearest canvas to rebatch, and flag setters advance a shared counter. Enabling
 * or disabling a group or mask marks the UI structure dirty.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup)
ENGINE_REGISTER_COMPONENT(RectMask)

void CanvasGroup::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Alpha", m_Alpha);
    v("m_Interactable", m_Interactable);
    v("m_BlocksRaycasts", m_BlocksRaycasts);
    v("m_IgnoreParentGroups", m_IgnoreParentGroups);
}

void CanvasGroup::Changed() {
    // Stops at the nearest enabled canvas at or above the group; a disabled one is passed over,
    // and with none found nothing is marked.
    for (SceneObject* o = &GetSceneObject(); o != nullptr; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) {
            canvas->SetBatchDirty();
            return;
        }
}

void CanvasGroup::SetAlpha(float alpha) {
    // Clamping comes before the comparison, so SetAlpha(1.5) on a group already at 1 marks nothing
    // dirty.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    Changed();
}

// Setting a value it already has changes nothing, so a screen may set its group every frame.
void CanvasGroup::SetInteractable(bool interactable) {
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    ++s_Generation;
    Changed();  // widgets below may show their disabled colour
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
    if (blocks == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = blocks;
    // No Changed() here: the flag decides pointer hits, which read it afresh through
    // AllowsRaycasts, not what is drawn.
    ++s_Generation;
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
    if (ignore == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = ignore;
    ++s_Generation;
    Changed();
}

void CanvasGroup::OnEnable() {
    ++s_Generation;
    UiSystem::Instance().MarkStructureDirty();
}

void CanvasGroup::OnDisable() {
    ++s_Generation;
    UiSystem::Instance().MarkStructureDirty();
}

namespace {
// Walks the groups at and above `object` until one ignores its parents.
template <class Fn>
void ForEachGroup(const SceneObject& object, Fn&& fn) {
    for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) {
        bool stop = false;
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled())
                continue;
            fn(*g);
            // The stop takes effect only after the enabled groups on this object are counted, so
            // an ignoring group still applies itself. Alpha 0.5 inside 0.5 gives 0.25, or 0.5 if
            // the inner group ignores its parents.
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop)
            return;
    }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.Interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.BlocksRaycasts(); });
    return allowed;
}

float CanvasGroup::CombinedAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
    return alpha;
}

void RectMask::OnEnable() {
    UiSystem::Instance().MarkStructureDirty();
}

void RectMask::OnDisable() {
    UiSystem::Instance().MarkStructureDirty();
}

}  // namespace engine
