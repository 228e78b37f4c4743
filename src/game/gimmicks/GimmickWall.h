#pragma once
// A wall of breakable slabs. The success reaction plays the attack and break sounds and breaks
// every slab; the wall keeps the list of its slabs exact as pieces appear and vanish, and ages
// the pieces once a frame. Gate templates carry one, with the doorway panes as its slabs.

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

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_BreakableSurfaces", m_BreakableSurfaces);
    }

protected:
    /// Slabs that outlive the wall must not call back into it.
    void OnDestroy() override;

private:
    void Listen(BreakableSurface& surface);
    void StopListening(BreakableSurface& surface);

    std::vector<engine::Ref<BreakableSurface>> m_BreakableSurfaces;
};

}  // namespace forcerun
