#pragma once
// Beside a gate's entry and exit volumes: tell the character that it enters or leaves the gate,
// so it can mark itself as passing a gimmick in between. (The hit observer's name is the one the
// templates use.)

#include "engine/core/Component.h"
#include "game/gimmicks/GimmickParam.h"

#include <memory>

namespace forcerun {

class GimmickHitObserer : public engine::Component {
public:
    GimmickParam::GimmickType GimmickType() const { return m_GimmickType; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_GimmickParam", m_GimmickParam);
        v("m_GimmickType", m_GimmickType);
    }

protected:
    /// An entering collider whose object carries an IReactivableGimmickHit is told, with this
    /// gate type's entry; others are ignored.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    std::shared_ptr<GimmickParam> m_GimmickParam;
    GimmickParam::GimmickType m_GimmickType = GimmickParam::GimmickType::None;
};

class GimmickExitObserver : public engine::Component {
public:
    GimmickParam::GimmickType GimmickType() const { return m_GimmickType; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_GimmickType", m_GimmickType);
    }

protected:
    /// A leaving collider whose object carries an IReactivableExit is told.
    void OnTriggerExit(engine::Collider& other) override;

private:
    GimmickParam::GimmickType m_GimmickType = GimmickParam::GimmickType::None;
};

}  // namespace forcerun
