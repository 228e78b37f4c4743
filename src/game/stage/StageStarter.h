#pragma once
// Lays a stage by itself when the scene starts, for scenes that run without the main game flow
// (previews, pictures, designers trying a time table). It uses the time-table service when that
// is loaded, and otherwise reads the table itself, at once, so the stage stands from the very
// first frame.

#include "data/TimeTable.h"
#include "engine/core/Component.h"

namespace forcerun {

class StageStarter : public engine::Component {
public:
    /// The time-table stage to lay.
    int StageId() const { return m_StageId; }
    bool IsCreated() const { return m_IsCreated; }

    void VisitFields(engine::FieldVisitor& v) override {
        engine::Component::VisitFields(v);
        v("m_StageId", m_StageId);
    }

protected:
    void OnStart() override;

private:
    int m_StageId = 1;
    bool m_IsCreated = false;
};

}  // namespace forcerun
