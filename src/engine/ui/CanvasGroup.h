#pragma once
// A subtree's alpha and whether it takes pointers. Alpha multiplies down the tree, and nested
// groups combine: a subtree is interactable and blocks raycasts only when every group above it
// says so, up to a group that ignores its parents.
//   interactable false: widgets below ignore pointers and look disabled, but still catch them
//   blocksRaycasts false: pointers pass through the subtree to what lies beneath

#include "engine/core/Component.h"

#include <cstdint>

namespace engine {

class CanvasGroup : public Component {
public:
    float Alpha() const { return m_Alpha; }
    /// Clamped to [0, 1].
    void SetAlpha(float alpha);
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks);
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore);

    /// The groups at and above `object` allow interaction (and, below, block raycasts).
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);
    /// Product of the alphas of the groups at and above `object`.
    static float CombinedAlpha(const SceneObject& object);
    /// Changes whenever any group's flags change or groups come and go: widgets that cache
    /// whether they are interactable compare it.
    static std::uint64_t Generation() { return s_Generation; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
    static inline std::uint64_t s_Generation = 1;
};

}  // namespace engine
