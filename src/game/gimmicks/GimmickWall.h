#pragma once
// A wall of breakable slabs. The success reaction plays the attack and break sounds and breaks
// every slab; the wall keeps the list of its slabs exact as pieces appear and vanish, and ages
// the pieces once a frame. Gate templates carry one, with the doorway panes as its slabs.
// A budget of live pieces bounds what a cascade of breaks costs the physics: past it, the
// oldest pieces go first, as if their life time had run out. When the character passes, the slab
// nearest it shatters at once and the others follow, m_BreaksPerFrame a frame: the frame of a
// gate then carries one pane's pieces, not every pane's, and a frame apart reads as one crash.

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
    /// Plays the sounds and breaks every slab with the character's speed + 10 as the power:
    /// nearest the character first, m_BreaksPerFrame in this frame and as many in each next one.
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
    /// Slabs a pass breaks a frame; 0: all in the frame of the pass.
    int BreaksPerFrame() const { return m_BreaksPerFrame; }
    void SetBreaksPerFrame(int count) { m_BreaksPerFrame = count; }
    /// Slabs of a pass still waiting for their frame.
    std::size_t PendingBreaks() const { return m_Pending.size(); }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_BreakableSurfaces", m_BreakableSurfaces);
        v("m_MaxLivePieces", m_MaxLivePieces);
        v("m_BreaksPerFrame", m_BreaksPerFrame);
    }

protected:
    /// Slabs that outlive the wall must not call back into it.
    void OnDestroy() override;

private:
    void Listen(BreakableSurface& surface);
    void StopListening(BreakableSurface& surface);
    void RetireOverBudget();
    /// Breaks up to m_BreaksPerFrame waiting slabs (all of them when it is 0).
    void BreakPending();

    std::vector<engine::Ref<BreakableSurface>> m_BreakableSurfaces;
    int m_MaxLivePieces = 0;
    int m_BreaksPerFrame = 1;

    // Runtime state: the slabs of a pass in the order they break, with its power.
    std::vector<engine::Ref<BreakableSurface>> m_Pending;
    float m_PendingPower = 0.0f;
    int m_LastBreakFrame = -1;
};

}  // namespace forcerun
