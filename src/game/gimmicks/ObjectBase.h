#pragma once
// Base of course objects that react to what enters their trigger volume.

#include "engine/core/Component.h"

namespace forcerun {

class ObjectBase : public engine::Component {
public:
    /// Something entered the volume; nothing by default.
    virtual void OnHit(engine::Collider& collider) { static_cast<void>(collider); }

protected:
    void OnTriggerEnter(engine::Collider& other) override { OnHit(other); }
};

}  // namespace forcerun
