#pragma once
// A wall of breakable slabs. The success reaction plays the attack and break sounds and breaks
// every slab; the wall keeps the list of its slabs exact as pieces appear and vanish, and ages
// the pieces once a frame. Gate templates carry one, with the doorway panes as its slabs.
// A budget of live pieces bounds what a cascade of breaks costs the physics: past it, the
// oldest pieces go first, as if their life time had run out. A wall breaks m_BreaksPerFrame slabs
// or pieces a frame at most: when the character passes, the slab nearest it shatters at once and
// the others follow a frame apart (which reads as one crash), and a piece the character runs
// into while the frame's share is spent breaks in the next one. So no frame carries every pane.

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
    /// The character ran into a piece: it breaks now if this frame's share allows, else later.
    void OnBreakRequested(BreakableSurface& breakableSurface, float power);

    const std::vector<engine::Ref<BreakableSurface>>& BreakableSurfaces() const {
        return m_BreakableSurfaces;
    }

    /// Pieces alive at once at most; 0: no limit.
    int MaxLivePieces() const { return m_MaxLivePieces; }
    void SetMaxLivePieces(int count) { m_MaxLivePieces = count; }
    /// Slabs and pieces this wall breaks a frame at most; 0: no limit.
    int BreaksPerFrame() const { return m_BreaksPerFrame; }
    void SetBreaksPerFrame(int count) { m_BreaksPerFrame = count; }
    /// Slabs and pieces still waiting for their frame.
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
    /// Breaks waiting slabs while this frame's share lasts.
    void BreakPending();
    /// True (and counted) when this frame may break one more.
    bool TakeBreak();

    std::vector<engine::Ref<BreakableSurface>> m_BreakableSurfaces;
    int m_MaxLivePieces = 0;
    int m_BreaksPerFrame = 1;

    // Runtime state: what waits to break, in order, with its power; this frame's breaks.
    struct Pending {
        engine::Ref<BreakableSurface> slab;
        float power = 0.0f;
    };
    std::vector<Pending> m_Pending;
    int m_BreakFrame = -1;
    int m_BreaksInFrame = 0;
};

}  // namespace forcerun
