#pragma once
// A wall of breakable slabs. The success reaction plays the attack and break sounds and breaks
// every slab; the wall keeps the list of its slabs exact as pieces appear and vanish, and ages
// the pieces once a frame. Gate templates carry one, with the doorway panes as its slabs.
// A budget of live pieces bounds what a cascade of breaks costs the physics: past it, the
// oldest pieces go first, as if their life time had run out.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/GameInterfaces.h"
#include "game/gimmicks/BreakableSurface.h"

#include <vector>

namespace forcerun {

class GimmickWall : public engine::Component,
                    public IInitializable,
                    public IUpdatable,
                    public IReactivableSuccess {
public:
    /// Readies every slab of the list and listens to them.
    void Init() override;
    /// Every slab's frame work, in list order.
    void ManagedUpdate() override;
    /// Plays the sounds and breaks every slab with the character's speed + 10 as the power.
    void OnSuccess(Player& player) override;
    /// Breaks every slab with `power`, last to first (pieces the breaks append are left out).
    void BreakAll(float power);

    /// A slab made a piece: listen to it and list it.
    void OnCreatedSurface(BreakableSurface& breakableSurface);
    /// A slab is going: stop listening to it and take it off the list.
    void OnDestroySurface(BreakableSurface& breakableSurface);

    const std::vector<engine::Ref<BreakableSurface>>& BreakableSurfaces() const {
        return m_BreakableSurfaces;
    }

    /// Pieces alive at once at most; 0: no limit.
    int MaxLivePieces() const { return m_MaxLivePieces; }
    void SetMaxLivePieces(int count) { m_MaxLivePieces = count; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_BreakableSurfaces", m_BreakableSurfaces);
        v("m_MaxLivePieces", m_MaxLivePieces);
    }

protected:
    /// Slabs that outlive the wall must not call back into it.
    void OnDestroy() override;

private:
    void Listen(BreakableSurface& surface);
    void StopListening(BreakableSurface& surface);
    void RetireOverBudget();

    std::vector<engine::Ref<BreakableSurface>> m_BreakableSurfaces;
    int m_MaxLivePieces = 0;
};

}  // namespace forcerun
